#include "settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <optional>

namespace {

struct KeyInfo {
    Settings::Key key;
    const char *ini;
    const char *env;
    const char *fallback;
    bool secret;
    bool number;
};

// clang-format off
constexpr KeyInfo kKeys[] = {
    {Settings::Key::HandoffToken,  "HandoffToken",  "QUENDA_HANDOFF_TOKEN",   "7319",             false, false},
    {Settings::Key::MakerHost,     "MakerHost",     "QUENDA_MAKER_HOST",      "",                 false, false},
    {Settings::Key::ApiHost,       "ApiHost",       "QUENDA_API_HOST",        "www.aladin.co.kr", false, false},
    {Settings::Key::ApiKey,        "ApiKey",        "QUENDA_API_KEY",         "kwpzr48203716590", true,  false},
    {Settings::Key::BookstoreHost, "BookstoreHost", "QUENDA_BOOKSTORE_HOST",  "www.yes24.com",    false, false},
    {Settings::Key::UpdateHost,    "UpdateHost",    "QUENDA_UPDATE_HOST",     "",                 false, false},
    {Settings::Key::DbPort,        "DbPort",        "QUENDA_DB_PORT",         "3306",             false, true},
    {Settings::Key::DbName,        "DbName",        "QUENDA_DB_NAME",         "quenda",           false, false},
    {Settings::Key::DbUser,        "DbUser",        "QUENDA_DB_USER",         "quenda",           false, false},
    {Settings::Key::FtpPort,       "FtpPort",       "QUENDA_FTP_PORT",        "18094",            false, true},
    {Settings::Key::FtpUser,       "FtpUser",       "QUENDA_FTP_USER",        "quenda",           false, false},
    {Settings::Key::FtpCaFile,     "FtpCaFile",     "QUENDA_FTP_CA_FILE",     "",                 false, false},
    {Settings::Key::Password,      "Password",      "QUENDA_PASSWORD",        "Hqvbtmra6142",     true,  false},
    {Settings::Key::CodePage,      "CodePage",      "QUENDA_CODE_PAGE",       "949",              false, true},
    {Settings::Key::PdfFolder,     "PdfFolder",     "QUENDA_PDF_FOLDER",      "",                 false, false},
    {Settings::Key::LookupTimeoutSeconds, "LookupTimeoutSeconds", "QUENDA_LOOKUP_TIMEOUT_SECONDS", "10", false, true},
    {Settings::Key::PageTimeoutSeconds, "PageTimeoutSeconds", "QUENDA_PAGE_TIMEOUT_SECONDS", "30", false, true},
};
// clang-format on

const KeyInfo &info(Settings::Key key)
{
    for (const KeyInfo &k : kKeys)
        if (k.key == key)
            return k;
    return kKeys[0];
}

std::optional<int> parseNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

std::optional<Settings> &current()
{
    static std::optional<Settings> settings;
    return settings;
}

} // namespace

QList<Settings::Key> Settings::allKeys()
{
    QList<Key> keys;
    for (const KeyInfo &k : kKeys)
        keys << k.key;
    return keys;
}

QString Settings::iniName(Key key) { return QString::fromLatin1(info(key).ini); }
QString Settings::envName(Key key) { return QString::fromLatin1(info(key).env); }
QString Settings::defaultValue(Key key) { return QString::fromUtf8(info(key).fallback); }
bool Settings::isSecret(Key key) { return info(key).secret; }

Settings Settings::load(const QString &folder)
{
    Settings s;
    const QString path = folder + QStringLiteral("/Quenda.ini");
    const QFileInfo fi(path);
    std::optional<QSettings> ini;
    if (fi.exists()) {
        if (!fi.isReadable()) {
            s.m_warnings << QStringLiteral("%1 cannot be read; built-in defaults are used").arg(path);
        } else {
            ini.emplace(path, QSettings::IniFormat);
            if (ini->status() != QSettings::NoError) {
                s.m_warnings << QStringLiteral("%1 is not a valid settings file; built-in defaults are used").arg(path);
                ini.reset();
            }
        }
    }
    for (const KeyInfo &k : kKeys) {
        QString v = QString::fromUtf8(k.fallback);
        if (ini) {
            const QVariant iv = ini->value(QStringLiteral("Quenda/") + QString::fromLatin1(k.ini));
            if (iv.isValid())
                v = iv.toString();
        }
        if (qEnvironmentVariableIsSet(k.env))
            v = qEnvironmentVariable(k.env);
        if (k.number && !parseNumber(v)) {
            s.m_warnings << QStringLiteral("%1 is not a number; %2 is used").arg(QString::fromLatin1(k.ini), QString::fromUtf8(k.fallback));
            v = QString::fromUtf8(k.fallback);
        }
        s.m_values.insert(k.key, v.trimmed());
    }
    return s;
}

const Settings &Settings::instance()
{
    auto &s = current();
    if (!s)
        s = load(QCoreApplication::applicationDirPath());
    return *s;
}

void Settings::setInstance(const Settings &settings) { current() = settings; }

QString Settings::value(Key key) const
{
    return m_values.contains(key) ? m_values.value(key) : defaultValue(key);
}

int Settings::intValue(Key key) const
{
    if (auto n = parseNumber(value(key)))
        return *n;
    return parseNumber(defaultValue(key)).value_or(0);
}

QString Settings::displayValue(Key key) const
{
    if (isSecret(key))
        return value(key).isEmpty() ? QString() : QStringLiteral("********");
    return value(key);
}
