#pragma once

// The stand-in item-lookup service as a process of its own (fake-itemlookup, built beside the
// tests), for checks of quenda-batch. Serves the books of a tab-separated file (see
// fake_itemlookup_main.cpp) on 127.0.0.1 until the object goes.
#include <QFile>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

class FakeItemLookupProcess
{
public:
    ~FakeItemLookupProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Writes `books` to `booksFile` and starts the service on it; "host:port" of the service, or
    // empty (with a test failure) when it did not start.
    QString start(const QString &booksFile, const QByteArray &books)
    {
        QFile f(booksFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(books) != books.size()) {
            ADD_FAILURE() << "cannot write " << booksFile.toStdString();
            return QString();
        }
        f.close();
        m_process.start(QStringLiteral(QUENDA_DIST_DIR "/../tests/fake-itemlookup"), {booksFile});
        if (!m_process.waitForReadyRead(30000)) {
            ADD_FAILURE() << "fake-itemlookup did not start";
            return QString();
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("port ")) {
            ADD_FAILURE() << "fake-itemlookup said: " << line.toStdString();
            return QString();
        }
        return QStringLiteral("127.0.0.1:") + QString::fromLatin1(line.mid(5));
    }

private:
    QProcess m_process;
};
