#pragma once

#include <QList>
#include <QString>

// The bookstore's page format as the survey reads it: where its search page is and what it is
// asked, and the marker texts found in its pages. The built-in profile is the format the survey
// was written for; a file "bookstore.json" in the installation folder may replace any part of it,
// so a deployment can follow a change of the bookstore's pages (see docs/bookstore-profile.md).
struct SiteProfile {
    // One key of the search query with its value for the two kinds of search. Values may hold the
    // placeholders {isbn}, {query} (title, author and publisher joined by blanks), {title},
    // {author} and {company}, which are replaced by the row's escaped texts.
    struct QueryKey {
        QString key;
        QString isbnValue; // for rows with an ISBN
        QString wordsValue; // for rows without one
        bool operator==(const QueryKey &) const = default;
    };
    // A slice of a detail page: the text after the first `marker` up to the next `end`.
    struct Slice {
        QString marker;
        QString end;
        bool operator==(const Slice &) const = default;
    };

    QString searchPath;
    QList<QueryKey> queryKeys;
    QString noResultText; // a search page holding this found nothing
    QString hitMarker; // marks the first hit of a search page
    QString linkEnd; // ends the first hit's link after the marker
    QStringList linkRemovals; // texts removed from the link text, in order
    Slice price;
    Slice isbn13;
    Slice saleStatus;
    QString onSaleText; // the sale status shown in black
    QString currencyText; // removed from the price

    bool operator==(const SiteProfile &) const = default;

    static SiteProfile builtIn();
    // The built-in profile with what the file gives replaced. A missing file gives the built-in
    // profile quietly; a damaged one (not JSON, a wrong kind of value, an empty marker) gives the
    // built-in profile and the reason in `error`.
    static SiteProfile load(const QString &path, QString *error);
    // Reads bookstore.json of the installation folder; `warning` gets the operator's message
    // naming the file when it is damaged.
    static SiteProfile installed(QString *warning);

    static QString fileName() { return QStringLiteral("bookstore.json"); }
    // "<file> 파일을 읽을 수 없어 기본 서점 설정을 사용합니다. (<reason>)"
    static QString damagedMessage(const QString &path, const QString &reason);
};
