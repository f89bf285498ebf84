#pragma once

// BIFF8 records, shared by the workbook reader and writer: record type ids, a bounds-checked walk
// over the records of a stream, and a cursor that reads values and strings across CONTINUE records.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace Biff {

enum RecordType : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    CalcCount = 0x000C,
    CalcMode = 0x000D,
    CalcPrecision = 0x000E,
    RefMode = 0x000F,
    Delta = 0x0010,
    Iteration = 0x0011,
    Protect = 0x0012,
    Password = 0x0013,
    Header = 0x0014,
    Footer = 0x0015,
    ExternSheet = 0x0017,
    Name = 0x0018,
    WindowProtect = 0x0019,
    VerticalPageBreaks = 0x001A,
    HorizontalPageBreaks = 0x001B,
    Note = 0x001C,
    Selection = 0x001D,
    Date1904 = 0x0022,
    LeftMargin = 0x0026,
    RightMargin = 0x0027,
    TopMargin = 0x0028,
    BottomMargin = 0x0029,
    PrintHeaders = 0x002A,
    PrintGridlines = 0x002B,
    FilePass = 0x002F,
    Font = 0x0031,
    Continue = 0x003C,
    Window1 = 0x003D,
    Backup = 0x0040,
    Pane = 0x0041,
    CodePage = 0x0042,
    DefColWidth = 0x0055,
    Obj = 0x005D,
    SaveRecalc = 0x005F,
    Template = 0x0060,
    ObjProtect = 0x0063,
    ColInfo = 0x007D,
    Guts = 0x0080,
    WsBool = 0x0081,
    GridSet = 0x0082,
    HCenter = 0x0083,
    VCenter = 0x0084,
    BoundSheet = 0x0085,
    WriteProt = 0x0086,
    Country = 0x008C,
    HideObj = 0x008D,
    Palette = 0x0092,
    FnGroupCount = 0x009C,
    Setup = 0x00A1,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    Mms = 0x00C1,
    RString = 0x00D6,
    DbCell = 0x00D7,
    BookBool = 0x00DA,
    ScenProtect = 0x00DD,
    Xf = 0x00E0,
    InterfaceHdr = 0x00E1,
    InterfaceEnd = 0x00E2,
    MergeCells = 0x00E5,
    MsoDrawingGroup = 0x00EB,
    MsoDrawing = 0x00EC,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    ExtSst = 0x00FF,
    TabId = 0x013D,
    UsesElfs = 0x0160,
    Dsf = 0x0161,
    SupBook = 0x01AE,
    Prot4Rev = 0x01AF,
    Txo = 0x01B6,
    RefreshAll = 0x01B7,
    Hlink = 0x01B8,
    Prot4RevPass = 0x01BC,
    Excel9File = 0x01C0,
    RecalcId = 0x01C1,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Row = 0x0208,
    Index = 0x020B,
    Array = 0x0221,
    DefaultRowHeight = 0x0225,
    Table = 0x0236,
    Window2 = 0x023E,
    Rk = 0x027E,
    Style = 0x0293,
    Format = 0x041E,
    ShrFmla = 0x04BC,
    HlinkTooltip = 0x0800,
    CfHeader = 0x01B0,
    Dv = 0x01BE,
    XfCrc = 0x087C,
    Bof = 0x0809,
    XfExt = 0x087D,
    BookExt = 0x0863,
    Plv = 0x088B,
    StyleExt = 0x0892,
    Theme = 0x0896,
    // BOF of older versions (BIFF2, BIFF3, BIFF4); BIFF5 and BIFF8 share 0x0809.
    Bof2 = 0x0009,
    Bof3 = 0x0209,
    Bof4 = 0x0409,
};

// BOF: version and the kind of substream it opens.
inline constexpr quint16 VersionBiff8 = 0x0600;
inline constexpr quint16 VersionBiff5 = 0x0500;
inline constexpr quint16 BofGlobals = 0x0005;
inline constexpr quint16 BofWorksheet = 0x0010;
inline constexpr quint16 BofChart = 0x0020;
inline constexpr quint16 BofMacroSheet = 0x0040;

inline constexpr int RecordHeaderSize = 4;
inline constexpr int MaxRecordData = 8224; // larger data continues in CONTINUE records

// Walks the records of a stream. Every record is checked to lie inside the stream; one that runs
// past the end stops the walk with an error naming its offset.
class RecordReader
{
public:
    explicit RecordReader(const QByteArray &stream, qsizetype offset = 0);

    // Moves to the next record. False at the end of the stream or on a damaged record (hasError()).
    bool next();

    quint16 type() const { return m_type; }
    QByteArrayView data() const { return m_data; }
    qsizetype offset() const { return m_offset; } // of the current record's header
    // Type of the record after the current one, or 0 when there is none.
    quint16 peekType() const;

    // The current record's data and that of the CONTINUE records after it, which it moves past.
    QList<QByteArrayView> takeContinued();

    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }

private:
    QByteArray m_stream;
    qsizetype m_next = 0;
    qsizetype m_offset = -1;
    quint16 m_type = 0;
    QByteArrayView m_data;
    QString m_error;
};

// Reads little-endian values and BIFF8 strings from a record split over CONTINUE records. Every read
// is bounds-checked: a read past the last segment returns false and leaves the cursor at the end.
class RecordCursor
{
public:
    explicit RecordCursor(QList<QByteArrayView> segments);
    explicit RecordCursor(QByteArrayView data) : RecordCursor(QList<QByteArrayView>{data}) { }

    bool readU8(quint8 *v);
    bool readU16(quint16 *v);
    bool readU32(quint32 *v);
    bool skip(qint64 bytes);
    bool atEnd() const;
    qint64 remaining() const;

    // A BIFF8 unicode string: a character count of `countBytes` (1 or 2) bytes, an option byte,
    // rich-text run and phonetic block sizes when the options say so, the characters (8-bit
    // compressed or UTF-16; a CONTINUE in the middle starts with a fresh option byte), then the runs
    // and the phonetic block, which are skipped. Gives the plain text.
    bool readString(QString *out, int countBytes = 2);
    // The characters alone, `count` of them, in the width the option byte says.
    bool readChars(QString *out, quint32 count, quint8 options);

private:
    bool take(int bytes, char *out);
    bool ensure(); // moves to the next segment when the current one is used up

    QList<QByteArrayView> m_segments;
    int m_segment = 0;
    qsizetype m_pos = 0;
};

} // namespace Biff
