/*
 * Builds the bookstore profile. builtIn() fills every field with fixed values, and load() lays the
 * members of a JSON object file over a copy of those values, with one reader per kind of member.
 * Each reader leaves its field alone when the member is absent, and returns false with a reason
 * when the member has the wrong form. The readers run in one chain that stops at the first
 * failure. Any failure, an unreadable file included, makes load() return the untouched built-in
 * profile with the reason, never a mix of the two; installed() points load() at the installation
 * folder and turns a reason into the operator's message.
 */
#include "siteprofile.h"

#include "shell/core/programfiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Reads one text member into `target` when present; false (with `error`) when it is no text or,
// for a marker, empty.
bool readText(const QJsonObject &o, const char *name, QString *target, bool mayBeEmpty, QString *error)
{
    const QJsonValue v = o.value(QLatin1String(name));
    // An absent member keeps whatever `target` already holds, which in load() is the built-in
    // value.
    if (v.isUndefined())
        return true;
    // A JSON null or a number fails here as well, since only strings pass; when `mayBeEmpty` is
    // false an empty string is refused too.
    if (!v.isString() || (!mayBeEmpty && v.toString().isEmpty())) {
        *error = QStringLiteral("\"%1\" must be a%2 text")
                     .arg(QLatin1String(name), mayBeEmpty ? QString() : QStringLiteral(" non-empty"));
        return false;
    }
    *target = v.toString();
    return true;
}

// Reads a slice object whose two texts must both be present and non-empty; an absent slice keeps
// the built-in one, and the inner reason comes back prefixed with the slice's name, e.g. "price:
// ..." .
bool readSlice(const QJsonObject &o, const char *name, SiteProfile::Slice *slice, QString *error)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined())
        return true;
    // The presence test is needed because readText accepts an absent member; without it a slice
    // giving only a marker would keep the built-in end.
    if (!v.isObject() || !v.toObject().contains(QLatin1String("marker")) ||
        !v.toObject().contains(QLatin1String("end"))) {
        *error = QStringLiteral("\"%1\" must be an object with \"marker\" and \"end\"").arg(QLatin1String(name));
        return false;
    }
    // The marker may already be written when the end then fails; load() discards the whole copy in
    // that case.
    QString inner;
    if (!readText(v.toObject(), "marker", &slice->marker, false, &inner) ||
        !readText(v.toObject(), "end", &slice->end, false, &inner)) {
        *error = QStringLiteral("%1: %2").arg(QLatin1String(name), inner);
        return false;
    }
    return true;
}

// A present list replaces the built-in keys as a whole and is stored only after every entry has
// passed; an empty list is refused.
bool readQueryKeys(const QJsonObject &o, QList<SiteProfile::QueryKey> *keys, QString *error)
{
    const QJsonValue v = o.value(QLatin1String("query"));
    if (v.isUndefined())
        return true;
    if (!v.isArray() || v.toArray().isEmpty()) {
        *error = QStringLiteral("\"query\" must be a list of keys");
        return false;
    }
    QList<SiteProfile::QueryKey> read;
    for (const QJsonValue &item : v.toArray()) {
        const QJsonObject k = item.toObject();
        SiteProfile::QueryKey key;
        QString inner;
        // isObject is tested first because toObject() of a non-object gives an empty object. The
        // isEmpty test catches an absent "key", which readText lets through. An absent "isbn" or
        // "words" leaves that value empty.
        if (!item.isObject() || !readText(k, "key", &key.key, false, &inner) || key.key.isEmpty() ||
            !readText(k, "isbn", &key.isbnValue, true, &inner) ||
            !readText(k, "words", &key.wordsValue, true, &inner)) {
            *error = QStringLiteral("each entry of \"query\" needs a \"key\" and texts \"isbn\" and \"words\"");
            return false;
        }
        read << key;
    }
    *keys = read;
    return true;
}

} // namespace

