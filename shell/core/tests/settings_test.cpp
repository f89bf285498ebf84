/*
 * Tests of Settings::load, which lays Quenda.ini from the given folder over built-in defaults and
 * then lets QUENDA_* environment variables override the file. A value that cannot be used falls
 * back to its default and adds one warning. displayValue shows the value in force and masks
 * secrets. Each test loads from its own temporary folder, so no file from one test reaches
 * another.
 */
#include "shell/core/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"

namespace {

using Key = Settings::Key;

// Writes the text as Quenda.ini in the folder; the ASSERT only leaves this helper, so the calling
// test goes on even when the file could not be opened.
void writeIni(const QTemporaryDir &dir, const QByteArray &text)
{
    QFile f(dir.filePath(QStringLiteral("Quenda.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Clears the QUENDA_* variables a test sets, whatever happens.
struct EnvGuard {
    QList<QByteArray> names;
    void set(const char *name, const QByteArray &value)
    {
        names << name;
        qputenv(name, value);
    }
    // Unsets each variable that was set, even when an assertion ends the test early; a value the
    // variable had before the test is not restored.
    ~EnvGuard()
    {
        for (const QByteArray &n : names)
            qunsetenv(n.constData());
    }
};

TEST(Settings, DefaultsWithoutAFile)
{
    QTemporaryDir dir;
    // The temporary folder holds no Quenda.ini, so every value checked below is the default.
    const Settings s = Settings::load(dir.path());
    const struct {
        Key key;
        const char *value;
    } cases[] = {
        {Key::ApiHost, "www.aladin.co.kr"},
        {Key::BookstoreHost, "www.yes24.com"},
        {Key::MakerHost, ""},
        {Key::UpdateHost, ""},
        {Key::FtpPort, "18094"},
        {Key::FtpUser, "quenda"},
        {Key::DbUser, "quenda"},
        {Key::CodePage, "949"},
        {Key::ApiKey, "kwpzr48203716590"},
        {Key::Password, "Hqvbtmra6142"},
        {Key::PdfFolder, ""},
        {Key::DbPort, "3306"},
        {Key::FtpCaFile, ""},
        {Key::LookupTimeoutSeconds, "10"},
        {Key::PageTimeoutSeconds, "30"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.value(c.key), QString::fromUtf8(c.value)) << Settings::iniName(c.key).toStdString();
    // Only the length is checked: the default token has four characters, whatever they are.
    EXPECT_EQ(s.value(Key::HandoffToken).size(), 4);
    EXPECT_TRUE(s.warnings().isEmpty());
}

TEST(Settings, FileOverridesDefaultsAndEnvironmentOverridesFile)
{
    QTemporaryDir dir;
    writeIni(dir, "[Quenda]\nUpdateHost=updates.example\nFtpPort=2121\nMakerHost=maker.example\n");
    EnvGuard env;
    // The file gives 2121 and the environment 2200; 2200 wins, so the environment outranks the
    // file, while keys the environment leaves alone keep the file's value.
    env.set("QUENDA_FTP_PORT", "2200");
    const Settings s = Settings::load(dir.path());
    EXPECT_EQ(s.value(Key::UpdateHost), QStringLiteral("updates.example"));
    EXPECT_EQ(s.value(Key::MakerHost), QStringLiteral("maker.example"));
    EXPECT_EQ(s.intValue(Key::FtpPort), 2200);
}

TEST(Settings, NonsenseNumbersFallBackToTheDefaultWithAWarning)
{
    QTemporaryDir dir;
    writeIni(dir, "[Quenda]\nFtpPort=abc\nCodePage=-5\n");
    const Settings s = Settings::load(dir.path());
    EXPECT_EQ(s.intValue(Key::FtpPort), 18094);
    EXPECT_EQ(s.intValue(Key::CodePage), 949);
    // One warning each for FtpPort=abc and CodePage=-5, and the defaults 18094 and 949 stay in
    // force.
    EXPECT_EQ(s.warnings().size(), 2);
}

TEST(Settings, ValuesThatCannotBeUsedShowTheValueInForceWithAWarning)
{
    // Full-width digits are refused while "0042" stays "0042", so the token takes ASCII digits
    // only and keeps leading zeros; 65001 and 936 pass as code pages but 0 and 12345 do not; 21 is
    // taken as a port but 0 and 70000 are not.
    const struct {
        Key key;
        const char *given;
        const char *inForce;
        const char *warning; // nullptr: the value is used
    } cases[] = {
        {Key::CodePage, "0", "949", "CodePage 0 is not a code page"},
        {Key::CodePage, "12345", "949", "CodePage 12345 is not a code page"},
        {Key::CodePage, "65001", "65001", nullptr},
        {Key::CodePage, "936", "936", nullptr},
        {Key::FtpPort, "0", "18094", "FtpPort is not a port number"},
        {Key::FtpPort, "70000", "18094", "FtpPort is not a port number"},
        {Key::FtpPort, "21", "21", nullptr},
        {Key::HandoffToken, "", "7319", "HandoffToken is not four decimal digits"},
        {Key::HandoffToken, "   ", "7319", "HandoffToken is not four decimal digits"},
        {Key::HandoffToken, "12345", "7319", "HandoffToken is not four decimal digits"},
        {Key::HandoffToken, "12a4", "7319", "HandoffToken is not four decimal digits"},
        {Key::HandoffToken, "０１２３", "7319", "HandoffToken is not four decimal digits"},
        {Key::HandoffToken, "0042", "0042", nullptr},
    };
    // Each case runs twice, once as a line in Quenda.ini and once as its environment variable,
    // with a fresh folder and EnvGuard each time so the two sources never mix.
    for (const auto &c : cases) {
        for (const bool fromEnvironment : {false, true}) {
#ifdef Q_OS_WIN
            // Windows' C run-time removes a variable that is given an empty value.
            if (fromEnvironment && !*c.given)
                continue;
#endif
            QTemporaryDir dir;
            EnvGuard env;
            const QByteArray given = QByteArray(c.given);
            if (fromEnvironment)
                env.set(Settings::envName(c.key).toLatin1().constData(), given);
            else
                writeIni(dir, "[Quenda]\n" + Settings::iniName(c.key).toLatin1() + '=' + given + '\n');
            const Settings s = Settings::load(dir.path());
            const std::string label = c.given + std::string(fromEnvironment ? " (environment)" : " (file)");
            // Only the start of the warning is compared, so the warning may carry more text after
            // it.
            EXPECT_EQ(s.displayValue(c.key), QString::fromUtf8(c.inForce)) << label;
            if (c.warning) {
                ASSERT_EQ(s.warnings().size(), 1) << label;
                EXPECT_TRUE(s.warnings().first().startsWith(QString::fromUtf8(c.warning)))
                    << s.warnings().first().toStdString();
            } else {
                EXPECT_TRUE(s.warnings().isEmpty()) << label;
            }
        }
    }
}

TEST(Settings, GarbageOrUnreadableFileGivesDefaults)
{
    QTemporaryDir dir;
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    writeIni(dir, QByteArray("\x00\xff\xfe[[[=\n\x01\x02", 10));
    EXPECT_EQ(Settings::load(dir.path()).value(Key::FtpPort), QStringLiteral("18094"));
    const QString path = dir.filePath(QStringLiteral("Quenda.ini"));
    // Three kinds of content that are not settings; each must give exactly one warning naming the
    // file's path while the defaults stay in force.
    for (const QByteArray &garbage :
         {QByteArray("\x00\xff\xfe[[[=\n\x01\x02", 10), QByteArray("PK\x03\x04\x14\x00\x08\x00\xc3\xa9\xff\xd8"),
          QByteArray("just a note\nnothing more\n")}) {
        writeIni(dir, garbage);
        const Settings s = Settings::load(dir.path());
        ASSERT_EQ(s.warnings().size(), 1) << s.warnings().join('|').toStdString();
        EXPECT_TRUE(s.warnings().first().contains(path)) << s.warnings().first().toStdString();
        EXPECT_EQ(s.value(Key::CodePage), QStringLiteral("949"));
    }
    // A comment and an empty [Quenda] section count as a valid file and give no warning.
    writeIni(dir, "; only a comment\n\n[Quenda]\n");
    EXPECT_TRUE(Settings::load(dir.path()).warnings().isEmpty()) << "an empty settings file is one";

    // Clearing every permission makes the file unreadable where permissions are honoured; loading
    // still gives the defaults.
    QFile::setPermissions(dir.filePath(QStringLiteral("Quenda.ini")), QFileDevice::Permissions());
    const Settings s = Settings::load(dir.path());
    EXPECT_EQ(s.value(Key::ApiHost), QStringLiteral("www.aladin.co.kr"));
}

TEST(Settings, SecretsAreMaskedAndNeverInWarnings)
{
    QTemporaryDir dir;
    writeIni(dir, "[Quenda]\nPassword=s3cret-Value\nApiKey=abc\nFtpPort=x\n");
    const Settings s = Settings::load(dir.path());
    // value returns the secret as given; only displayValue masks it.
    EXPECT_EQ(s.value(Key::Password), QStringLiteral("s3cret-Value"));
    // The mask is eight asterisks whatever the secret's length: the 12-character password and the
    // 3-character key both show as eight.
    EXPECT_EQ(s.displayValue(Key::Password), QStringLiteral("********"));
    EXPECT_EQ(s.displayValue(Key::ApiKey), QStringLiteral("********"));
    EXPECT_EQ(s.displayValue(Key::FtpUser), QStringLiteral("quenda"));
    // FtpPort=x makes a warning, and no warning may carry any part of the password.
    for (const QString &w : s.warnings())
        EXPECT_FALSE(w.contains(QStringLiteral("s3cret")));
}

} // namespace
