// Quenda_autoUpdate: keeps the installation current, then starts Quenda with the hand-off token.
// An installation without an update server has nothing to check: Quenda is started at once.
#include "shell/ui/errorreport.h"
#include "shell/ui/messages.h"
#include "shell/core/processend.h"
#include "shell/core/programfiles.h"
#include "shell/core/qttranslations.h"
#include "updater/core/restart.h"
#include "shell/core/settings.h"
#include "shell/ui/theme.h"
#include "updater/basicform.h"

namespace {

int run(int argc, char *argv[])
{
    ReportingApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenda_autoUpdate"));
    QtTranslations::install(&app);
    const Settings &settings = Settings::instance();
    for (const QString &warning : settings.warnings())
        qWarning("%s", qUtf8Printable(warning));
    const QString folder = ProgramFiles::programFolder();
    const QString token = settings.value(Settings::Key::HandoffToken);

    if (settings.value(Settings::Key::UpdateHost).isEmpty()) {
        closingStep(folder, token, Startup::detachedLauncher(/*markAsUpdaterStart=*/true),
                    [](const QString &text) { showMessage(text); });
        return 0;
    }

    Theme::apply(Theme::kTurquoiseGray);
    TBasicFrm form(UpdateConfig::fromSettings(settings, folder), token,
                   Startup::detachedLauncher(/*markAsUpdaterStart=*/true));
    form.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[]) { return endProcess(run(argc, argv)); }
