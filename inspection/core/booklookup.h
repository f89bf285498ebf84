#pragma once

#include "inspection/core/lookupresult.h"

#include <QObject>
#include <QString>

class QNetworkAccessManager;

// Looks scanned ISBNs up through the item-lookup service (host ApiHost, key ApiKey). One
// object serves a window for its whole life: the cookies the service sets are kept in its jar
// and sent back with every later lookup.
//
// A lookup waits for its answer in a local event loop, so a window keeps repainting; it gives up
// after LookupTimeoutSeconds, or as soon as the reply grows past MaxReplyBytes. Redirects are
// followed only on the service's own host. The caller keeps the operator's input away meanwhile.
class BookLookup : public QObject
{
    Q_OBJECT
public:
    explicit BookLookup(QObject *parent = nullptr);

    // The book of a scanned text, or why there is none. Never throws.
    LookupResult LookupBook(const QString &scanned);

    bool isRunning() const { return m_running; }

    // Replies are a few KB; one larger than this is no reply of the service.
    static constexpr qint64 MaxReplyBytes = 1024 * 1024;
    QNetworkAccessManager *network() const { return m_network; }

private:
    QNetworkAccessManager *m_network;
    bool m_running = false;
};
