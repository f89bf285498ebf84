// libFuzzer target for the .xlsx reader. The first byte chooses what the rest is: 0 a whole
// package (zip, relationships, workbook, shared strings, styles, sheet), 1 a worksheet part alone
// (read against a few shared strings and a date style), which mutations of a zip seldom reach.
#include "workbook/xlsx/xlsxreader.h"
#include "workbook/xlsx/xlsxsheet.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    qint64 cells = 0;
    auto onRow = [&](int, const QStringList &row) {
        cells += row.size();
        return true;
    };
    if (data[0] & 1) {
        XlsxReader::Workbook book;
        book.sharedStrings = {QStringLiteral("ISBN"), QStringLiteral("도서명"), QString()};
        book.xfShape = {CellText::NumberShape::Number, CellText::NumberShape::Date, CellText::NumberShape::Duration};
        XlsxSheet sheet(book, 0);
        sheet.read(
            bytes, [](int) {}, onRow);
    } else {
        XlsxReader reader;
        reader.read(bytes, 0, {}, onRow);
    }
    return 0;
}
