// Inputs the fuzz targets (fuzz/) once broke the readers with, fed through the same entry points:
// each must end, with rows or with a message.
#include "workbook/biff/biffreader.h"
#include "workbook/xlsx/xlsxreader.h"
#include "workbook/xlsx/xlsxsheet.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Loads every file in one target's regression folder, which is found under QUENDA_SOURCE_DIR, so
// the inputs come from the source tree. A file that cannot be opened is left out.
QList<QByteArray> cases(const QString &target)
{
    QList<QByteArray> out;
    QDir dir(QStringLiteral(QUENDA_SOURCE_DIR "/fuzz/regressions/") + target);
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out.append(f.readAll());
    }
    return out;
}

// A row callback that takes every row and always returns true.
bool anyRow(int, const QStringList &) { return true; }

} // namespace

TEST(FuzzRegressions, XlsInputsEndCleanly)
{
    for (const QByteArray &input : cases(QStringLiteral("xls"))) {
        // An empty input has no first byte to choose an entry point, so it is skipped.
        if (input.isEmpty())
            continue;
        BiffReader reader;
        // The first byte chooses the entry point by its low bit, and the rest is the reader's
        // input. With an odd byte the bytes go to readWorkbookStream, and with an even one to
        // read.
        const QByteArray rest = input.mid(1);
        const bool ok =
            (input[0] & 1) ? reader.readWorkbookStream(rest, 0, {}, anyRow) : reader.read(rest, 0, {}, anyRow);
        // The read either succeeds or fails with a message.
        EXPECT_TRUE(ok || !reader.errorString().isEmpty());
    }
}

TEST(FuzzRegressions, XlsxInputsEndCleanly)
{
    for (const QByteArray &input : cases(QStringLiteral("xlsx"))) {
        if (input.isEmpty())
            continue;
        const QByteArray rest = input.mid(1);
        // An odd first byte sends one worksheet part straight to XlsxSheet, with a shared-string
        // table of one entry so string index 0 has a text. An even first byte sends a whole
        // package to XlsxReader.
        if (input[0] & 1) {
            XlsxReader::Workbook book;
            book.sharedStrings = {QStringLiteral("ISBN")};
            XlsxSheet sheet(book, 0);
            const bool ok = sheet.read(
                rest, [](int) {}, anyRow);
            EXPECT_TRUE(ok || !sheet.errorString().isEmpty());
        } else {
            XlsxReader reader;
            const bool ok = reader.read(rest, 0, {}, anyRow);
            EXPECT_TRUE(ok || !reader.errorString().isEmpty());
        }
    }
}
