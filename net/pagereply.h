#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What a page request came back with. `ok` is false when no page arrived (no connection, a
// time-out, too large, a broken transfer); a page with an error status (404, 500) did arrive and
// carries its status.
struct PageReply {
    // What kept the page away; None when one arrived.
    enum class Failure {
        None,
        NoConnection, // the host could not be reached, or the connection broke off
        TimedOut, // not there whole within the time limit
        TooLarge, // larger than the loader takes
        Redirect, // a redirect to another host, or a loop
        Broken, // another fault of the transfer, or no web address
    };

    bool ok = false;
    Failure failure = Failure::None;
    QString error; // why no page arrived; empty when ok
    int status = 0; // the HTTP status of the last response
    QUrl url; // the address the page came from, after redirects
    QByteArray contentType; // the Content-Type header as sent
    QByteArray body;
    int timeoutMs = 0; // the loader's time limit for a page, which also bounds the reading of it
    QString reason; // the HTTP reason phrase of the last response
};
