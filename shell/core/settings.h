#pragma once

#include <QHash>
#include <QString>

// Deployment settings of both programs. Each has a built-in default; Quenda.ini in the
// installation folder overrides it, and an environment variable QUENDA_<KEY> overrides both.
// Secrets (the account password, the API key) are never logged, shown or written back:
// use displayValue() wherever a value may reach a person.
class Settings
{
public:
    enum class Key {
        HandoffToken,
        MakerHost,
        ApiHost,
        ApiKey,
        BookstoreHost,
        UpdateHost,
        DbPort,
        DbName,
        DbUser,
        FtpPort,
        FtpUser,
        FtpCaFile,
        Password,
        CodePage,
        PdfFolder,
        LookupTimeoutSeconds,
        PageTimeoutSeconds,
    };

    // Reads "<folder>/Quenda.ini" and the environment. A missing or unreadable file gives the defaults.
    static Settings load(const QString &folder);
    // The settings of this installation (the running program's folder), loaded once.
    static const Settings &instance();
    // Tests replace the installation's settings with their own.
    static void setInstance(const Settings &settings);

    QString value(Key key) const;
    int intValue(Key key) const; // the default when the text is no number in range
    QString displayValue(Key key) const;

    static QString iniName(Key key); // "FtpPort"
    static QString envName(Key key); // "QUENDA_FTP_PORT"
    static QString defaultValue(Key key);
    static bool isSecret(Key key);
    static QList<Key> allKeys();

    void set(Key key, const QString &value) { m_values.insert(key, value); }

    // Problems found while loading (unreadable file, a number that is none); never holds a secret.
    QStringList warnings() const { return m_warnings; }

private:
    QHash<Key, QString> m_values;
    QStringList m_warnings;
};

inline size_t qHash(Settings::Key key, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(key), seed); }
