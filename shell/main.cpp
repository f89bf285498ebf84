// Quenda: start-up. A start without the updater's hand-off token hands over to Quenda_autoUpdate;
// with it, the instance guard, the theme and the main window.
#include "shell/core/processend.h"
#include "shell/ui/errorreport.h"
#include "records/codepage.h"
#include "shell/core/instanceguard.h"
#include "mainwindow.h"
#include "shell/ui/messages.h"
#include "shell/core/programfiles.h"
#include "shell/core/qttranslations.h"
#include "shell/core/settings.h"
#include "shell/core/startup.h"
#include "shell/ui/theme.h"
#include "slips/systemslipprinter.h"

#include "versionmarker.h"

namespace {

// Either hands off to the updater or runs the main window; each early return of 0 ends the program
// without opening a window.
int run(int argc, char *argv[])
{
    ReportingApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    QtTranslations::install(&app);
    VersionMarker::keep();

    const Settings &settings = Settings::instance();
    for (const QString &warning : settings.warnings())
        qWarning("%s", qUtf8Printable(warning));
    // Drops the program name, as isHandoffToken expects.
    const QStringList arguments = app.arguments().mid(1);
    const QString folder = ProgramFiles::programFolder();
    // Taken before any launch, so the updater started below never inherits the mark.
    const bool startedByUpdater = Startup::takeUpdaterStartMark();
    const bool tokenGiven = Startup::isHandoffToken(arguments, settings.value(Settings::Key::HandoffToken));
    // A start marked by the updater but lacking the token still goes on as the main program, so
    // the two programs never start each other in a loop.
    if (!tokenGiven && startedByUpdater)
        qWarning("started by the updater without the hand-off token; not handing back");
    if (!tokenGiven && !startedByUpdater) {
        const auto outcome = Startup::handOffToUpdater(folder, Startup::detachedLauncher());
        if (!outcome.message.isEmpty())
            showMessage(outcome.message);
        return 0;
    }

    // Taken only after the hand-off decision, so a start that only hands off never holds the
    // guard.
    InstanceGuard guard;
    if (!guard.acquire()) {
        showMessage(QStringLiteral("이미 실행중입니다."));
        return 0;
    }

    CodePage::setSystem(CodePage(settings.intValue(Settings::Key::CodePage)));
    Theme::apply(Theme::kLavenderClassico);
    installSystemSlipPrinter();
    TfrmMain main;
    main.show();
    // Runs once the main window is shown; its result is not used.
    Startup::replaceUpdaterFromTemp(folder);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[]) { return endProcess(run(argc, argv)); }
