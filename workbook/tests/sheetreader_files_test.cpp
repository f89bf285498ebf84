// Every workbook of the shared test data, made by Excel, LibreOffice and others, read by our
// reader and by xlrd/openpyxl: the same cell texts, or a clear refusal for the damaged ones.
#include "referencereader.h"
#include "testsupport/testdata.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QString testFile(const QString &name) { return testData(QStringLiteral("xls/")) + name; }

} // namespace

TEST(SheetReaderRealFiles, EveryWorkbookReadsLikeTheIndependentReaders)
{
    QUENDA_REQUIRE_TESTDATA();
    // Files we refuse with a reason, though an independent reader may manage them.
    const QHash<QString, QString> refused = {
        {QStringLiteral("sheetjs_password_2002_40_xor.xls"), QStringLiteral("암호")},
        {QStringLiteral("xlrd_corrupted_error.xls"), QStringLiteral("손상")},
        {QStringLiteral("poi_testEXCEL_95_biff5.xls"), QStringLiteral("Excel 5.0/95")},
    };
    const QStringList files = QDir(testData(QStringLiteral("xls"))).entryList(QDir::Files);
    ASSERT_GE(files.size(), 20);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const SheetRows ours = ourRows(testFile(name));
        if (refused.contains(name)) {
            EXPECT_TRUE(ours.error.contains(refused.value(name))) << ours.error.toStdString();
            EXPECT_TRUE(ours.rows.isEmpty());
            continue;
        }
        ASSERT_TRUE(ours.error.isEmpty()) << ours.error.toStdString();
        const SheetRows theirs = referenceRows(testFile(name));
        ASSERT_TRUE(theirs.error.isEmpty()) << theirs.error.toStdString();
        EXPECT_EQ(compareRows(ours, theirs).toStdString(), "");
    }
}
