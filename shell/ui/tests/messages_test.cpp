/*
 * Unit tests for the message helpers. A live MessageCapture collects every shown text and answers
 * file requests in turn from fileAnswers, giving an empty string once none is left. widenForTitle
 * sizes a box to its title, toQtFilter converts filter forms, runReported turns an escaping
 * exception into a shown message, and makerUrl keeps only http and https addresses.
 */
#include "shell/ui/errorreport.h"
#include "shell/core/makerurl.h"
#include "shell/ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"
#include <stdexcept>

namespace {

TEST(Messages, CaptureCollectsTextsAndAnswersFileRequests)
{
    MessageCapture capture;
    // One queued answer: the open request takes it, so the save request after it finds none and
    // gets an empty string.
    capture.fileAnswers << QStringLiteral("/tmp/a.xls");
    showMessage(QStringLiteral("엑셀다운로드 완료"));
    EXPECT_EQ(askOpenFileName(QStringLiteral("열기"), QStringLiteral("Excel|*.xls;*.xlsx")),
              QStringLiteral("/tmp/a.xls"));
    EXPECT_EQ(askSaveFileName(QStringLiteral("저장"), QStringLiteral("Excel|*.xlsx,*.xls")), QString())
        << "no answer left";
    EXPECT_EQ(capture.texts, QStringList{QStringLiteral("엑셀다운로드 완료")});
    // Both requests are recorded in call order, which puts the save request at index 1.
    ASSERT_EQ(capture.fileRequests.size(), 2);
    EXPECT_EQ(capture.fileRequests[1].kind, FileRequest::Kind::Save);
}

TEST(Messages, AShortMessageBoxLeavesRoomForTheWholeTitle)
{
    const QString title = QStringLiteral("Quenda 1.0");
    QMessageBox box(QMessageBox::NoIcon, title, QStringLiteral("완료"), QMessageBox::Ok);
    widenForTitle(&box);
    // Shown and given an event pass so the box has its laid-out width before it is measured.
    box.show();
    QApplication::processEvents();
    // The title is measured in the box's own font made bold.
    QFont bold = box.font();
    bold.setBold(true);
    // The title's own width and room for the title bar's icon and buttons.
    EXPECT_GE(box.width(), QFontMetrics(bold).horizontalAdvance(title) + 120);
}

TEST(Messages, FilterFormsTurnIntoQtFilters)
{
    // In the "name|patterns" form both ';' and ',' separate patterns, and each pattern list
    // becomes space-separated inside parentheses.
    EXPECT_EQ(toQtFilter(QStringLiteral("Excel|*.xls;*.xlsx")), QStringLiteral("Excel (*.xls *.xlsx)"));
    EXPECT_EQ(toQtFilter(QStringLiteral("Excel|*.xlsx,*.xls")), QStringLiteral("Excel (*.xlsx *.xls)"));
    // Further name|patterns pairs become filters of their own, joined by ";;".
    EXPECT_EQ(toQtFilter(QStringLiteral("MARC|*.mrc|All|*.*")), QStringLiteral("MARC (*.mrc);;All (*.*)"));
    // A filter already in Qt's form passes through unchanged.
    EXPECT_EQ(toQtFilter(QStringLiteral("Images (*.png)")), QStringLiteral("Images (*.png)"));
}

TEST(ErrorReport, AnEscapingErrorIsShownAndTheProgramGoesOn)
{
    MessageCapture capture;
    // runReported returns false when the callable throws and true when it returns, and the
    // exception's text is the one message shown.
    EXPECT_FALSE(runReported([] { throw std::runtime_error("디스크가 가득 찼습니다"); }));
    EXPECT_TRUE(runReported([] {}));
    EXPECT_EQ(capture.texts, QStringList{QStringLiteral("디스크가 가득 찼습니다")});
}

TEST(MakerUrl, OnlyHttpAddressesOnAConfiguredHost)
{
    // A bare host gains http, a trailing slash is dropped before the path is joined, and port and
    // path prefix stay; blank input and other schemes give an empty URL.
    const struct {
        const char *host;
        const char *expected;
    } cases[] = {
        {"maker.example", "http://maker.example/banner/index.php"},
        {"https://maker.example/", "https://maker.example/banner/index.php"},
        {"http://maker.example:8080/site", "http://maker.example:8080/site/banner/index.php"},
        {"", ""},
        {"   ", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
    };
    // The host is streamed with each failure so the failing case is named.
    for (const auto &c : cases)
        EXPECT_EQ(makerUrl(QString::fromUtf8(c.host), QStringLiteral("/banner/index.php")).toString(),
                  QString::fromUtf8(c.expected))
            << c.host;
}

} // namespace
