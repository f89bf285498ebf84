// The BIFF8 reader on workbook streams built record by record: every cell kind, shared strings
// split over CONTINUE records with a change of character width, and the faults it must refuse.
#include "workbook/biff/biffreader.h"
#include "workbook/biff/biffrecords.h"
#include "workbook/cfb/cfbformat.h"

#include <gtest/gtest.h>

namespace {

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    Cfb::putU16(b.data(), v);
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    Cfb::putU32(b.data(), v);
    return b;
}
QByteArray f64(double v)
{
    QByteArray b(8, '\0');
    Cfb::putF64(b.data(), v);
    return b;
}
QByteArray rec(quint16 type, const QByteArray &data) { return le16(type) + le16(quint16(data.size())) + data; }
QByteArray bof(quint16 kind, quint16 version = Biff::VersionBiff8)
{
    return rec(Biff::Bof, le16(version) + le16(kind) + QByteArray(12, '\0'));
}
QByteArray cell(quint16 row, quint16 col, quint16 xf = 0) { return le16(row) + le16(col) + le16(xf); }
QByteArray compressed(const QByteArray &latin1) { return le16(quint16(latin1.size())) + '\0' + latin1; }

// Globals with two formats (XF 0 general, XF 1 a date), a sheet list and the given extra records;
// the worksheet follows with the given cell records.
QByteArray workbook(const QByteArray &globalsExtra, const QByteArray &cells, quint8 firstKind = 0)
{
    QByteArray globals = bof(Biff::BofGlobals) + globalsExtra +
        rec(Biff::Format, le16(164) + compressed("yyyy-mm-dd")) +
        rec(Biff::Xf, le16(0) + le16(0) + QByteArray(16, '\0')) +
        rec(Biff::Xf, le16(0) + le16(164) + QByteArray(16, '\0'));
    const QByteArray sheetName = QByteArray("\x05\x00", 2) + "Sheet";
    // BOUNDSHEET offsets are filled in once the globals' length is known.
    const qsizetype sheetListAt = globals.size();
    globals += rec(Biff::BoundSheet, le32(0) + '\0' + char(firstKind) + sheetName);
    globals += rec(Biff::Eof, {});
    const QByteArray sheet = bof(Biff::BofWorksheet) + cells + rec(Biff::Eof, {});
    Cfb::putU32(globals.data() + sheetListAt + 4, quint32(globals.size()));
    return globals + sheet;
}

struct Result {
    bool ok = false;
    QString error;
    QList<QPair<int, QStringList>> rows;
};

Result readStream(const QByteArray &stream)
{
    Result r;
    BiffReader reader;
    r.ok = reader.readWorkbookStream(stream, 0, {}, [&](int row, const QStringList &cells) {
        r.rows.append({row, cells});
        return true;
    });
    r.error = reader.errorString();
    return r;
}

} // namespace

