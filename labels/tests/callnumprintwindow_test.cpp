/*
 * Tests how TfrmCallNumPrint loads MARC files into its grid. The fixture writes bytes into a
 * temporary directory and loads them with loadMarcFile. It then reads the grid back one column at
 * a time, and MessageCapture collects every message the window shows. The cases cover code pages,
 * UTF-8 with and without a byte order mark, and UTF-16 in either byte order. They also cover
 * filler between records, damaged lengths, empty and non-MARC input, and a reload replacing the
 * list. Further cases cover per-copy rows and the label data they feed, and a large file that
 * arrives in batches.
 */
#include "worklists/busypanel.h"
#include "labels/engine/labeldataset.h"
#include "labels/callnumprintwindow.h"
#include "marcbuilder.h"
#include "labels/callnumlist/marcworklistfile.h"
#include "shell/ui/messages.h"
#include "worklists/worklistgrid.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "testsupport/qtprinters.h"
#include "testsupport/testdata.h"

namespace {

using namespace testmarc;

class LabelWindowTest : public ::testing::Test
{
protected:
    // Writes data under name in the temporary directory and returns its path even if the open
    // failed, since EXPECT_TRUE only records the failure. Opening WriteOnly truncates, so writing
    // the default name again replaces the earlier file.
    QString write(const QByteArray &data, const QString &name = QStringLiteral("books.mrc"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
    // Starts at row 1 because row 0 holds the column headers (GridLayout reads a header from
    // cell(0, 11)). The result therefore has one entry per loaded row.
    QStringList column(int c) const
    {
        QStringList values;
        for (int r = 1; r < window.grid()->rowCount(); ++r)
            values << window.grid()->cell(r, c);
        return values;
    }
    // Appends between after every record, including the last; with the default empty separator the
    // records are simply concatenated.
    static QByteArray join(const QList<QByteArray> &records, const QByteArray &between = {})
    {
        QByteArray out;
        for (const QByteArray &r : records)
            out += r + between;
        return out;
    }
    // Encodes the three shared test books in the given code page, in threeBooks() order.
    static QList<QByteArray> books(CodePage cp)
    {
        QList<QByteArray> out;
        for (const auto &fields : threeBooks())
            out << bytesRecord(fields, cp);
        return out;
    }
    // These are the checks every plain load shares. The third book has only a title and publisher,
    // so its other cells are empty. The count label reads "총 3 건 " with a trailing space, and a
    // fresh load leaves no row ticked.
    void expectThreeBooks()
    {
        EXPECT_EQ(window.marcCountLabel()->text(), QStringLiteral("총 3 건 "));
        EXPECT_EQ(column(TfrmCallNumPrint::ColNo), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColIsbn), (QStringList{"9788936433598", "8936433592", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColTitle), (QStringList{"아몬드", "한국사 편지", "韓國漢字語辭典"}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColAuthor), (QStringList{"손원평 지음", "박은봉", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColPublisher), (QStringList{"창비", "책과함께어린이", "檀國大學校出版部"}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColLocation), (QStringList{"아동", "참고", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColClass), (QStringList{"813.8", "911.05", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColAuthorMark), (QStringList{"김64ㅇ", "한16ㅎ", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColVolume), (QStringList{"1", "", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColCopy), (QStringList{"2", "1", ""})) << "first copy of a two-copy 049";
        EXPECT_EQ(column(TfrmCallNumPrint::ColRegNo), (QStringList{"EM0000012345", "EM0000012346", ""}));
        EXPECT_EQ(window.grid()->model()->checkedCount(), 0);
    }

    // Declared before window so the directory exists for the whole test and is removed only after
    // the window is destroyed.
    QTemporaryDir dir;
    MessageCapture messages;
    TfrmCallNumPrint window;
};

TEST_F(LabelWindowTest, CodePageFileWithTheBoxUnticked)
{
    // CP949 bytes load with the UTF-8 box unticked, and a clean load shows no message and keeps
    // the notice panel hidden.
    ASSERT_TRUE(window.loadMarcFile(write(join(books(CodePage(949))))));
    expectThreeBooks();
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_FALSE(window.noticePanel()->isVisible());
}

TEST_F(LabelWindowTest, Utf8FileWithTheBoxTickedAndItsByteOrderMarkSkipped)
{
    window.utf8Box()->setChecked(true);
    ASSERT_TRUE(window.loadMarcFile(write(join(books(CodePage::utf8())))));
    expectThreeBooks();
    // The same UTF-8 data prefixed with EF BB BF must give identical rows, so the byte order mark
    // is not read as part of the first leader.
    ASSERT_TRUE(window.loadMarcFile(write("\xEF\xBB\xBF" + join(books(CodePage::utf8())))));
    expectThreeBooks();
}

TEST_F(LabelWindowTest, Utf16FilesInEitherByteOrderWhateverTheBoxSays)
{
    QString text;
    for (const auto &fields : threeBooks())
        text += wideRecord(fields);
    // The box is unticked for little-endian and ticked for big-endian, so each byte order is read
    // correctly under the opposite box state.
    for (bool little : {true, false}) {
        window.utf8Box()->setChecked(!little);
        ASSERT_TRUE(window.loadMarcFile(write(utf16(text, little))));
        expectThreeBooks();
    }
}

TEST_F(LabelWindowTest, LineBreaksAndFillerBetweenRecordsAreSkipped)
{
    const QList<QByteArray> records = books(CodePage(949));
    // CRLF, a blank line, and a trailing CRLF followed by a 0x1A byte surround the records; none
    // of these may become a row or a damage message.
    ASSERT_TRUE(window.loadMarcFile(write(records[0] + "\r\n" + records[1] + "\n\n" + records[2] + "\r\n\x1A")));
    expectThreeBooks();
}

TEST_F(LabelWindowTest, DamagedDataKeepsTheRecordsBeforeItAndSaysSo)
{
    const QList<QByteArray> records = books(CodePage(949));
    // Replaces the five-digit length at the start of record 1 with its real size minus ten,
    // zero-padded. For example, a 300-byte record becomes "00290". The record still loads, but its
    // last ten bytes then stand where the next record should start.
    const QByteArray shortened = QByteArray::number(records[1].size() - 10).rightJustified(5, '0') + records[1].mid(5);
    // Each case names how many records must survive before the damage. The first five cases break
    // record 1's length or put text before it, so only record 0 is kept.
    const struct {
        QByteArray data;
        int loaded;
        const char *why;
    } cases[] = {
        {records[0] + "00000" + records[1].mid(5) + records[2], 1, "a zero length would stand still"},
        {records[0] + "00010" + records[1].mid(5) + records[2], 1, "shorter than a leader"},
        {records[0] + "99999" + records[1].mid(5) + records[2], 1, "past the end of the file"},
        {records[0] + "12a45" + records[1].mid(5) + records[2], 1, "a length that is no number"},
        {records[0] + "\r\n--- cut here ---\r\n" + records[1] + records[2], 1, "stray text between records"},
        {records[0] + shortened + records[2], 2, "a length too short for its record"},
        {join(records) + "\x1D", 3, "a stray byte at the end"},
    };
    for (const auto &c : cases) {
        // Cleared per case so the size check below counts only this load's message.
        messages.texts.clear();
        ASSERT_TRUE(window.loadMarcFile(write(c.data))) << c.why;
        // rowCount includes the header row, hence the extra one.
        EXPECT_EQ(window.grid()->rowCount(), c.loaded + 1) << c.why;
        EXPECT_EQ(window.marcCountLabel()->text(), QStringLiteral("총 %1 건 ").arg(c.loaded)) << c.why;
        ASSERT_EQ(messages.texts.size(), 1) << c.why;
        // Both placeholders take the same count, e.g. 1 record loaded and damage after the 1st.
        EXPECT_EQ(
            messages.texts[0],
            QStringLiteral("레코드 %1건을 불러왔습니다. %1번째 레코드 뒤부터 파일이 손상되어 더 읽을 수 없습니다.")
                .arg(c.loaded))
            << c.why;
    }
}

TEST_F(LabelWindowTest, AFileShortenedAfterItWasReadLeavesTheListWhole)
{
    const QList<QByteArray> records = books(CodePage(949));
    const QString path = write(join(records));
    // The false argument is the UTF-8 flag, as in the real-file test below.
    const MarcWorkListFile file = MarcWorkListFile::read(path, false);
    QFile::resize(path, 0); // another program cuts the file
    // The list still has three records after the file is cut to zero bytes, so read keeps what it
    // loaded rather than going back to the file.
    ASSERT_EQ(file.recordCount(), 3);
    EXPECT_EQ(file.rowValues(2).value(1), QStringLiteral("韓國漢字語辭典"));
}

TEST_F(LabelWindowTest, EmptyOrNonMarcFilesGiveAnEmptyListQuietly)
{
    // Covers empty data, a zip header, a length that is not a number, and bare line breaks. Unlike
    // damage after a good record, none of these produces a message.
    for (const QByteArray &data :
         {QByteArray(), QByteArray("PK\x03\x04 this is a zip"), QByteArray("12a45 nearly"), QByteArray("\r\n\r\n")}) {
        ASSERT_TRUE(window.loadMarcFile(write(data)));
        EXPECT_EQ(window.grid()->rowCount(), 1);
        EXPECT_EQ(window.marcCountLabel()->text(), QStringLiteral("총 0 건 "));
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(LabelWindowTest, ASecondLoadReplacesTheList)
{
    const QList<QByteArray> records = books(CodePage(949));
    ASSERT_TRUE(window.loadMarcFile(write(join(records))));
    // Ticks every row so the check below shows that a reload clears ticks.
    window.grid()->model()->setAllChecked(true);
    ASSERT_TRUE(window.loadMarcFile(write(records[1], QStringLiteral("one.mrc"))));
    // Only the second book remains, renumbered from 1.
    EXPECT_EQ(column(TfrmCallNumPrint::ColRegNo), QStringList{"EM0000012346"});
    EXPECT_EQ(column(TfrmCallNumPrint::ColNo), QStringList{"1"});
    EXPECT_EQ(window.grid()->model()->checkedCount(), 0);
}

TEST_F(LabelWindowTest, UnreadableFileIsReported)
{
    // A missing file throws std::runtime_error, and the window is still left not loading with the
    // notice panel hidden.
    EXPECT_THROW(window.loadMarcFile(dir.filePath(QStringLiteral("missing.mrc"))), std::runtime_error);
    EXPECT_FALSE(window.isLoading());
    EXPECT_FALSE(window.noticePanel()->isVisible());
}

TEST_F(LabelWindowTest, GridLayout)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("청구기호/표지라벨출력"));
    // Twelve columns, with the registration number header in column 11.
    EXPECT_EQ(window.grid()->columnCount(), 12);
    EXPECT_EQ(window.grid()->cell(0, 11), QStringLiteral("등록번호(049$l)"));
    // Column 6 has a grey background, and column 5 has no background set.
    EXPECT_EQ(window.grid()->model()->columnBackground(6), QColor(0xA4, 0xA0, 0xA0));
    EXPECT_FALSE(window.grid()->model()->columnBackground(5).isValid());
    // Before any load the count label holds blanks in place of a number.
    EXPECT_EQ(window.marcCountLabel()->text(), QStringLiteral("      건"));
}

// Titles with copies written the two ways KORMARC systems write them, and a title without 049.
QList<QList<Field>> titlesWithCopies()
{
    // The first title carries two copies in one 049 with $f only on the first. The second title
    // carries one copy per 049 with $f only on the second. The third title has no 049 at all.
    return {
        {{"020", "  $a9788983920775"},
         {"049", "0 $lEM0000020006$v1$cc.1$f아동$lEM0000020007$v2$cc.1"},
         {"090", "  $a843$b롤29ㅎ$c1"},
         {"245", "00$a해리 포터와 마법사의 돌 /$dJ.K. 롤링 지음"},
         {"260", "  $b문학수첩"}},
        {{"020", "  $a9788936433598"},
         {"049", "0 $lEM0000020001$cc.1"},
         {"049", "0 $lEM0000020002$cc.2$f참고"},
         {"090", "  $a813.7$b손66ㅇ$c2"},
         {"245", "00$a아몬드 /$d손원평 지음"},
         {"260", "  $b창비"}},
        {{"090", "  $a863$b생84ㅇ"}, {"245", "00$a어린 왕자"}},
    };
}

TEST_F(LabelWindowTest, CopiesBoxIsInTheMarcGroupAndUnticked)
{
    EXPECT_EQ(window.copiesBox()->text(), QStringLiteral("복본별"));
    EXPECT_FALSE(window.copiesBox()->isChecked());
    // Sharing a parent widget with the UTF-8 box places it in the same group.
    EXPECT_EQ(window.copiesBox()->parentWidget(), window.utf8Box()->parentWidget());
}

TEST_F(LabelWindowTest, ByCopiesEveryCopyGetsARowOfItsOwn)
{
    QList<QByteArray> records;
    QString wide;
    for (const auto &fields : titlesWithCopies()) {
        // Each title is built both as CP949 bytes and as wide text, so the same expectations are
        // checked for both encodings.
        records << bytesRecord(fields, CodePage(949));
        wide += wideRecord(fields);
    }
    window.copiesBox()->setChecked(true);
    for (const QByteArray &data : {join(records), utf16(wide, true)}) {
        ASSERT_TRUE(window.loadMarcFile(write(data)));
        // The 2 + 2 + 1 rows come from two Potter copies, two Almond copies and one row for the
        // title without 049.
        EXPECT_EQ(window.marcCountLabel()->text(), QStringLiteral("총 5 건 ")) << "the label counts rows";
        EXPECT_EQ(column(TfrmCallNumPrint::ColNo), (QStringList{"1", "2", "3", "4", "5"}));
        const QString potter = QStringLiteral("해리 포터와 마법사의 돌"), almond = QStringLiteral("아몬드");
        EXPECT_EQ(column(TfrmCallNumPrint::ColTitle), (QStringList{potter, potter, almond, almond, "어린 왕자"}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColIsbn),
                  (QStringList{"9788983920775", "9788983920775", "9788936433598", "9788936433598", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColAuthor),
                  (QStringList{"J.K. 롤링 지음", "J.K. 롤링 지음", "손원평 지음", "손원평 지음", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColPublisher), (QStringList{"문학수첩", "문학수첩", "창비", "창비", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColClass), (QStringList{"843", "843", "813.7", "813.7", "863"}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColAuthorMark),
                  (QStringList{"롤29ㅎ", "롤29ㅎ", "손66ㅇ", "손66ㅇ", "생84ㅇ"}));
        // A copy without $f takes the title's first; without $v, the volume of 090 $c.
        EXPECT_EQ(column(TfrmCallNumPrint::ColLocation), (QStringList{"아동", "아동", "참고", "참고", ""}));
        // Potter's copies carry $v1 and $v2. Almond's copies lack $v, so both take 090 $c "2". For
        // location, Potter's second copy takes the first copy's "아동". Almond's first copy takes
        // "참고" from the title's only $f, which sits on its second 049.
        EXPECT_EQ(column(TfrmCallNumPrint::ColVolume), (QStringList{"1", "2", "2", "2", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColCopy), (QStringList{"c.1", "c.1", "c.1", "c.2", ""}));
        EXPECT_EQ(column(TfrmCallNumPrint::ColRegNo),
                  (QStringList{"EM0000020006", "EM0000020007", "EM0000020001", "EM0000020002", ""}));
        EXPECT_EQ(window.grid()->model()->checkedCount(), 0);
    }

    // The ticked copies are what the labels get, one record each.
    window.grid()->model()->setAllChecked(true);
    LabelDataSet labels;
    // Five records come out, one per ticked row in list order. Record 1 is Potter's second copy,
    // whose registration number lands in fld6; record 3 is Almond's second copy, whose copy mark
    // lands in fld5.
    ASSERT_TRUE(window.FillLabelData(labels));
    ASSERT_EQ(labels.recordCount(), 5);
    EXPECT_EQ(labels.value(1, QStringLiteral("fld6")), QStringLiteral("EM0000020007"));
    EXPECT_EQ(labels.value(3, QStringLiteral("fld5")), QStringLiteral("c.2"));

    // Unticked again, the next load gives a row per title with the first copy's values.
    window.copiesBox()->setChecked(false);
    ASSERT_TRUE(window.loadMarcFile(write(join(records))));
    EXPECT_EQ(window.marcCountLabel()->text(), QStringLiteral("총 3 건 "));
    EXPECT_EQ(column(TfrmCallNumPrint::ColRegNo), (QStringList{"EM0000020006", "EM0000020001", ""}));
    // Per title, Almond's location is empty because its first copy has no $f; the fallback seen in
    // copy mode is not applied here.
    EXPECT_EQ(column(TfrmCallNumPrint::ColLocation), (QStringList{"아동", "", ""}));
    EXPECT_EQ(column(TfrmCallNumPrint::ColVolume), (QStringList{"1", "2", ""}));
}

TEST_F(LabelWindowTest, ByCopiesAdjacentRegistrationNumbersAreNoLongerRunTogether)
{
    const QByteArray record =
        bytesRecord({{"049", "  $lEM0000030001$lEM0000030002"}, {"245", "00$a데미안"}}, CodePage::utf8());
    window.utf8Box()->setChecked(true);
    ASSERT_TRUE(window.loadMarcFile(write(record)));
    // Per title, the repeated $l values end up concatenated in one cell; copy mode splits them
    // into two rows.
    EXPECT_EQ(column(TfrmCallNumPrint::ColRegNo), QStringList{"EM0000030001EM0000030002"});
    window.copiesBox()->setChecked(true);
    ASSERT_TRUE(window.loadMarcFile(write(record)));
    EXPECT_EQ(column(TfrmCallNumPrint::ColRegNo), (QStringList{"EM0000030001", "EM0000030002"}));
}

// Every shared MARC file loads without a crash or hang, one row per record the walk finds; by
// copies at least as many, with the count label counting the rows.
TEST(LabelWindowRealFiles, EveryTestFileLoads)
{
    QUENDA_REQUIRE_TESTDATA();
    MessageCapture messages;
    const QDir dir(testData(QStringLiteral("marc")));
    const QStringList names = dir.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        // A fresh window per pass keeps the copies box, ticked later in the loop, from carrying
        // into the next pass.
        for (bool utf8 : {false, true}) {
            TfrmCallNumPrint window;
            window.utf8Box()->setChecked(utf8);
            ASSERT_TRUE(window.loadMarcFile(dir.filePath(name))) << name.toStdString();
            const MarcWorkListFile file = MarcWorkListFile::read(dir.filePath(name), utf8);
            // The grid must match MarcWorkListFile's own count for the same file and UTF-8 flag.
            EXPECT_EQ(window.grid()->rowCount(), file.recordCount() + 1) << name.toStdString();

            window.copiesBox()->setChecked(true);
            ASSERT_TRUE(window.loadMarcFile(dir.filePath(name))) << name.toStdString();
            EXPECT_GE(window.grid()->rowCount(), file.recordCount() + 1) << name.toStdString();
            // In copy mode the label counts rows, not records.
            EXPECT_EQ(window.marcCountLabel()->text(), QStringLiteral("총 %1 건 ").arg(window.grid()->rowCount() - 1));
        }
    }
}

TEST(LabelWindowRealFiles, CamelRecordsReadTheirTitles)
{
    QUENDA_REQUIRE_TESTDATA();
    MessageCapture messages;
    TfrmCallNumPrint window;
    ASSERT_TRUE(window.loadMarcFile(testData(QStringLiteral("marc/perl_camel.usmarc"))));
    // Ten records plus the header row.
    EXPECT_EQ(window.grid()->rowCount(), 11);
    EXPECT_EQ(window.marcCountLabel()->text(), QStringLiteral("총 10 건 "));
    EXPECT_TRUE(window.grid()->cell(1, TfrmCallNumPrint::ColTitle).startsWith(QStringLiteral("ActivePerl")))
        << window.grid()->cell(1, TfrmCallNumPrint::ColTitle).toStdString();
}

} // namespace

namespace {

// A large file arrives in several insertions, with the window repainting in between.
TEST(LabelWindowLargeFile, RowsArriveWhileTheFileLoads)
{
    MessageCapture messages;
    QTemporaryDir dir;
    QByteArray data;
    // One book repeated 30000 times makes the file large enough that rows are inserted in more
    // than one batch.
    const QByteArray one = testmarc::bytesRecord(testmarc::threeBooks()[0], CodePage::utf8());
    for (int i = 0; i < 30000; ++i)
        data += one;
    const QString path = dir.filePath(QStringLiteral("big.mrc"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();

    TfrmCallNumPrint window;
    window.utf8Box()->setChecked(true);
    window.show();
    int insertions = 0;
    bool disabledMeanwhile = true;
    // The flag starts true and is ANDed at every insertion, so one insertion seen while not
    // loading makes it false for good.
    QObject::connect(window.grid()->model(), &QAbstractItemModel::rowsInserted, [&] {
        ++insertions;
        disabledMeanwhile = disabledMeanwhile && window.isLoading();
    });
    ASSERT_TRUE(window.loadMarcFile(path));
    EXPECT_EQ(window.grid()->rowCount(), 30001);
    EXPECT_GT(insertions, 1);
    EXPECT_TRUE(disabledMeanwhile);
    // The last row is numbered 30000, so numbering continues across batches instead of restarting.
    EXPECT_EQ(window.grid()->cell(30000, TfrmCallNumPrint::ColNo), QStringLiteral("30000"));
    EXPECT_FALSE(window.isLoading());
}

} // namespace
