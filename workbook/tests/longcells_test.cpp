// Cell texts longer than Excel allows in a cell are cut to the limit when saved, and that is said once.
#include "workbook/sheetfilewriter.h"
#include "workbook/sheetreader.h"

#include "testsupport/independentreaders.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The limit is counted in QString units, which are UTF-16 code units, so a character outside the
// basic plane counts as two.
constexpr qsizetype Max = SheetFileWriter::MaxCellText;

TEST(LongCellTexts, AreCutToTheLimitOfACellInBothFormatsAndSaidOnce)
{
    // A surrogate pair across the limit is not split: its first half would be a broken character.
    const QString pair = QString::fromUcs4(U"\U0002000B");
    // Three cells are longer than Max: the 3 MB text, the one over and the pair across the limit.
    // That is why the notice below says 3, and the cell of exactly Max and the short text are kept
    // whole.
    const struct {
        const char *name;
        QString text;
        QString saved;
    } cells[] = {
        {"a 3 MB price text", QString(3 * 1024 * 1024, u'9'), QString(Max, u'9')},
        {"one over", QString(Max + 1, u'가'), QString(Max, u'가')},
        {"exactly the limit", QString(Max, u'x'), QString(Max, u'x')},
        {"pair across the limit", QString(Max - 1, u'a') + pair + u'z', QString(Max - 1, u'a')},
        {"short", QStringLiteral("짧은 글"), QStringLiteral("짧은 글")},
    };
    // The same table is saved and read back in each format, each into a fresh temporary folder.
    for (const char *extension : {"xls", "xlsx"}) {
        SCOPED_TRACE(extension);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.") + QLatin1String(extension));
        SheetTable table;
        table.rows.emplace_back();
        for (const auto &c : cells)
            table.rows[0].push_back({c.text, 0});
        QString error;
        QString notice;
        ASSERT_TRUE(SheetFileWriter::write(path, table, &error, SheetFileWriter::DefaultSheetName, &notice))
            << error.toStdString();
        EXPECT_EQ(notice, SheetFileWriter::cutNotice(3));
        QStringList read;
        SheetReader reader;
        // The table has a single row, which the callback keeps.
        ASSERT_TRUE(reader.readFile(path, [&](int, const QStringList &row) {
            read = row;
            return false;
        })) << reader.errorString().toStdString();
        ASSERT_EQ(read.size(), qsizetype(std::size(cells)));
        for (size_t i = 0; i < std::size(cells); ++i)
            EXPECT_EQ(read[qsizetype(i)], cells[i].saved) << cells[i].name;
        // What another program reads has the same lengths.
        const QJsonArray rows =
            IndependentReaders::sheetRows(IndependentReaders::dump(path), SheetFileWriter::DefaultSheetName);
        ASSERT_FALSE(rows.isEmpty());
        for (size_t i = 0; i < std::size(cells); ++i)
            EXPECT_EQ(rows[0].toArray()[qsizetype(i)].toArray()[1].toString().size(), cells[i].saved.size())
                << cells[i].name;
    }

    // A save with nothing to cut must clear the notice, so the notice starts with a stale value
    // that has to be gone afterwards.
    SheetTable fits;
    fits.rows.push_back({{QString(Max, u'x'), 0}});
    QTemporaryDir dir;
    QString error, notice = QStringLiteral("stale");
    ASSERT_TRUE(SheetFileWriter::write(dir.filePath(QStringLiteral("fits.xls")), fits, &error,
                                       SheetFileWriter::DefaultSheetName, &notice));
    EXPECT_TRUE(notice.isEmpty());
}

} // namespace
