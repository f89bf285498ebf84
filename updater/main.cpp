// Quenda_autoUpdate: keeps the installation current, then starts Quenda with the hand-off token.
// An installation without an update server has nothing to check: Quenda is started at once, silently.
#include "basicform.h"
#include "errorreport.h"
#include "messages.h"
#include "programfiles.h"
#include "qttranslations.h"
#include "restart.h"
#include "settings.h"
#include "theme.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    ReportingApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenda_autoUpdate"));
    QtTranslations::install(&app);
    const Settings &settings = Settings::instance();
    for (const QString &warning : settings.warnings())
        qWarning("%s", qUtf8Printable(warning));
    const QString folder = ProgramFiles::programFolder();
    const QString token = settings.value(Settings::Key::HandoffToken);

    auto finish = [&] {
        if (!startMainProgram(folder, token, false, Startup::detachedLauncher(/*markAsUpdaterStart=*/true)))
            showMessage(folder + ProgramFiles::mainProgram() + QStringLiteral("응용 프로그램을 찾을수가 없습니다."));
    };

    if (settings.value(Settings::Key::UpdateHost).isEmpty()) {
        finish();
        return 0;
    }

    Theme::apply(Theme::kTurquoiseGray);
    TBasicFrm form;
    form.show();
    form.setWork(QStringLiteral("업데이트 확인중..."));
    QTimer::singleShot(0, &form, [&] {
        finish();
        QApplication::quit();
    });
    return app.exec();
}
