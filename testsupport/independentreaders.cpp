/*
 * Starts build-machine tools through HostProcess and turns what they print into values a test can
 * compare. runDump gives dump_workbook.py to python3 and parses the JSON object it prints; sheet,
 * sheetRows and sheetNames then pick pieces out of that object. libreOfficeCsv and ssconvertCsv
 * convert a workbook into a temporary folder and read the CSV back through csvLines. Each file
 * path handed to a tool first goes through hostPath, so under Wine the tool gets a Unix path.
 * Problems become ADD_FAILURE records or empty results, never exceptions, so a test goes on to its
 * own checks.
 */
#include "independentreaders.h"
#include "hosttools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace IndependentReaders {

namespace {

// On timeout the tool is killed, waited for once more, recorded as a failure and gives an empty
// string, leaving *exitCode as the caller set it. Standard error becomes a failure only with a
// nonzero exit code and some text; a tool that fails silently still returns its output, so callers
// that care pass exitCode.
QString run(const QString &program, const QStringList &args, int timeoutMs, int *exitCode = nullptr)
{
    HostProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    if (exitCode)
        *exitCode = p.exitCode();
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (p.exitCode() != 0 && !err.isEmpty())
        ADD_FAILURE() << program.toStdString() << ": " << err.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Lines come back without their ends and without trailing empty lines: "a\r\nb\r\n" gives {"a",
// "b"}. A file that cannot be opened gives an empty list, which the converters pass on as their
// sign of failure.
QStringList csvLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QJsonObject runDump(const QStringList &args)
{
    const QString script = QStringLiteral(QUENDA_SOURCE_DIR "/testsupport/dump_workbook.py");
    QStringList hostArgs{hostPath(script)};
    for (const QString &a : args)
        hostArgs << (a.startsWith(QLatin1String("--")) ? a : hostPath(a));
    const QString out = run(QStringLiteral("/usr/bin/python3"), hostArgs, 120000);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8(), &error);
    // Empty output, broken JSON or a top-level array all record a failure here; doc.object() is
    // then an empty object.
    if (!doc.isObject())
        ADD_FAILURE() << "no workbook dump for " << args.join(QLatin1Char(' ')).toStdString();
    return doc.object();
}

QJsonObject dump(const QString &path) { return runDump({path}); }
QJsonObject summary(const QString &path) { return runDump({QStringLiteral("--summary"), path}); }

// The first sheet with that name wins; none gives an empty object, and so an empty array from
// sheetRows.
QJsonObject sheet(const QJsonObject &dump, const QString &sheetName)
{
    for (const QJsonValue &s : dump.value(QStringLiteral("sheets")).toArray())
        if (s.toObject().value(QStringLiteral("name")).toString() == sheetName)
            return s.toObject();
    return {};
}

QJsonArray sheetRows(const QJsonObject &dump, const QString &sheetName)
{
    return sheet(dump, sheetName).value(QStringLiteral("rows")).toArray();
}

QStringList sheetNames(const QJsonObject &dump)
{
    QStringList names;
    for (const QJsonValue &s : dump.value(QStringLiteral("sheets")).toArray())
        names << s.toObject().value(QStringLiteral("name")).toString();
    return names;
}

namespace {

bool haveHostTool(const QString &name)
{
    // Under Wine hostProgram returns a Unix path when one of its folders holds the tool, which
    // differs from the bare name; otherwise the tool must be on PATH.
    return hostProgram(name) != name || !QStandardPaths::findExecutable(name).isEmpty();
}

} // namespace

bool haveLibreOffice() { return haveHostTool(QStringLiteral("soffice")); }
bool haveSsconvert() { return haveHostTool(QStringLiteral("ssconvert")); }

QStringList libreOfficeCsv(const QString &path)
{
    QTemporaryDir dir;
    // A profile of its own, so a running LibreOffice or a parallel test does not get in the way.
    const QString profile = QUrl::fromLocalFile(hostPath(dir.filePath(QStringLiteral("profile")))).toString();
    run(hostProgram(QStringLiteral("soffice")),
        {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
         QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
         QStringLiteral("--outdir"), hostPath(dir.path()), hostPath(path)},
        180000);
    // LibreOffice ends with 0 even when it failed: the output file is the only evidence.
    return csvLines(dir.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv")));
}

QStringList ssconvertCsv(const QString &path, const QString &sheetName)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    int code = -1;
    run(hostProgram(QStringLiteral("ssconvert")),
        {QStringLiteral("--recalc"), QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), QStringLiteral("-O"),
         QStringLiteral("sheet=") + sheetName, hostPath(path), hostPath(target)},
        120000, &code);
    // code stays -1 when run gave up on a timeout, so that case also returns an empty list.
    if (code != 0)
        return {};
    return csvLines(target);
}

} // namespace IndependentReaders
