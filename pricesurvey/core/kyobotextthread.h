#pragma once

#include "siteprofile.h"
#include "surveycontrol.h"
#include "surveyhost.h"

#include <QThread>
#include <memory>
#include <optional>
#include <string>

// The bookstore search worker: one pass over the survey grid on a thread of its own. For every
// checked row it searches the bookstore (by ISBN, else by title, author and publisher), opens the
// first hit's detail page and writes the price, ISBN-13, sale status, result mark and detail link
// back into the row. Every grid access, page load, progress step and the end of the job is done
// by the host on the GUI thread and finished before the worker goes on; the page text (charset,
// HTML parse, serialisation, slices) is worked out here. Pause, resume and stop come through the
// control and take effect before the next grid access or page request, also during a page wait.
class TkyoboText_Thread : public QThread
{
    Q_OBJECT
public:
    // Where the prices come from: the bookstore's pages, or the book-information service (by
    // ISBN; a row without one by its title and publisher).
    enum class Source { Bookstore, BookService };

    TkyoboText_Thread(SurveyHost *host, std::shared_ptr<SurveyControl> control, SiteProfile profile,
                      QString bookstoreHost, QObject *parent = nullptr);

    static QString completedText() { return QStringLiteral("정가조사 작업완료!!"); }
    static QString failedText() { return QStringLiteral("에러-작업중지됨!!"); }

    // Before start(): the bookstore unless told otherwise.
    void setSource(Source source) { m_source = source; }

    // The pass itself; run() calls it on the worker's thread.
    void Execute();
    // Why the last pass failed; empty after a completed or stopped one. Read after the thread ended.
    QString failureReason() const { return m_failure; }

protected:
    void run() override { Execute(); }

private:
    struct Row {
        bool checked = false;
        QString isbn, title, author, publisher;
    };
    struct Page {
        std::string text; // serialised, UTF-8
        QUrl url;
        int status = 0;
    };
    // Each returns false when the job was stopped meanwhile; failures throw.
    bool readRow(int row, Row *out);
    struct GuiCall;
    // A page asked for and not yet read.
    struct PageRequest {
        QString url;
        std::shared_ptr<GuiCall> call;
        std::shared_ptr<PageReply> reply;
    };
    // The row after the one at work: read, and its search page asked for.
    struct Ahead {
        int row = 0;
        Row r;
        PageRequest search;
    };

    // The look-ahead done on the GUI thread the moment a row's detail page arrives, so the next
    // search page goes out without waiting for this thread; left undone (`done` false) while the
    // job is paused or stopped, and then done here as before.
    struct AheadOnArrival {
        bool done = false;
        std::optional<Ahead> ahead; // none when no checked row follows
    };

    // Asks for a page without waiting for it (none when the job was stopped); readPage() waits for
    // it and reads it. `onArrival` runs on the GUI thread when the page has come, before it is
    // handed over.
    std::optional<PageRequest> requestPage(const QString &url, std::function<void()> onArrival = {});
    bool readPage(const PageRequest &request, Page *page);
    bool askService(const QString &asked, bool byTitle, LookupResult *result);
    bool onGui(const std::function<void()> &call);
    // Runs `start` on the GUI thread and waits until it calls its Finish (then or later). What the
    // call brings back it stores before it calls Finish, into memory it shares with the worker.
    using Finish = std::function<void()>;
    bool handOver(const std::function<void(const Finish &)> &start);
    // The two halves of handOver: hands the call over (none when the job was stopped), and waits
    // for its end (false when the job was stopped meanwhile; the call's failure is thrown).
    std::shared_ptr<GuiCall> handOff(const std::function<void(const Finish &)> &start);
    bool await(const std::shared_ptr<GuiCall> &call);
    bool surveyRow(int row);
    // The cells of a row, from the bookstore or from the service; false when stopped meanwhile.
    // `search` is the row's search page when it was asked for ahead.
    bool bookstoreWrites(int row, const Row &r, std::optional<PageRequest> search, RowWrites *writes);
    bool serviceWrites(const Row &row, RowWrites *writes);
    QString searchUrlOf(const Row &r) const;
    // Reads the next checked row after `row` and asks for its search page; false when stopped.
    bool lookAhead(int row);
    // The same on the GUI thread, into `out`, while the job runs.
    std::function<void()> lookAheadOnArrival(int row, std::shared_ptr<AheadOnArrival> out);

    SurveyHost *m_host;
    std::shared_ptr<SurveyControl> m_control;
    SiteProfile m_profile;
    QString m_bookstoreHost;
    Source m_source = Source::Bookstore;
    QString m_failure;
    int m_rowCount = 0;
    std::optional<Ahead> m_ahead;
    // The two pages of the row at hand, kept so their memory serves the next row too.
    Page m_searchPage;
    Page m_detailPage;
};