TEST(BiffReader, ReadsEveryCellKind)
{
    // SST: "ISBN", then "도서명" split over a CONTINUE that switches from compressed to wide.
    const QByteArray sst = rec(Biff::Sst, le32(2) + le32(2) + compressed("ISBN") + le16(3) + '\x01' + le16(0xB3C4)) +
        rec(Biff::Continue, QByteArray("\x01", 1) + le16(0xC11C) + le16(0xBA85));
    const QByteArray cells = rec(Biff::LabelSst, cell(0, 0) + le32(0)) + rec(Biff::LabelSst, cell(0, 1) + le32(1)) +
        rec(Biff::Number, cell(1, 0) + f64(9788912345678.0)) +
        rec(Biff::Rk, cell(1, 1) + le32((15000u << 2) | 2)) // integer RK
        + rec(Biff::Rk, cell(1, 2) + le32((50u << 2) | 3)) // integer RK / 100
        + rec(Biff::Number, cell(1, 3, 1) + f64(43114)) // a date by its XF
        + rec(Biff::BoolErr, cell(1, 4) + '\x01' + '\x00') + rec(Biff::BoolErr, cell(1, 5) + '\x07' + '\x01') +
        rec(Biff::Label, cell(2, 0) + le16(6) + '\0' + "  x y ") +
        rec(Biff::MulRk,
            le16(2) + le16(1) + le16(0) + le32((7u << 2) | 2) + le16(1) + le32((43115u << 2) | 2) + le16(2)) +
        rec(Biff::Formula, cell(3, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0')) +
        rec(Biff::ShrFmla, QByteArray(10, '\0')) + rec(Biff::String, compressed("formula text")) +
        rec(Biff::Formula, cell(3, 1) + QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0')) +
        rec(Biff::Formula, cell(3, 2) + f64(0.5) + QByteArray(6, '\0')) + rec(Biff::Blank, cell(5, 0));
    const Result r = readStream(workbook(sst, cells));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 4); // the row with only a BLANK cell holds no value
    EXPECT_EQ(r.rows[0].second, (QStringList{"ISBN", "도서명"}));
    EXPECT_EQ(r.rows[1].second, (QStringList{"9788912345678", "15000", "0.5", "2018-01-14", "TRUE", "#DIV/0!"}));
    EXPECT_EQ(r.rows[2].second, (QStringList{"x y", "7", "2018-01-15"}));
    EXPECT_EQ(r.rows[3].second, (QStringList{"formula text", "TRUE", "0.5"}));
}

TEST(BiffReader, RefusesWhatItCannotReadWithAReason)
{
    const QByteArray good = rec(Biff::Number, cell(1, 0) + f64(1));
    QByteArray cutRecord = workbook({}, good);
    cutRecord.chop(4); // drop the EOF
    cutRecord += le16(Biff::Number) + le16(200) + "abc"; // a record claiming more than is left
    const struct {
        const char *name;
        QByteArray stream;
        const char *reason;
    } cases[] = {
        {"BIFF5 globals", bof(Biff::BofGlobals, Biff::VersionBiff5) + rec(Biff::Eof, {}), "Excel 5.0/95"},
        {"BIFF4 file", rec(Biff::Bof4, QByteArray(6, '\0')), "Excel 5.0/95"},
        {"password", workbook(rec(Biff::FilePass, QByteArray(54, '\0')), good), "암호"},
        {"record past the end", cutRecord, "손상"},
        {"shared string index out of range", workbook({}, rec(Biff::LabelSst, cell(1, 0) + le32(5))), "공유 문자열"},
        {"only a chart sheet", workbook({}, good, 2), "워크시트가 없습니다"},
        {"not BIFF at all", QByteArray("hello world, this is text"), "통합 문서"},
        {"empty stream", QByteArray(), "통합 문서"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = readStream(c.stream);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << r.error.toStdString();
    }
}

TEST(BiffReader, KeepsTheRowsBeforeADamagedRecord)
{
    QByteArray stream = workbook({}, rec(Biff::Number, cell(1, 0) + f64(1)) + rec(Biff::Number, cell(2, 0) + f64(2)));
    stream.chop(4); // drop the EOF
    stream += le16(Biff::Label) + le16(500) + "short"; // a LABEL claiming 500 bytes
    const Result r = readStream(stream);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("손상"))) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[1].second, QStringList{"2"});
}

TEST(BiffReader, SurvivesCountsThatPromiseTooMuch)
{
    // An SST claiming four billion strings, and a sheet offset past the end.
    const QByteArray sst = rec(Biff::Sst, le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + compressed("only"));
    Result r = readStream(workbook(sst, rec(Biff::LabelSst, cell(1, 0) + le32(0))));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows[0].second, QStringList{"only"});

    QByteArray farSheet = workbook({}, {});
    const qsizetype boundSheet = farSheet.indexOf(le16(Biff::BoundSheet) + le16(0x0D));
    ASSERT_GE(boundSheet, 0);
    Cfb::putU32(farSheet.data() + boundSheet + 4, 0x7FFFFFF0);
    r = readStream(farSheet);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}
