// quenda-batch: Quenda's work without the windows, for scripting and checks.
#include "batchcommand.h"
#include "records/codepage.h"
#include "shell/core/processend.h"
#include "shell/core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#endif

namespace {

void printHelp(QTextStream &out)
{
    out << "Usage: quenda-batch COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const BatchCommand &c : BatchCommand::all())
        out << "  " << c.synopsis.simplified().leftJustified(44) << ' ' << c.summary << '\n';
    out << "  " << QStringLiteral("help COMMAND, COMMAND --help").leftJustified(44)
        << " a command's usage and options\n";
    out << "  " << QStringLiteral("--help").leftJustified(44) << " this list\n";
}

// The whole run; everything it made is gone when it returns.
int runBatch(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // The same bytes as on Linux: lines end in "\n" alone, so that scripts and comparisons see
    // one output whatever the platform (the C run-time would write "\r\n").
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // Rendering labels needs fonts and a paint device, never a screen. On Windows the system's own
    // platform needs none either and draws with the system's fonts, which the offscreen platform
    // there does not find (every glyph would come out as a box).
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    const BatchCommand *early = argc > 1 ? BatchCommand::find(QString::fromLocal8Bit(argv[1])) : nullptr;
    const bool gui = !early || early->gui;
    // Qt's GUI start looks into the session's runtime folder and, where there is none, warns and
    // makes one under the temporary folder. Nothing here uses it: outside a desktop session an
    // empty private folder stands in for it, removed again when the run ends.
    std::optional<QTemporaryDir> runtimeStandIn;
    if (gui && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeStandIn.emplace(QDir::tempPath() + QStringLiteral("/quenda-batch-XXXXXX"));
        if (runtimeStandIn->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeStandIn->path()));
    }
    std::unique_ptr<QCoreApplication> application;
    if (!gui)
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("quenda-batch"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printHelp(err);
        return 2;
    }
    if (args.first() == QLatin1String("help") && args.size() > 1) {
        // "help COMMAND" is "COMMAND --help".
        if (args.size() > 2) {
            printHelp(err);
            return 2;
        }
        args = QStringList{args[1], QStringLiteral("--help")};
    }
    const QString name = args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printHelp(out);
        return 0;
    }
    const BatchCommand *command = BatchCommand::find(name);
    if (!command) {
        err << "quenda-batch: unknown command \"" << name << "\" (see quenda-batch --help)\n";
        return 2;
    }
    // The command line is read before Qt's catalogue is installed, so that what it says of a bad
    // option is in English like everything else the tool writes.
    BatchArguments arguments(args.mid(1));
    if (const std::optional<int> status = command->parse(arguments, out, err))
        return *status;
    CodePage::setSystem(CodePage(Settings::instance().intValue(Settings::Key::CodePage)));
    try {
        return command->run(arguments, out, err);
    } catch (const std::exception &e) {
        out.flush();
        err << "quenda-batch " << name << ": " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[]) { return endProcess(runBatch(argc, argv)); }
