#include "kyobotextthread.h"

#include "bookstorepages.h"
#include "servicewrites.h"
#include "html/htmlserializer.h"
#include "net/pagecharset.h"
#include "net/pageloader.h"

#include <QMetaObject>
#include <QPointer>
#include <chrono>
#include <exception>
#include <stdexcept>

namespace {

// A page that is the page asked for, not the server's error page.
bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

} // namespace

// One call handed to the GUI thread, and how it ended.
struct TkyoboText_Thread::GuiCall {
    bool done = false;
    std::exception_ptr error;
};

TkyoboText_Thread::TkyoboText_Thread(SurveyHost *host, std::shared_ptr<SurveyControl> control, SiteProfile profile,
                                     QString bookstoreHost, QObject *parent)
    : QThread(parent), m_host(host), m_control(std::move(control)), m_profile(std::move(profile)),
      m_bookstoreHost(std::move(bookstoreHost))
{ }

std::shared_ptr<TkyoboText_Thread::GuiCall> TkyoboText_Thread::handOff(const std::function<void(const Finish &)> &start)
{
    if (!m_control->proceed())
        return nullptr;
    auto state = std::make_shared<GuiCall>();
    std::shared_ptr<SurveyControl> control = m_control;
    // A stop on the GUI thread comes before this call runs or after it; a stopped job's call does
    // nothing, so a stopped worker changes nothing more. The window does not wait for a stopped
    // worker: the host is reached only while the job has not been stopped.
    SurveyHost *host = m_host;
    const bool handed = m_control->unlessStopped([&] {
        QMetaObject::invokeMethod(
            host->context(),
            [state, control, start] {
                if (control->isStopped())
                    return;
                const Finish finish = [state, control] { control->wake([&] { state->done = true; }); };
                try {
                    start(finish);
                } catch (...) {
                    const std::exception_ptr error = std::current_exception();
                    control->wake([&] {
                        state->error = error;
                        state->done = true;
                    });
                }
            },
            Qt::QueuedConnection);
    });
    return handed ? state : nullptr;
}

bool TkyoboText_Thread::await(const std::shared_ptr<GuiCall> &call)
{
    // Also a page that arrives while the job is paused is taken only on resume.
    if (!call || !m_control->waitUntil([&] { return call->done; }))
        return false;
    if (call->error)
        std::rethrow_exception(call->error);
    return true;
}

bool TkyoboText_Thread::handOver(const std::function<void(const Finish &)> &start)
{
    return await(handOff(start));
}

bool TkyoboText_Thread::onGui(const std::function<void()> &call)
{
    return handOver([call](const Finish &finish) {
        call();
        finish();
    });
}

namespace {

// A row's cells as the survey reads them; on the GUI thread.
template<typename Row>
void readRowOf(SurveyHost *host, int row, Row *out)
{
    out->checked = host->isChecked(row);
    if (!out->checked)
        return;
    out->isbn = BookstorePages::trimmed(host->cell(row, BookstorePages::ColIsbn));
    out->title = BookstorePages::trimmed(host->cell(row, BookstorePages::ColTitle));
    out->author = BookstorePages::trimmed(host->cell(row, BookstorePages::ColAuthor));
    out->publisher = BookstorePages::trimmed(host->cell(row, BookstorePages::ColPublisher));
}

} // namespace

bool TkyoboText_Thread::readRow(int row, Row *out)
{
    SurveyHost *host = m_host;
    return onGui([host, row, out] { readRowOf(host, row, out); });
}

std::optional<TkyoboText_Thread::PageRequest> TkyoboText_Thread::requestPage(const QString &url,
                                                                            std::function<void()> onArrival)
{
    SurveyHost *host = m_host;
    PageRequest request;
    request.url = url;
    // Shared: a stopped worker no longer waits, and the answer may still come.
    auto answer = std::make_shared<PageReply>();
    request.reply = answer;
    request.call = handOff([host, url, answer, onArrival](const Finish &finish) {
        host->loadPage(url, [answer, finish, onArrival](const PageReply &r) {
            *answer = r;
            if (onArrival)
                onArrival();
            finish();
        });
    });
    if (!request.call)
        return std::nullopt;
    return request;
}

