#pragma once

#include <QString>
#include <QStringList>

// What the item-lookup service tells about a book: ISBN-13, title, author, publisher and year.
// Any field may be empty or hold any character, "|" included.
struct BookFields {
    QString isbn13;
    QString title;
    QString author;
    QString publisher;
    QString year;

    // The printable form: the five fields joined by "|". Only for showing: the fields themselves
    // are what the scan matches, so a "|" or a quote in a title changes nothing.
    QString replyText() const { return QStringList{isbn13, title, author, publisher, year}.join(u'|'); }

    bool operator==(const BookFields &other) const = default;
};

// One item of a reply of the service: the book, and what the price survey reads besides.
struct ServiceItem {
    BookFields book;
    QString priceStandard; // the list price in won, digits as the service sends them
    QString stockStatus; // empty while the book is in print; else "품절", "절판", ...
    QString link; // the book's page at the shop
};
