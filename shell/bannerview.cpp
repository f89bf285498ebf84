#include "bannerview.h"

#include "net/pagecharset.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

BannerView::BannerView(QWidget *parent) : QTextBrowser(parent), m_network(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("EmbeddedWB1"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setFixedHeight(63);
}

void BannerView::load(const QUrl &url)
{
    if (m_reply)
        m_reply->abort();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(15000);
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (m_reply == reply)
            m_reply = nullptr;
        if (reply->error() == QNetworkReply::NoError) {
            // Read as the page loader reads pages (Qt's own HTML decoder knows no Korean code
            // page where Qt is built without ICU, as on Windows).
            const QByteArray body = reply->readAll().left(1 << 20);
            setHtml(PageCharset::decode(body, reply->rawHeader("Content-Type")));
        }
        emit documentComplete();
    });
}
