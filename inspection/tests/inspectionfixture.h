#pragma once

#include "inspection/inspectionwindow.h"
#include "testsupport/fakeitemlookup.h"
#include "testsupport/qtprinters.h"
#include "testsupport/spinuntil.h"
#include "shell/ui/messages.h"
#include "shell/core/settings.h"
#include "testsupport/hosttools.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// An inspection window against the stand-in item-lookup service, its slips going to PDF files
// in a folder of its own, every message captured.
class InspectionWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("slips"));
        Settings settings = Settings::load(QStringLiteral("/nonexistent"));
        settings.set(Settings::Key::ApiHost, service.host());
        settings.set(Settings::Key::LookupTimeoutSeconds, QStringLiteral("2"));
        settings.set(Settings::Key::PdfFolder, slipFolder());
        Settings::setInstance(settings);
        window = std::make_unique<TfrmInspection>();
        window->resize(1100, 700);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        Settings::setInstance(Settings::load(QStringLiteral("/nonexistent")));
    }

    QString slipFolder() const { return dir.filePath(QStringLiteral("slips")); }
    QStringList slipFiles() const
    {
        return QDir(slipFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    QString slipText(int index) const
    {
        HostProcess p;
        p.start(hostProgram(QStringLiteral("pdftotext")),
                {hostPath(QDir(slipFolder()).filePath(slipFiles().value(index))), QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Writes the rows under the six titles into a workbook and imports it.
    int load(const QList<QStringList> &rows, const QString &name = QStringLiteral("list.xlsx"));
    void book(const QString &isbn13, const QString &title, const QString &author = QStringLiteral("저자"),
              const QString &publisher = QStringLiteral("출판사"))
    {
        service.addBook({isbn13, title, author, publisher, QStringLiteral("Fri, 05 Oct 2007 00:00:00 GMT")});
    }
    void tick(const QStringList &fields)
    {
        for (const QString &f : fields)
            window->setFieldTicked(f, true);
    }
    // Types the text into the scan box and presses Enter, as a scanner does, and waits until the
    // service has answered.
    void scan(const QString &text)
    {
        window->scanBox()->setText(text);
        QTest::keyClick(window->scanBox(), Qt::Key_Return);
        settle();
    }
    // Runs the event loop until no lookup runs and no scan waits.
    void settle()
    {
        EXPECT_TRUE(spinUntil([this] { return !window->isLookupRunning() && window->waitingScans().isEmpty(); },
                              30000));
    }
    QList<int> markedRows() const;
    // The window's status line, empty while it is hidden.
    QString status() const
    {
        const auto *line = window->findChild<QLabel *>(QStringLiteral("statusLine"));
        return line && line->isVisible() ? line->text() : QString();
    }
    // What the scanner does: each key goes to whatever has the keyboard at that moment, through the
    // event loop (work the window has posted runs first).
    void scanIntoTheFocus(const QString &text)
    {
        typeIntoTheFocus(text);
        settle();
    }
    // The same without waiting for the service: the next scan may come while it answers.
    void typeIntoTheFocus(const QString &text)
    {
        const auto target = [this]() -> QWidget * {
            QCoreApplication::processEvents();
            return QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        };
        for (const QChar c : text)
            QTest::keyClick(target(), c.toLatin1());
        QTest::keyClick(target(), Qt::Key_Return);
    }

    FakeItemLookupService service;
    QTemporaryDir dir;
    MessageCapture messages;
    std::unique_ptr<TfrmInspection> window;
};