SiteProfile SiteProfile::builtIn()
{
    SiteProfile p;
    p.searchPath = QStringLiteral("/SearchCorner/Search/List");
    // Sixteen keys, sent in this order. For an ISBN row, "query" and "isbn" both carry the ISBN
    // and the title keys stay empty; for a row without one, "query" carries title, author and
    // publisher joined, and "isbn" stays empty. Keys whose value is empty are still sent, with
    // nothing after "=", as the tests expect.
    p.queryKeys = {
        {QStringLiteral("detail_yn"), QStringLiteral("Y"), QStringLiteral("Y")},
        {QStringLiteral("query"), QStringLiteral("{isbn}"), QStringLiteral("{query}")},
        {QStringLiteral("domain"), QStringLiteral("BOOK"), QStringLiteral("BOOK")},
        {QStringLiteral("disp_no"), QString(), QString()},
        {QStringLiteral("title"), QString(), QStringLiteral("{title}")},
        {QStringLiteral("theme"), QString(), QString()},
        {QStringLiteral("author"), QString(), QStringLiteral("{author}")},
        {QStringLiteral("company"), QString(), QStringLiteral("{company}")},
        {QStringLiteral("isbn"), QStringLiteral("{isbn}"), QString()},
        {QStringLiteral("sPrice"), QString(), QString()},
        {QStringLiteral("ePrice"), QString(), QString()},
        {QStringLiteral("sYear"), QString(), QString()},
        {QStringLiteral("sMonth"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("eYear"), QString(), QString()},
        {QStringLiteral("eMonth"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("scode"), QStringLiteral("004"), QStringLiteral("004")},
    };
    p.noResultText = QStringLiteral("에 대한 검색결과가 없습니다");
    // The marker includes the count 1, so a page whose first count span holds another number is
    // not taken as a hit.
    p.hitMarker = QStringLiteral("<span class=\"goods_cnt\">1</span>");
    p.linkEnd = QStringLiteral("><img");
    // Removed from the link text in this order.
    p.linkRemovals = {QStringLiteral("<a href="), QStringLiteral("\"")};
    p.price = {QStringLiteral("<th scope=\"row\">정가</th>"), QStringLiteral("</span>")};
    p.isbn13 = {QStringLiteral("<th class=\"cell_1col\">ISBN13</th>"), QStringLiteral("</td>")};
    p.saleStatus = {QStringLiteral("<p class=\"gd_saleState\">"), QStringLiteral("</p>")};
    p.onSaleText = QStringLiteral("판매중");
    // The price slice ends at the closing span after this text, so the currency text lies inside
    // the slice and is taken out of the price.
    p.currencyText = QStringLiteral("원");
    return p;
}

SiteProfile SiteProfile::load(const QString &path, QString *error)
{
    // Cleared first, so an empty error after the call means the returned profile came without
    // trouble, whether from the file or from the defaults.
    error->clear();
    // `profile` stays the built-in one throughout; every failure path below returns it.
    SiteProfile profile = builtIn();
    QFile file(path);
    if (!file.exists())
        return profile;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return profile;
    }
    QJsonParseError parse;
    // Only the first 1 MiB (1,048,576 bytes) is read, so a longer file is parsed only up to that
    // point.
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(1024 * 1024), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 at offset %2").arg(parse.errorString()).arg(parse.offset);
        return profile;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("the file holds no JSON object");
        return profile;
    }
    const QJsonObject o = doc.object();
    // The readers write into this copy so that a failure half way through leaves `profile`
    // untouched.
    SiteProfile read = profile;
    QString why;
    // The && chain stops at the first failing reader, so `why` holds only that reader's reason and
    // later members are not checked.
    bool ok = readText(o, "searchPath", &read.searchPath, false, &why) && readQueryKeys(o, &read.queryKeys, &why) &&
        readText(o, "noResultText", &read.noResultText, false, &why) &&
        readText(o, "hitMarker", &read.hitMarker, false, &why) && readText(o, "linkEnd", &read.linkEnd, false, &why) &&
        readSlice(o, "price", &read.price, &why) && readSlice(o, "isbn13", &read.isbn13, &why) &&
        readSlice(o, "saleStatus", &read.saleStatus, &why) && readText(o, "onSaleText", &read.onSaleText, true, &why) &&
        readText(o, "currencyText", &read.currencyText, true, &why);
    // A present list replaces the built-in removals entirely; an empty list is accepted and
    // removes nothing.
    if (ok && o.contains(QLatin1String("linkRemovals"))) {
        const QJsonValue v = o.value(QLatin1String("linkRemovals"));
        read.linkRemovals.clear();
        // toArray() of a non-array is empty, so the loop is skipped and the isArray test below
        // reports it. A bad entry clears `ok` while the loop goes on; the copy is then dropped.
        for (const QJsonValue &item : v.toArray()) {
            if (!item.isString() || item.toString().isEmpty())
                ok = false;
            read.linkRemovals << item.toString();
        }
        if (!v.isArray() || !ok) {
            ok = false;
            why = QStringLiteral("\"linkRemovals\" must be a list of non-empty texts");
        }
    }
    // Checked after all reading, so a path given in the file is held to the same rule; e.g.
    // "Search/List" is refused. The tests expect the host to be followed directly by this path in
    // the search address.
    if (ok && !read.searchPath.startsWith(QLatin1Char('/'))) {
        ok = false;
        why = QStringLiteral("\"searchPath\" must begin with \"/\"");
    }
    if (!ok) {
        *error = why;
        return profile;
    }
    return read;
}

SiteProfile SiteProfile::installed(QString *warning)
{
    // Cleared so that it stays empty unless the file exists and is damaged; a missing file yields
    // the built-in profile with no warning.
    warning->clear();
    const QString path = ProgramFiles::programFolder() + fileName();
    QString error;
    SiteProfile profile = load(path, &error);
    if (!error.isEmpty())
        *warning = damagedMessage(path, error);
    return profile;
}

QString SiteProfile::damagedMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("%1 파일을 읽을 수 없어 기본 서점 설정을 사용합니다. (%2)").arg(path, reason);
}
