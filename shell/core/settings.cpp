/*
 * Loads the deployment settings from a table of keys, each with its INI name, environment
 * variable, built-in default, secret flag and expected form. load reads Quenda.ini only if a sniff
 * of its start says it is a settings file, then lets each environment variable override the file.
 * Every resulting value is checked against its form, and a failing one falls back to the default
 * with a warning. instance loads the program folder's settings on first use and keeps them in a
 * function-local optional that setInstance can replace.
 */
#include "settings.h"

#include "records/codepage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

// What a value must look like to be used; anything else falls back to the default with a warning.
enum class Form { Text, Port, Seconds, CodePage, Token };

// One row of the table: ini is the key inside the file's Quenda group, env the overriding
// variable, and fallback the text used when neither gives a usable value.
struct KeyInfo {
    Settings::Key key;
    const char *ini;
    const char *env;
    const char *fallback;
    bool secret;
    Form form;
};

// clang-format off
constexpr KeyInfo kKeys[] = {
    {Settings::Key::HandoffToken,  "HandoffToken",  "QUENDA_HANDOFF_TOKEN",   "7319",             false, Form::Token},
    {Settings::Key::MakerHost,     "MakerHost",     "QUENDA_MAKER_HOST",      "",                 false, Form::Text},
    {Settings::Key::ApiHost,       "ApiHost",       "QUENDA_API_HOST",        "www.aladin.co.kr", false, Form::Text},
    {Settings::Key::ApiKey,        "ApiKey",        "QUENDA_API_KEY",         "kwpzr48203716590", true,  Form::Text},
    {Settings::Key::BookstoreHost, "BookstoreHost", "QUENDA_BOOKSTORE_HOST",  "www.yes24.com",    false, Form::Text},
    {Settings::Key::UpdateHost,    "UpdateHost",    "QUENDA_UPDATE_HOST",     "",                 false, Form::Text},
    {Settings::Key::DbPort,        "DbPort",        "QUENDA_DB_PORT",         "3306",             false, Form::Port},
    {Settings::Key::DbName,        "DbName",        "QUENDA_DB_NAME",         "quenda",           false, Form::Text},
    {Settings::Key::DbUser,        "DbUser",        "QUENDA_DB_USER",         "quenda",           false, Form::Text},
    {Settings::Key::FtpPort,       "FtpPort",       "QUENDA_FTP_PORT",        "18094",            false, Form::Port},
    {Settings::Key::FtpUser,       "FtpUser",       "QUENDA_FTP_USER",        "quenda",           false, Form::Text},
    {Settings::Key::FtpCaFile,     "FtpCaFile",     "QUENDA_FTP_CA_FILE",     "",                 false, Form::Text},
    {Settings::Key::Password,      "Password",      "QUENDA_PASSWORD",        "Hqvbtmra6142",     true,  Form::Text},
    {Settings::Key::CodePage,      "CodePage",      "QUENDA_CODE_PAGE",       "949",              false, Form::CodePage},
    {Settings::Key::PdfFolder,     "PdfFolder",     "QUENDA_PDF_FOLDER",      "",                 false, Form::Text},
    {Settings::Key::LookupTimeoutSeconds, "LookupTimeoutSeconds", "QUENDA_LOOKUP_TIMEOUT_SECONDS", "10", false, Form::Seconds},
    {Settings::Key::PageTimeoutSeconds, "PageTimeoutSeconds", "QUENDA_PAGE_TIMEOUT_SECONDS", "30", false, Form::Seconds},
};
// clang-format on

const KeyInfo &info(Settings::Key key)
{
    // Searches the table linearly; a key without a row would get the first row's names and
    // default.
    for (const KeyInfo &k : kKeys)
        if (k.key == key)
            return k;
    return kKeys[0];
}

// Tolerates surrounding blanks and rejects negatives and anything toInt cannot read: " 42 " gives
// 42, while "-1", "4x" and "" give nothing.
std::optional<int> parseNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

