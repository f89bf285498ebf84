// Draws the windows shown in docs/: Qt's file dialog and message box in Korean, the label
// properties dialog, the template editor as it opens and the slip window with the example
// delivery list, all under the Lavender Classico theme.
#include "frmlabeledit.h"
#include "labelpropertiesdialog.h"
#include "messages.h"
#include "programfiles.h"
#include "qttranslations.h"
#include "slips/ganjiprintwindow.h"
#include "slips/printorderlist.h"
#include "templatefile.h"
#include "theme.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextStream>
#include <QThread>
#include <QTimer>

namespace {

QTextStream err(stderr);

// Shows the widget, lets it settle and writes what it shows into `path`.
bool shoot(QWidget *widget, const QString &path)
{
    widget->show();
    widget->raise();
    widget->activateWindow();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const bool saved = widget->grab().save(path);
    err << (saved ? "wrote " : "cannot write ") << path << '\n';
    widget->hide();
    return saved;
}

const QList<QStringList> sampleRows = {
    {QString(), QStringLiteral("813.6"), QStringLiteral("김57ㅊ"), QStringLiteral("v.1"), QStringLiteral("c.2"),
     QStringLiteral("EM0000012345")},
    {QStringLiteral("아"), QStringLiteral("375.4"), QStringLiteral("이94ㄱ"), QString(), QString(),
     QStringLiteral("EM0000012346")},
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        err << "usage: quenda-screenshots DOCS_FOLDER TEMPLATE_FOLDER\n";
        return 2;
    }
    const QDir docs(QString::fromLocal8Bit(argv[1]));
    const QDir templates(QString::fromLocal8Bit(argv[2]));
    if (!QtTranslations::install(&app))
        err << "Qt's Korean translations are missing (qt6-translations-l10n)\n";
    Theme::apply(Theme::kLavenderClassico);
    bool ok = true;

    QFileDialog open(nullptr, QStringLiteral("MARC 파일 열기"),
                     QDir(templates.filePath(QStringLiteral("../../examples"))).absolutePath(),
                     toQtFilter(QStringLiteral("MRC|*.mrc|ALL|*.*")));
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.resize(760, 460);
    ok &= shoot(&open, docs.filePath(QStringLiteral("file-dialog-korean.png")));

    QMessageBox box(QMessageBox::NoIcon, ProgramFiles::applicationTitle(), QStringLiteral("엑셀다운로드 완료"),
                    QMessageBox::Ok);
    ok &= shoot(&box, docs.filePath(QStringLiteral("message-box-korean.png")));

    LabelTemplate front;
    QString error;
    if (!TemplateFile::load(templates.filePath(QStringLiteral("frontLabel.eti")), &front, &error)) {
        err << error << '\n';
        return 1;
    }
    LabelDataSet data;
    data.fill(sampleRows, QStringLiteral("한국도서관"));
    LabelPropertiesDialog properties(front, &data);
    ok &= shoot(&properties, docs.filePath(QStringLiteral("labels-properties.png")));
    properties.setCurrentPage(1); // the page with the label name
    ok &= shoot(&properties, docs.filePath(QStringLiteral("labels-properties-name.png")));

    TfrmLabelEdit editor;
    editor.MemTable.fill(sampleRows, QStringLiteral("한국도서관"));
    editor.loadTemplate(templates.filePath(QStringLiteral("frontLabel.eti")));
    ok &= shoot(&editor, docs.filePath(QStringLiteral("labels-editor.png")));

    // The slip window as the operator has it before the first scan: the example delivery list
    // loaded, 간지번호, 도서명 and ISBN ticked in that order, a scanned ISBN in the search box.
    TfrmGanjiPrint slips;
    slips.resize(1180, 560);
    slips.importSheet(QDir(templates.filePath(QStringLiteral("../../examples/slip_delivery.xlsx"))).absolutePath());
    for (const QString &field : {QStringLiteral("간지번호"), QStringLiteral("도서명"), QStringLiteral("ISBN")})
        slips.printOrder()->setTicked(field, true);
    slips.printOrder()->select(QStringLiteral("도서명"));
    slips.SpinButton1UpClick();
    slips.searchBox()->setText(QStringLiteral("9788972923107"));
    ok &= shoot(&slips, docs.filePath(QStringLiteral("slip-window.png")));
    return ok ? 0 : 1;
}
