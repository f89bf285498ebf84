#pragma once

// Starts testsupport/fake_bookstore.py on 127.0.0.1 for the length of a test and ends it after.
// Its special ISBNs are listed in the script.
#include "hosttools.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>

class FakeBookstore
{
public:
    explicit FakeBookstore(const QStringList &arguments = {})
    {
        const QString script = hostPath(QStringLiteral(QUENDA_SOURCE_DIR "/testsupport/fake_bookstore.py"));
        const QDeadlineTimer deadline(15000);
        if (runsUnderWine()) {
            // Under Wine the script's output reaches a file, not a pipe, and the script is ended
            // through its /__quit page: a Unix process started from Wine cannot be killed from here.
            m_host.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + arguments);
            while (!deadline.hasExpired() && m_port == 0) {
                m_port = portIn(m_host.readAllStandardOutput());
                if (m_port == 0)
                    QThread::msleep(50);
            }
            return;
        }
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(QStringList{script} + arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        while (!deadline.hasExpired() && !m_process.canReadLine())
            m_process.waitForReadyRead(200);
        m_port = portIn(m_process.readLine());
    }
    ~FakeBookstore()
    {
        if (runsUnderWine()) {
            if (m_port > 0) {
                fetch("/__quit");
                m_host.waitForFinished(5000);
            }
            return;
        }
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    FakeBookstore(const FakeBookstore &) = delete;
    FakeBookstore &operator=(const FakeBookstore &) = delete;

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    // The bookstore host setting that points at it: "127.0.0.1:<port>".
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString url(const QString &path) const { return QStringLiteral("http://") + host() + path; }

    // The request lines the bookstore has seen (path and query), and forgetting them.
    QStringList requests() const
    {
        QStringList lines = QString::fromUtf8(fetch("/__log")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeIf([](const QString &l) { return l.startsWith(QLatin1String("/__")); });
        return lines;
    }
    void clearRequests() const { fetch("/__clear"); }

private:
    // The port of the script's first line, "PORT <n>"; 0 until it has been written whole.
    static int portIn(const QByteArray &output)
    {
        const qsizetype end = output.indexOf('\n');
        const QByteArray line = output.left(end).trimmed();
        return end > 0 && line.startsWith("PORT ") ? line.mid(5).toInt() : 0;
    }

    // A blocking GET of the server's own bookkeeping pages, outside any event loop.
    QByteArray fetch(const char *path) const
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
        if (!socket.waitForConnected(5000))
            return {};
        socket.write(QByteArray("GET ") + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        socket.waitForBytesWritten(5000);
        QByteArray reply;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            reply += socket.readAll();
        reply += socket.readAll();
        const qsizetype body = reply.indexOf("\r\n\r\n");
        return body < 0 ? QByteArray() : reply.mid(body + 4);
    }

    QProcess m_process;
    HostProcess m_host;
    int m_port = 0;
};
