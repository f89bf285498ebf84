// Writes 50,000 rows x 12 columns as BIFF8 and as .xlsx with our writers and, on the same cells,
// with python3-xlwt and libxlsxwriter; then inserts 1,000 rows above a 50,000-row ResultSheet.
// Usage: sheet_write_bench [ROWS] [OUTDIR] [insert]   (run through bench/sheet_write.sh; "insert" runs
// only the insertion, for profiling)
#include "workbook/biff/biffwriter.h"
#include "workbook/sheetfilewriter.h"
#include "workbook/xlsx/xlsxpackagefile.h"
#include "workbook/xlsx/xlsxwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <variant>
// libxlsxwriter by its parts: our own workbook/xlsx/xlsxwriter.h has the umbrella header's name.
#include <xlsxwriter/workbook.h>
#include <xlsxwriter/worksheet.h>

namespace {

using Value = std::variant<double, QString>;

// The twelve column headings, used for the header row of both our tables and the libxlsxwriter
// sheet; their count is the column count printed in the first line.
const QStringList Titles = {QStringLiteral("No"),       QStringLiteral("ISBN"),     QStringLiteral("도서명"),
                            QStringLiteral("저자"),     QStringLiteral("출판사"),   QStringLiteral("발행년"),
                            QStringLiteral("정가"),     QStringLiteral("별치기호"), QStringLiteral("분류번호"),
                            QStringLiteral("저자기호"), QStringLiteral("복본"),     QStringLiteral("등록번호")};

// The same cells as bench/sheet_write_cells.py.
std::vector<Value> dataRow(qint64 r)
{
    // Returns the twelve cells of data row r, with numbers as doubles and the rest as text. For r
    // = 2 the ISBN is 2 × 7919 = 15838, zero-padded to ten digits after "978" as "9780000015838",
    // the year is 2002 and the price 10200.
    return {double(r),
            QStringLiteral("978%1").arg(r * 7919 % 10000000000LL, 10, 10, QLatin1Char('0')),
            QStringLiteral("도서 제목 %1").arg(r % 5000),
            QStringLiteral("저자 %1").arg(r % 700),
            QStringLiteral("출판사 %1").arg(r % 90),
            double(2000 + r % 25),
            double(10000 + (r % 100) * 100),
            r % 3 == 0 ? QStringLiteral("REF") : QStringLiteral("GEN"),
            QStringLiteral("813.%1").arg(r % 10),
            QStringLiteral("가%1").arg(r % 300),
            QStringLiteral("c.%1").arg(r % 3 + 1),
            QStringLiteral("EM%1").arg(r, 7, 10, QLatin1Char('0'))};
}

// The grid's view of the same rows: every cell a text, the ISBN column written as text cells.
SheetTable gridTable(int rows, int firstRow = 1)
{
    // The table holds one header row, then data rows firstRow to firstRow + rows − 1, so it has
    // rows + 1 rows in all.
    SheetTable t;
    SheetCellFormat isbn;
    isbn.textCell = true;
    // The returned format index is given only to column 1, the ISBN, in the header and in every
    // data row; all other cells carry format 0.
    const quint32 fi = t.addFormat(isbn);
    t.columnWidths = {40, 110, 200, 100, 100, 60, 70, 114, 117, 117, 86, 113};
    t.rows.reserve(size_t(rows) + 1);
    std::vector<SheetCell> head;
    for (int c = 0; c < Titles.size(); ++c)
        head.push_back({Titles[c], c == 1 ? fi : 0});
    t.rows.push_back(head);
    for (int r = firstRow; r < firstRow + rows; ++r) {
        std::vector<SheetCell> row;
        int c = 0;
        for (const Value &v : dataRow(r)) {
            // Doubles become whole-number text, so 2002.0 is written as "2002" and 10200.0 as
            // "10200".
            const QString text =
                std::holds_alternative<double>(v) ? QString::number(std::get<double>(v), 'f', 0) : std::get<QString>(v);
            // The comparison uses c before it is incremented, so the second value of each row, the
            // ISBN, gets the text format.
            row.push_back({text, c++ == 1 ? fi : 0});
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Runs the work `repeats` times and keeps the fastest wall time in seconds.
double seconds(const std::function<void()> &work, int repeats = 3)
{
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// Stops the program through qFatal if the file cannot be opened or if fewer bytes are written than
// given.
void saveFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Writes the same header and data cells through libxlsxwriter. Doubles go in as number cells and
// texts as strings, while our writers get every cell as text. Data rows 1 to rows line up with the
// row numbers gridTable uses.
void libxlsxwriterWrite(const QString &path, int rows)
{
    std::vector<std::vector<Value>> data;
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "ResultSheet");
    for (int c = 0; c < Titles.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), Titles[c].toUtf8().constData(), nullptr);
    for (int r = 1; r <= rows; ++r) {
        int c = 0;
        for (const Value &v : dataRow(r)) {
            if (std::holds_alternative<double>(v))
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), std::get<double>(v), nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), std::get<QString>(v).toUtf8().constData(),
                                       nullptr);
            ++c;
        }
    }
    // workbook_close writes the file to disk, so this step is part of the time measured by
    // seconds().
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("libxlsxwriter failed");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    QDir().mkpath(out);
    const bool onlyInsert = argc > 3 && std::strcmp(argv[3], "insert") == 0;
    // With "insert" the full table is never built, and only the insertion part below runs.
    const SheetTable table = onlyInsert ? SheetTable() : gridTable(rows);
    std::printf("sheet_write: %d rows x %d columns (best of 3 runs; xlwt one run)\n", rows, int(Titles.size()));
    if (!onlyInsert) {
        const double biff = seconds([&] {
            saveFile(out + QStringLiteral("/ours.xls"), BiffWriter::workbookFile(table, QStringLiteral("ResultSheet")));
        });
        // The xlwt script does its own timing. Its standard output is read as a number of seconds,
        // and text that is not a number reads as 0.
        QProcess xlwt;
        xlwt.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(QUENDA_BENCH_DIR "/sheet_write_xlwt.py"), QString::number(rows),
                    out + QStringLiteral("/xlwt.xls")});
        xlwt.waitForFinished(-1);
        const double xlwtSeconds = QString::fromUtf8(xlwt.readAllStandardOutput()).trimmed().toDouble();
        std::printf("  BIFF8, ours               %8.3f s\n", biff);
        std::printf("  BIFF8, python3-xlwt       %8.3f s   ours %.1fx faster (goal: 10x)\n", xlwtSeconds,
                    biff > 0 ? xlwtSeconds / biff : 0);

        // The .xlsx package is built in memory and then saved, so its time includes the file
        // write, as the BIFF8 time does.
        const double xlsx = seconds([&] {
            QByteArray bytes;
            QString error;
            if (!XlsxPackageFile::write(XlsxWriter::workbookParts(table, QStringLiteral("ResultSheet")), &bytes,
                                        &error))
                qFatal("%s", qPrintable(error));
            saveFile(out + QStringLiteral("/ours.xlsx"), bytes);
        });
        const double lxw = seconds([&] { libxlsxwriterWrite(out + QStringLiteral("/libxlsxwriter.xlsx"), rows); });
        std::printf("  .xlsx, ours               %8.3f s\n", xlsx);
        // lxw / xlsx is above 1 when our writer takes less time than libxlsxwriter.
        std::printf("  .xlsx, libxlsxwriter      %8.3f s   ours %.2fx as fast (goal: at least 1x)\n", lxw,
                    xlsx > 0 ? lxw / xlsx : 0);
    }

    // Inserting 1,000 rows above a 50,000-row ResultSheet of an existing workbook.
    const SheetTable base = gridTable(50000);
    // 999 data rows plus the header make the 1,000 rows. Numbering them from 100001 keeps them
    // apart from the base rows 1 to 50,000.
    const SheetTable added = gridTable(999, 100001);
    for (const char *suffix : {".xls", ".xlsx"}) {
        const QString path = out + QStringLiteral("/insert") + QString::fromLatin1(suffix);
        double best = 1e9;
        // Each round starts from a fresh 50,000-row file written untimed, so every timed write
        // meets the same existing workbook.
        for (int i = 0; i < 3; ++i) {
            QFile::remove(path);
            QString error;
            if (!SheetFileWriter::write(path, base, &error))
                qFatal("%s", qPrintable(error));
            QElapsedTimer timer;
            timer.start();
            // Only this second write to the existing path is timed; by the printed label it covers
            // reading, writing and renaming.
            if (!SheetFileWriter::write(path, added, &error))
                qFatal("%s", qPrintable(error));
            // The reported figure is the fastest of the three rounds.
            best = std::min(best, timer.nsecsElapsed() / 1e9);
        }
        std::printf("  insert 1,000 rows above 50,000 (%s, read + write + rename)  %6.3f s   (goal: under 1 s)\n",
                    suffix, best);
    }
    return 0;
}
