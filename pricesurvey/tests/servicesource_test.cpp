// "조사처" in the price survey window: the book-information service as the source of list prices.
#include "testsupport/fakeitemlookup.h"
#include "testsupport/qtprinters.h"
#include "testsupport/spinuntil.h"

#include "pricesurvey/priceinvestwindow.h"
#include "pricesurvey/core/bookstorepages.h"
#include "shell/core/settings.h"
#include "worklists/worklistgrid.h"
#include "worklists/worklistmodel.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include "shell/ui/theme.h"
#include <QAbstractItemView>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace BookstorePages;
using namespace Qt::StringLiterals;

namespace {

using Service = FakeItemLookupService;

// The service's host and key (none when empty) for one test; no bookstore answers.
struct ServiceSettings {
    // The copy is taken when the member is initialised, before the constructor changes anything.
    // The destructor puts it back, so later tests see the earlier settings even when an ASSERT
    // leaves a test early.
    Settings saved = Settings::instance();
    ServiceSettings(const Service &service, const QString &key)
    {
        Settings s = saved;
        s.set(Settings::Key::ApiHost, service.host());
        s.set(Settings::Key::ApiKey, key);
        s.set(Settings::Key::BookstoreHost, u"127.0.0.1:1"_s);
        Settings::setInstance(s);
    }
    ~ServiceSettings() { Settings::setInstance(saved); }
};

// True only when the source box's model is a QStandardItemModel and its second entry, the service,
// is enabled. Any other model gives false.
bool serviceChoosable(const TfrmPriceInvest &w)
{
    const auto *items = qobject_cast<const QStandardItemModel *>(w.sourceBox()->model());
    return items && items->item(1)->isEnabled();
}

// With an empty key the service entry is shown but disabled, and the bookstore is selected. The
// test expects both to follow the key each time the window is shown again.
TEST(PriceInvestWindowSource, TheServiceIsChoosableOnlyWithAKey)
{
    Service service;
    ServiceSettings settings(service, QString());
    TfrmPriceInvest w;
    w.show();
    ASSERT_EQ(w.sourceBox()->count(), 2);
    EXPECT_EQ(w.sourceBox()->itemText(0), u"서점"_s);
    EXPECT_EQ(w.sourceBox()->itemText(1), u"도서정보 API"_s);
    EXPECT_EQ(w.sourceBox()->currentText(), u"서점"_s);
    EXPECT_FALSE(serviceChoosable(w));

    // The key changes while the window is open. Only after hide and show is the service expected
    // to become choosable.
    Settings keyed = Settings::instance();
    keyed.set(Settings::Key::ApiKey, u"k"_s);
    Settings::setInstance(keyed);
    w.hide();
    w.show();
    EXPECT_TRUE(serviceChoosable(w));
    // Selecting the service here is what lets the next step show that losing the key falls back to
    // the bookstore.
    w.sourceBox()->setCurrentIndex(1);

    // A key taken away meanwhile: the bookstore again.
    keyed.set(Settings::Key::ApiKey, QString());
    Settings::setInstance(keyed);
    w.hide();
    w.show();
    EXPECT_FALSE(serviceChoosable(w));
    EXPECT_EQ(w.sourceBox()->currentText(), u"서점"_s);
}

// One survey covers three cases: a known ISBN, an ISBN with no reply, and a row with only a title
// and publisher that is found by search.
TEST(PriceInvestWindowSource, ASurveyByTheServiceWritesItsPricesAndStates)
{
    Service service;
    ServiceSettings settings(service, u"windowkey"_s);
    // The sale carries a list price and a stock status. An empty status is what the first row
    // expects to see as 판매중.
    const auto sale = [](const QString &price, const QString &stock) {
        Service::Sale s;
        s.priceStandard = price;
        s.stockStatus = stock;
        return s;
    };
    const Service::Book vegetarian{u"9788936433598"_s, u"채식주의자"_s, u"한강"_s, u"창비"_s, u"2007-10-30"_s};
    const Service::Book sword{u"9788954608640"_s, u"칼의 노래"_s, u"김훈"_s, u"문학동네"_s, u"2012-01-02"_s};
    // The first book answers only a lookup by ISBN, and the second only a search by title. No
    // reply is set for the second row's ISBN, which gives its NoResult.
    service.setReply(vegetarian.isbn13, Service::found(vegetarian, sale(u"12000"_s, QString())));
    service.setSearchReply(sword.title, Service::searchResults({{sword, sale(u"14000"_s, u"품절"_s)}}));

    TfrmPriceInvest w;
    w.resize(1400, 800);
    w.show();
    QList<QUrl> opened;
    w.setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    WorkListModel *m = w.grid()->model();
    const QList<QStringList> rows = {
        {vegetarian.isbn13, QString(), QString()},
        {u"9790000000000"_s, QString(), QString()},
        {QString(), sword.title, sword.publisher},
    };
    for (const QStringList &r : rows) {
        // Each row has 12 empty cells, with only the ISBN, title and publisher columns filled.
        // Every row is added checked.
        QStringList cells(12);
        cells[ColIsbn] = r[0];
        cells[ColTitle] = r[1];
        cells[ColPublisher] = r[2];
        m->setChecked(m->addRow(cells), true);
    }
    w.sourceBox()->setCurrentIndex(1);
    w.btnStartClick();
    // This is checked right after the start, while the job is still running.
    EXPECT_FALSE(w.sourceBox()->isEnabled()) << "the source stays as it is during a job";
    // The wait lasts up to 30000 ms for the Idle state. On a timeout the ASSERT ends the test, so
    // no checks run against a half-finished grid.
    ASSERT_TRUE(spinUntil([&] { return w.state() == TfrmPriceInvest::State::Idle; }, 30000));
    EXPECT_EQ(w.statusLabel()->text(), u"정가조사 작업완료!!"_s);
    EXPECT_TRUE(w.sourceBox()->isEnabled());

    // Grid rows here are numbered from 1. The reply's "12000" is expected with a thousands
    // separator, as "12,000".
    EXPECT_EQ(w.grid()->cell(1, ColPrice), u"12,000"_s);
    EXPECT_EQ(w.grid()->cell(1, ColStatus), u"판매중"_s);
    EXPECT_EQ(w.grid()->cell(1, ColResult), u"OK"_s);
    EXPECT_EQ(w.grid()->cell(2, ColPrice), QString());
    EXPECT_EQ(w.grid()->cell(2, ColResult), u"NoResult"_s);
    // The third row had no ISBN; the search result fills it in.
    EXPECT_EQ(w.grid()->cell(3, ColIsbn), sword.isbn13);
    EXPECT_EQ(w.grid()->cell(3, ColPrice), u"14,000"_s);
    EXPECT_EQ(w.grid()->cell(3, ColStatus), u"품절"_s);
    EXPECT_EQ(w.grid()->cell(3, ColResult), u"OK"_s);
    // Three requests means one per row: two ISBN lookups and one title search.
    EXPECT_EQ(service.requests().size(), 3);

    // "VIEW" opens a page on the service's host (the reply's links lead to www.aladin.co.kr, the
    // service's own host in use); a link anywhere else, here the stand-in's, is not opened.
    EXPECT_TRUE(w.grid()->cell(1, ColLink).startsWith(u"http://www.aladin.co.kr/shop/"_s));
    // The row's link points at a host other than the service's, so nothing is opened.
    w.AdvColumnGrid1ButtonClick(1, ColView);
    EXPECT_TRUE(opened.isEmpty());
    // A link with the same path on the service's own host is opened exactly once.
    const QString onService = u"http://%1/shop/wproduct.aspx?ItemId=1"_s.arg(service.host());
    m->setCell(1, ColLink, onService);
    w.AdvColumnGrid1ButtonClick(1, ColView);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(onService)});
}

