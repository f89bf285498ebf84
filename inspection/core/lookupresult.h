#pragma once

#include "inspection/core/bookfields.h"

#include <QList>
#include <QString>

// The outcome of one book lookup: the book, or why there is none.
struct LookupResult {
    enum class Status {
        Found,
        NotFound, // the service found no such book
        NoConnection, // the service's host could not be reached, or the connection broke off
        TimedOut, // no complete answer within the time limit
        HttpError, // the service answered with an HTTP error status
        ServiceError, // the service's own error reply (invalid key, daily limit, ...)
        BadReply, // an answer that is not the service's XML
        NotSetUp, // no API key in the settings: nothing was sent
    };

    Status status = Status::NotFound;
    QString isbn; // the ISBN as it was asked for
    BookFields book; // filled when found: the reply's first item
    QList<ServiceItem> items; // every item of the reply; a title search has several
    QString detail; // the cause's own words: HTTP status, the service's error message, ...
    QString serviceCode;
    int timeoutSeconds = 0;

    bool found() const { return status == Status::Found; }
    // The lookup reply: the five fields joined by "|", or the empty text when there is no book.
    QString replyText() const { return found() ? book.replyText() : QString(); }
    // The operator's message for a failed lookup, naming the ISBN and the cause; empty when found.
    QString errorText() const;
    // The cause alone, as errorText() ends: "해당 도서가 없습니다.", ...; empty when found.
    QString causeText() const;
};