// Why a value cannot be used as it stands, in a warning that names the key and what is used
// instead; empty when it can. Never quotes the value, which may be a secret.
QString problemWith(const KeyInfo &k, const QString &value)
{
    const QString name = QString::fromLatin1(k.ini);
    const QString fallback = QString::fromUtf8(k.fallback);
    const auto number = parseNumber(value);
    switch (k.form) {
    case Form::Text: return {};
    case Form::Port:
        if (!number)
            return QStringLiteral("%1 is not a number; %2 is used").arg(name, fallback);
        // A parsed number must also lie in range: "0" and "70000" parse but are refused as ports.
        if (*number < 1 || *number > 65535)
            return QStringLiteral("%1 is not a port number (1 to 65535); %2 is used").arg(name, fallback);
        return {};
    case Form::Seconds:
        if (!number)
            return QStringLiteral("%1 is not a number; %2 is used").arg(name, fallback);
        if (*number < 1 || *number > 86400)
            return QStringLiteral("%1 is not a number of seconds (1 to 86400); %2 is used").arg(name, fallback);
        return {};
    case Form::CodePage:
        if (!number)
            return QStringLiteral("%1 is not a number; %2 is used").arg(name, fallback);
        // Parsing alone is not enough; the number must give a CodePage whose isValid() holds.
        if (!CodePage(*number).isValid())
            return QStringLiteral("%1 %2 is not a code page this system can convert; %3 is used")
                .arg(name)
                .arg(*number)
                .arg(fallback);
        return {};
    case Form::Token: {
        // The two programs start each other with it: a value the other program might read
        // differently (empty, blanks, letters) must never be passed on.
        const QString t = value.trimmed();
        // Trimmed, exactly four characters, each an ASCII digit: " 0420 " passes, while "042" and
        // "04a2" do not.
        const bool fourDigits = t.size() == 4 &&
            std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        if (!fourDigits)
            return QStringLiteral("%1 is not four decimal digits; the built-in token is used").arg(name);
        return {};
    }
    }
    return {};
}

// A file QSettings would read as next to nothing without a word: binary data, text in no
// Unicode form, or lines none of which is a section or a key.
bool looksLikeSettings(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 fail the sniff, so a file in a legacy code page is refused as
    // a whole.
    if (utf8.hasError())
        return false;
    bool anyLine = false;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView l = line.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char(';')) || l.startsWith(QLatin1Char('#')))
            continue;
        anyLine = true;
        // Any line that is a section header or holds "=" accepts the file; other lines are passed
        // over.
        if ((l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) || l.contains(QLatin1Char('=')))
            return true;
    }
    // Reached with no section or key line: a file of only blanks and comments counts as settings,
    // but one with other lines does not.
    return !anyLine;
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
            // A file that is no settings file at all is named once and left aside as a whole;
            // the environment still applies.
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && looksLikeSettings(file.read(1024 * 1024)))
                ini.emplace(path, QSettings::IniFormat);
            // Reached when the file did not open, failed the sniff, or QSettings reported an
            // error. One warning is given, and the file is then ignored entirely.
            if (!ini || ini->status() != QSettings::NoError) {
                s.m_warnings << QStringLiteral("%1 is not a settings file; built-in defaults are used").arg(path);
                ini.reset();
            }
        }
    }
    for (const KeyInfo &k : kKeys) {
        QString v = QString::fromUtf8(k.fallback);
        if (ini) {
            // Keys are looked up in the Quenda group, so "[Quenda]" with "FtpPort=21" gives "21".
            const QVariant iv = ini->value(QStringLiteral("Quenda/") + QString::fromLatin1(k.ini));
            if (iv.isValid())
                v = iv.toString();
        }
        // A set variable wins even when empty, and an empty value then meets the form check. An
        // empty QUENDA_FTP_PORT falls back to the default with a warning, while an empty Text key
        // stays empty.
        if (qEnvironmentVariableIsSet(k.env))
            v = qEnvironmentVariable(k.env);
        if (const QString problem = problemWith(k, v); !problem.isEmpty()) {
            s.m_warnings << problem;
            v = QString::fromUtf8(k.fallback);
        }
        // Stored trimmed, so a value that passed its check with surrounding blanks is kept without
        // them.
        s.m_values.insert(k.key, v.trimmed());
    }
    return s;
}

const Settings &Settings::instance()
{
    auto &s = current();
    // Loaded only on the first call. Later edits to the file or the environment are not seen
    // unless setInstance replaces the settings.
    if (!s)
        s = load(QCoreApplication::applicationDirPath());
    return *s;
}

void Settings::setInstance(const Settings &settings) { current() = settings; }

QString Settings::value(Key key) const { return m_values.contains(key) ? m_values.value(key) : defaultValue(key); }

int Settings::intValue(Key key) const
{
    // Only a non-negative integer is taken. Anything else, such as "-5" given through set(), falls
    // back to the default's number, and to 0 when the default is no number, as for a Text key.
    if (auto n = parseNumber(value(key)))
        return *n;
    return parseNumber(defaultValue(key)).value_or(0);
}

QString Settings::displayValue(Key key) const
{
    // Secrets show as eight asterisks whatever their length, and an empty secret as empty text.
    if (isSecret(key))
        return value(key).isEmpty() ? QString() : QStringLiteral("********");
    return value(key);
}
