#include "settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "qtprinters.h"

namespace {

using Key = Settings::Key;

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
    ~EnvGuard()
    {
        for (const QByteArray &n : names)
            qunsetenv(n.constData());
    }
};

TEST(Settings, DefaultsWithoutAFile)
{
    QTemporaryDir dir;
    const Settings s = Settings::load(dir.path());
    const struct {
        Key key;
        const char *value;
    } cases[] = {
        {Key::ApiHost, "www.aladin.co.kr"}, {Key::BookstoreHost, "www.yes24.com"}, {Key::MakerHost, ""},
        {Key::UpdateHost, ""},              {Key::FtpPort, "18094"},            {Key::FtpUser, "quenda"},
        {Key::DbUser, "quenda"},            {Key::CodePage, "949"},             {Key::ApiKey, "kwpzr48203716590"},
        {Key::Password, "Hqvbtmra6142"},    {Key::PdfFolder, ""},               {Key::DbPort, "3306"},
        {Key::FtpCaFile, ""},               {Key::LookupTimeoutSeconds, "10"}, {Key::PageTimeoutSeconds, "30"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.value(c.key), QString::fromUtf8(c.value)) << Settings::iniName(c.key).toStdString();
    EXPECT_EQ(s.value(Key::HandoffToken).size(), 4);
    EXPECT_TRUE(s.warnings().isEmpty());
}

TEST(Settings, FileOverridesDefaultsAndEnvironmentOverridesFile)
{
    QTemporaryDir dir;
    writeIni(dir, "[Quenda]\nUpdateHost=updates.example\nFtpPort=2121\nMakerHost=maker.example\n");
    EnvGuard env;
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
    EXPECT_EQ(s.warnings().size(), 2);
}

TEST(Settings, GarbageOrUnreadableFileGivesDefaults)
{
    QTemporaryDir dir;
    writeIni(dir, QByteArray("\x00\xff\xfe[[[=\n\x01\x02", 10));
    EXPECT_EQ(Settings::load(dir.path()).value(Key::FtpPort), QStringLiteral("18094"));

    QFile::setPermissions(dir.filePath(QStringLiteral("Quenda.ini")), QFileDevice::Permissions());
    const Settings s = Settings::load(dir.path());
    EXPECT_EQ(s.value(Key::ApiHost), QStringLiteral("www.aladin.co.kr"));
}

TEST(Settings, SecretsAreMaskedAndNeverInWarnings)
{
    QTemporaryDir dir;
    writeIni(dir, "[Quenda]\nPassword=s3cret-Value\nApiKey=abc\nFtpPort=x\n");
    const Settings s = Settings::load(dir.path());
    EXPECT_EQ(s.value(Key::Password), QStringLiteral("s3cret-Value"));
    EXPECT_EQ(s.displayValue(Key::Password), QStringLiteral("********"));
    EXPECT_EQ(s.displayValue(Key::ApiKey), QStringLiteral("********"));
    EXPECT_EQ(s.displayValue(Key::FtpUser), QStringLiteral("quenda"));
    for (const QString &w : s.warnings())
        EXPECT_FALSE(w.contains(QStringLiteral("s3cret")));
}

} // namespace
