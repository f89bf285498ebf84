// Draws the windows shown in docs/: Qt's file dialog and message box in Korean, the label
// properties dialog, the template editor as it opens, the slip window with the example delivery
// list and its format help, and the inspection window after three scans and with its summary, all
// under the Lavender Classico theme, with the keyboard where the operator finds it.
#include "labels/frmlabeledit.h"
#include "inspection/core/inspectiontable.h"
#include "inspection/inspectionsummarypanel.h"
#include "inspection/inspectionwindow.h"
#include "labels/labelpropertiesdialog.h"
#include "shell/ui/messages.h"
#include "shell/core/programfiles.h"
#include "shell/core/qttranslations.h"
#include "slips/ganjiprintwindow.h"
#include "worklists/printorderlist.h"
#include "labels/engine/templatefile.h"
#include "shell/ui/theme.h"
#include "worklists/formathelppanel.h"
#include "worklists/sheetimport.h"
#include "worklists/worklistgrid.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
    widenForTitle(&box);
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
    // Its format help, opened by the button, the keyboard still in the search box (a window of its
    // own: one shown a second time is not made active again without a window manager).
    TfrmGanjiPrint help;
    help.resize(1180, 560);
    help.importSheet(QDir(templates.filePath(QStringLiteral("../../examples/slip_delivery.xlsx"))).absolutePath());
    help.formatButton()->click();
    ok &= shoot(&help, docs.filePath(QStringLiteral("slip-format-help.png")));

    // The inspection window after three scans: their rows marked, the third book's ISBN in the
    // scan box, 도서명 selected in the field list.
    TfrmInspection inspection;
    inspection.resize(1100, 700);
    const QList<QStringList> delivered = {
        {"1", "9788992036320", "도시탐험가들", "제프 채프먼 지음", "비채", "2007"},
        {"2", "9791185264035", "수도원에 간 CEO", "안셀름 그륀", "다반", "2014"},
        {"3", "9788901095714", "로쟈의 인문학 서재", "이현우 지음", "웅진씽크빅", "2009"},
        {"4", "9788901103044", "슈퍼 괴짜경제학", "스티븐 레빗", "웅진씽크빅", "2009"},
        {"5", "9788901114996", "보수는 어떻게 지배하는가", "토마스 프랭크 지음", "웅진씽크빅", "2010"},
        {"6", "9788936433598", "채식주의자", "한강 지음", "창비", "2007"},
        {"7", "9788972756194", "나의 라임오렌지나무", "J.M. 바스콘셀로스", "동녘", "2003"},
        {"8", "9788937460449", "데미안", "헤르만 헤세", "민음사", "2000"},
        {"9", "9788992036320", "도시탐험가들", "제프 채프먼 지음", "비채", "2007"},
    };
    inspection.grid()->model()->appendRows(delivered);
    inspection.countLabel()->setText(SheetImport::countText(int(delivered.size())));
    for (const int row : {1, 7, 8})
        inspection.list().mark(row, inspection.grid()->cell(row, 1));
    for (const QString &field : {QStringLiteral("순번"), QStringLiteral("ISBN"), QStringLiteral("도서명")})
        inspection.setFieldTicked(field, true);
    inspection.printOrder()->select(QStringLiteral("도서명"));
    inspection.scanBox()->setText(QStringLiteral("9788901114996"));
    ok &= shoot(&inspection, docs.filePath(QStringLiteral("inspection-window.png")));

    // "검수결과" after the last box: the rows that did not come, a book that was not ordered and an
    // ISBN the service did not know (no service here: the scans are given as the window keeps them).
    InspectionTable rows;
    for (const QStringList &row : delivered)
        rows.appendRow(row);
    for (const int row : {1, 7, 8})
        rows.setMarked(row, true);
    const QDateTime scanned(QDate(2026, 3, 2), QTime(10, 41, 7));
    inspection.summaryPanel()->setSummary(InspectionSummary(
        rows, {{QStringLiteral("9788936434120"), QStringLiteral("소년이 온다"), scanned, UnmatchedScans::NotOnListText},
               {QStringLiteral("9791190000019"), QString(), scanned.addSecs(14),
                QStringLiteral("조회 실패: 해당 도서가 없습니다.")}}));
    inspection.summaryPanel()->show();
    inspection.scanBox()->clear();
    ok &= shoot(&inspection, docs.filePath(QStringLiteral("inspection-summary.png")));
    return ok ? 0 : 1;
}
