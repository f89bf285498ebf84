// libFuzzer target for the .xls reader. The first byte chooses what the rest is: 0 a whole file
// (compound file, then BIFF8), 1 a bare workbook stream (the BIFF8 records alone).
#include "workbook/biff/biffreader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    BiffReader reader;
    qint64 cells = 0;
    auto onRow = [&](int, const QStringList &row) {
        cells += row.size();
        return true;
    };
    if (data[0] & 1)
        reader.readWorkbookStream(bytes, 0, {}, onRow);
    else
        reader.read(bytes, 0, {}, onRow);
    return 0;
}