std::function<void()> TkyoboText_Thread::lookAheadOnArrival(int row, std::shared_ptr<AheadOnArrival> out)
{
    SurveyHost *host = m_host;
    std::shared_ptr<SurveyControl> control = m_control;
    const int rowCount = m_rowCount;
    const SiteProfile profile = m_profile;
    const QString bookstoreHost = m_bookstoreHost;
    return [host, control, row, rowCount, profile, bookstoreHost, out] {
        // A paused job asks for nothing more until it is resumed, a stopped one never again (nor
        // does it reach the host): the worker looks ahead itself after the pause.
        if (control->state() != SurveyControl::State::Running)
            return;
        try {
            for (int next = row + 1; next < rowCount; ++next) {
                Row r;
                readRowOf(host, next, &r);
                if (!r.checked)
                    continue;
                const QString url =
                    BookstorePages::searchUrl(profile, bookstoreHost, r.isbn, r.title, r.author, r.publisher);
                PageRequest search;
                search.url = url;
                auto answer = std::make_shared<PageReply>();
                auto call = std::make_shared<GuiCall>();
                search.reply = answer;
                search.call = call;
                host->loadPage(url, [answer, call, control](const PageReply &reply) {
                    if (control->isStopped())
                        return;
                    control->wake([&] {
                        *answer = reply;
                        call->done = true;
                    });
                });
                out->ahead = Ahead{next, r, std::move(search)};
                break;
            }
            out->done = true;
        } catch (...) {
            // The worker's own look-ahead meets the failure again and reports it.
            out->ahead.reset();
        }
    };
}

bool TkyoboText_Thread::readPage(const PageRequest &request, Page *page)
{
    if (!await(request.call))
        return false;
    const PageReply &reply = *request.reply;
    const QString &url = request.url;
    if (!reply.ok)
        throw std::runtime_error(("page " + url + ": " + reply.error).toStdString());
    page->status = reply.status;
    page->url = reply.url;
    // The page's time limit holds for reading it too: a page that cannot be parsed within it fails
    // the row as a late page does, and a stop gives the parse up at once.
    HtmlSerializer::Limits limits;
    limits.deadline = std::chrono::steady_clock::now() +
        std::chrono::milliseconds(reply.timeoutMs > 0 ? reply.timeoutMs : PageLoader::DefaultTimeoutMs);
    std::shared_ptr<SurveyControl> control = m_control;
    limits.stopped = [control] { return control->isStopped(); };
    // UTF-8 pages go to the parser as they came; others are decoded first.
    const QByteArray encoding = PageCharset::encodingName(reply.body, reply.contentType);
    HtmlSerializer::Outcome outcome;
    if (encoding == "UTF-8") {
        std::string_view body(reply.body.constData(), size_t(reply.body.size()));
        if (body.starts_with("\xEF\xBB\xBF"))
            body.remove_prefix(3);
        outcome = HtmlSerializer::outerHtmlUtf8(body, page->text, limits);
    } else {
        const QByteArray utf8 = PageCharset::decodeIn(reply.body, encoding).toUtf8();
        outcome = HtmlSerializer::outerHtmlUtf8(std::string_view(utf8.constData(), size_t(utf8.size())), page->text,
                                                limits);
    }
    if (outcome == HtmlSerializer::Outcome::Stopped)
        return false;
    if (outcome != HtmlSerializer::Outcome::Done)
        throw std::runtime_error(("page " + url + ": " + HtmlSerializer::outcomeText(outcome)).toStdString());
    return true;
}

bool TkyoboText_Thread::askService(const QString &asked, bool byTitle, LookupResult *result)
{
    SurveyHost *host = m_host;
    auto answer = std::make_shared<LookupResult>();
    if (!handOver([host, asked, byTitle, answer](const Finish &finish) {
            host->askService(asked, byTitle, [answer, finish](const LookupResult &r) {
                *answer = r;
                finish();
            });
        }))
        return false;
    *result = *answer;
    return true;
}