// Under the program's theme, a choice that cannot be made looks it: "도서정보 API" without a key
// is drawn paler than "서점", and the 조사처 box, while a survey runs, paler than when it is idle.
TEST(PriceInvestWindowSource, DisabledChoicesLookDisabledUnderTheTheme)
{
    // The theme applies to the whole application. Restore clears the stylesheet when the test's
    // scope ends, even on an early ASSERT return.
    Theme::apply(Theme::kLavenderClassico);
    struct Restore {
        ~Restore() { qApp->setStyleSheet(QString()); }
    } restore;
    Service service;
    ServiceSettings settings(service, QString());
    TfrmPriceInvest w;
    w.resize(1200, 700);
    w.show();
    ASSERT_FALSE(serviceChoosable(w));
    // The darkest pixel of a picture, as the sum of its three channels: its text's ink.
    const auto ink = [](const QImage &image) {
        // The start value is 765, pure white, so any pixel can only lower it.
        int darkest = 3 * 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                darkest = std::min(darkest, c.red() + c.green() + c.blue());
            }
        return darkest;
    };

    QComboBox *box = w.sourceBox();
    box->showPopup();
    QAbstractItemView *popup = box->view();
    // The popup is waited on until it is exposed and its events are processed, so grab() sees
    // painted items.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    QCoreApplication::processEvents();
    const auto item = [&](int row) {
        QRect r = popup->visualRect(popup->model()->index(row, 0));
        // Only the left part of each row, at most 120 px, is grabbed, where the text begins.
        r.setWidth(std::min(r.width(), 120));
        return popup->viewport()->grab(r).toImage();
    };
    // The margin is in summed channel units. For example, inks of 100 and 260 pass, but 100 and
    // 240 do not.
    EXPECT_GT(ink(item(1)), ink(item(0)) + 150) << "도서정보 API drawn paler than 서점";
    box->hidePopup();

    const auto boxText = [&] {
        QCoreApplication::processEvents();
        const QImage image = box->grab().toImage();
        // A 4 px border is cropped on every side, keeping the frame out of the picture. At most 40
        // px from the left are kept, where the current text is drawn.
        return ink(image.copy(4, 4, std::min(40, image.width() - 8), image.height() - 8));
    };
    const int idle = boxText();
    box->setEnabled(false); // as while a survey runs
    EXPECT_GT(boxText(), idle + 150) << "the 조사처 box drawn paler while a survey runs";
}

} // namespace
