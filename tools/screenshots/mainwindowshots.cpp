// Draws the program as an installed copy shows it: the main window, the label window with the
// example delivery loaded, and the price survey window after a survey of a book list against the
// bookstore set in the settings (QUENDA_BOOKSTORE_HOST). The Windows build's copy, run under Wine,
// draws the pictures of the Windows installation in docs/.
//   quenda-main-screenshots DOCS_FOLDER PREFIX MARC_FILE BOOK_LIST
#include "shell/core/processend.h"
#include "labels/callnumprintwindow.h"
#include "pricesurvey/priceinvestwindow.h"
#include "records/codepage.h"
#include "shell/core/qttranslations.h"
#include "shell/core/settings.h"
#include "shell/mainwindow.h"
#include "shell/ui/messages.h"
#include "shell/ui/theme.h"
#include "worklists/worklistgrid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTextStream>
#include <QThread>

namespace {

QTextStream err(stderr);

void settle(int rounds = 25)
{
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool shoot(QWidget *widget, const QString &path)
{
    settle();
    const bool saved = widget->grab().save(path);
    err << (saved ? "wrote " : "cannot write ") << path << '\n';
    return saved;
}

} // namespace

namespace {

int run(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 5) {
        err << "usage: quenda-main-screenshots DOCS_FOLDER PREFIX MARC_FILE BOOK_LIST\n";
        return 2;
    }
    const QDir docs(QString::fromLocal8Bit(argv[1]));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const QString marc = QString::fromLocal8Bit(argv[3]);
    const QString list = QString::fromLocal8Bit(argv[4]);
    if (!QtTranslations::install(&app))
        err << "Qt's Korean translations are missing\n";
    CodePage::setSystem(CodePage(Settings::instance().intValue(Settings::Key::CodePage)));
    Theme::apply(Theme::kLavenderClassico);
    // Whatever the windows would say in a box is written here instead: nothing modal may stop us.
    setMessageHook([](const QString &text) { err << "message: " << text << '\n'; });
    bool ok = true;

    TfrmMain main;
    main.resize(1280, 800);
    main.show();
    ok &= shoot(&main, docs.filePath(prefix + QStringLiteral("main-window.png")));

    main.spBtnlabelClick();
    settle();
    if (!frmCallNumPrint || !frmCallNumPrint->loadMarcFile(marc)) {
        err << "the label window cannot load " << marc << '\n';
        return 1;
    }
    ok &= shoot(&main, docs.filePath(prefix + QStringLiteral("label-window.png")));

    main.spBtnpriceClick();
    settle();
    if (!frmPriceInvest || frmPriceInvest->importSheet(list) <= 0) {
        err << "the price survey window cannot load " << list << '\n';
        return 1;
    }
    // Every book of the list is surveyed, as after a click on the header's tick box.
    for (int r = 1; r < frmPriceInvest->grid()->rowCount(); ++r)
        frmPriceInvest->grid()->setChecked(r, true);
    frmPriceInvest->btnStartClick();
    const QDeadlineTimer deadline(120000);
    while ((frmPriceInvest->state() != TfrmPriceInvest::State::Idle || frmPriceInvest->workerRunning()) &&
           !deadline.hasExpired())
        settle(5);
    if (deadline.hasExpired()) {
        err << "the survey did not end within two minutes\n";
        return 1;
    }
    ok &= shoot(&main, docs.filePath(prefix + QStringLiteral("price-survey.png")));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const int status = run(argc, argv);
    err.flush();
    return endProcess(status);
}