bool TkyoboText_Thread::bookstoreWrites(int row, const Row &r, std::optional<PageRequest> search, RowWrites *writes)
{
    Page &page = m_searchPage;
    if (!search)
        search = requestPage(searchUrlOf(r));
    if (!search || !readPage(*search, &page))
        return false;
    if (!isSuccessStatus(page.status))
        throw std::runtime_error(QStringLiteral("search page answered %1").arg(page.status).toStdString());
    const BookstorePages::SearchResult hit = BookstorePages::readSearchPage(
        m_profile, QByteArrayView(page.text.data(), qsizetype(page.text.size())), page.url, m_bookstoreHost);
    *writes = BookstorePages::noResultWrites();
    if (hit.kind != BookstorePages::SearchResult::Hit)
        return lookAhead(row);
    // The next row's search page is asked for as soon as this row's last page is here, and comes
    // while this one is read.
    auto ahead = std::make_shared<AheadOnArrival>();
    const std::optional<PageRequest> detailRequest = requestPage(hit.detailLink, lookAheadOnArrival(row, ahead));
    if (!detailRequest || !await(detailRequest->call))
        return false;
    if (ahead->done)
        m_ahead = std::move(ahead->ahead);
    else if (!lookAhead(row))
        return false;
    Page &detail = m_detailPage;
    if (!readPage(*detailRequest, &detail))
        return false;
    // A detail page the bookstore no longer has is no hit for this row.
    if (isSuccessStatus(detail.status))
        *writes = BookstorePages::ParseDetailPage(m_profile,
                                                  QByteArrayView(detail.text.data(), qsizetype(detail.text.size())),
                                                  hit.detailLink, r.isbn.isEmpty());
    return true;
}

QString TkyoboText_Thread::searchUrlOf(const Row &r) const
{
    return BookstorePages::searchUrl(m_profile, m_bookstoreHost, r.isbn, r.title, r.author, r.publisher);
}

bool TkyoboText_Thread::lookAhead(int row)
{
    for (int next = row + 1; next < m_rowCount; ++next) {
        Row r;
        if (!readRow(next, &r))
            return false;
        if (!r.checked)
            continue;
        std::optional<PageRequest> search = requestPage(searchUrlOf(r));
        if (!search)
            return false;
        m_ahead = Ahead{next, r, std::move(*search)};
        return true;
    }
    return true;
}

bool TkyoboText_Thread::serviceWrites(const Row &r, RowWrites *writes)
{
    const bool byTitle = r.isbn.isEmpty();
    if (byTitle && r.title.isEmpty()) {
        // Nothing to ask by.
        *writes = BookstorePages::noResultWrites();
        return true;
    }
    LookupResult result;
    if (!askService(byTitle ? r.title : r.isbn, byTitle, &result))
        return false;
    if (!result.found() && !ServiceWrites::isUnknownBook(result))
        throw std::runtime_error(ServiceWrites::failureText(result, byTitle).toStdString());
    *writes = byTitle ? ServiceWrites::forTitle(result, r.title, r.publisher) : ServiceWrites::forIsbn(result);
    return true;
}

bool TkyoboText_Thread::surveyRow(int row)
{
    Row r;
    std::optional<PageRequest> search;
    if (m_ahead && m_ahead->row == row) {
        // Read, and its search page asked for, while the row before was at work.
        r = m_ahead->r;
        search = std::move(m_ahead->search);
        m_ahead.reset();
    } else if (!readRow(row, &r)) {
        return false;
    }
    if (!r.checked)
        return true;
    SurveyHost *host = m_host;
    RowWrites writes;
    if (!(m_source == Source::BookService ? serviceWrites(r, &writes) : bookstoreWrites(row, r, search, &writes)))
        return false;
    if (!onGui([host, row, writes] { host->write(row, writes); }))
        return false;
    if (!onGui([host, row] { host->setProgress(row); }))
        return false;
    QThread::msleep(1);
    return true;
}

void TkyoboText_Thread::Execute()
{
    SurveyHost *host = m_host;
    try {
        int rows = 0;
        if (!onGui([host, &rows] { rows = host->rowCount(); }))
            return;
        m_rowCount = rows;
        m_ahead.reset();
        for (int row = 1; row < rows; ++row)
            if (!surveyRow(row))
                return;
        onGui([host] { host->finishJob(completedText(), false); });
    } catch (const std::exception &e) {
        m_failure = QString::fromUtf8(e.what());
        try {
            onGui([host] { host->finishJob(failedText(), true); });
        } catch (...) { }
    } catch (...) {
        m_failure = QStringLiteral("unknown failure");
        try {
            onGui([host] { host->finishJob(failedText(), true); });
        } catch (...) { }
    }
}
