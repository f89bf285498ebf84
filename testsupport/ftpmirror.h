#pragma once
// An account of its own on the local test FTP server (tools/services.sh): a folder under
// QUENDA_TEST_FTP_ROOT whose name is the user name. Removed again when the test ends.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUuid>

class FtpMirror
{
public:
    // True when the FTP test service runs; otherwise tests skip.
    static bool available()
    {
        return qEnvironmentVariableIsSet("QUENDA_TEST_FTP_PORT") && qEnvironmentVariableIsSet("QUENDA_TEST_FTP_ROOT");
    }
    static QString skipReason()
    {
        return QStringLiteral(
            "the local FTP server is not running (QUENDA_TEST_FTP_PORT unset; tools/services.sh starts it)");
    }
    static int port() { return qEnvironmentVariableIntValue("QUENDA_TEST_FTP_PORT"); }
    static int tlsPort() { return qEnvironmentVariableIntValue("QUENDA_TEST_FTPS_PORT"); }
    static QString tlsCa() { return qEnvironmentVariable("QUENDA_TEST_FTPS_CA"); }
    static QString password() { return qEnvironmentVariable("QUENDA_PASSWORD", QStringLiteral("Hqvbtmra6142")); }

    explicit FtpMirror(const QString &prefix)
        : m_user(prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12)),
          m_home(qEnvironmentVariable("QUENDA_TEST_FTP_ROOT") + QLatin1Char('/') + m_user)
    {
        QDir().mkpath(m_home);
    }
    ~FtpMirror()
    {
        QDir(m_home).removeRecursively();
        for (const char *suffix : {".listing", ".dos", ".cut", ".deny"})
            QFile::remove(m_home + QLatin1String(suffix));
    }
    FtpMirror(const FtpMirror &) = delete;
    FtpMirror &operator=(const FtpMirror &) = delete;

    QString user() const { return m_user; }
    QString home() const { return m_home; }

    // Writes a file of the mirror ("data/list.txt"), making its folders.
    void put(const QString &relativePath, const QByteArray &content) const
    {
        const QString path = m_home + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    }
    void mkdir(const QString &relativePath) const { QDir().mkpath(m_home + QLatin1Char('/') + relativePath); }

    // Server behaviour for this account (see tools/ftpserver.py).
    void addListingLines(const QStringList &lines) const { control(".listing", lines); }
    void useDosListing() const { control(".dos", {QStringLiteral("dos")}); }
    void cutTransfers(const QStringList &names) const { control(".cut", names); }
    void denyTransfers(const QStringList &names) const { control(".deny", names); }

private:
    void control(const char *suffix, const QStringList &lines) const
    {
        QFile f(m_home + QLatin1String(suffix));
        if (f.open(QIODevice::WriteOnly))
            f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    QString m_user;
    QString m_home;
};
