#pragma once

#include <QTextBrowser>

class QNetworkAccessManager;
class QNetworkReply;

// The maker's banner page in the toolbar: fetched fresh (no cache) each time it is loaded and shown
// without scroll bars; scripts never run. A failed load simply leaves the banner empty.
class BannerView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit BannerView(QWidget *parent = nullptr);

    void load(const QUrl &url);

signals:
    void documentComplete();

private:
    QNetworkAccessManager *m_network;
    QNetworkReply *m_reply = nullptr;
};
