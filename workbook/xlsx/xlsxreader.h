#pragma once

#include "workbook/celltext.h"
#include "workbook/sheetreader.h"
#include "workbook/xlsx/xlsxsharedstrings.h"

#include <vector>

class XlsxPackageReader;

// Reads the first worksheet of an .xlsx workbook: the package's relationships lead to the
// workbook part, its first <sheet> to the worksheet; shared strings (rich-text runs joined,
// phonetic runs left out), cell formats that tell dates, and the 1904 date system come along.
// Transitional and Strict namespaces and any prefixes are read alike (elements by local name).
class XlsxReader
{
public:
    bool read(const QByteArray &file, int maxColumns, const SheetReader::SizeHandler &onSize,
              const SheetReader::RowHandler &onRow);
    QString errorString() const { return m_error; }
    void setPartSizeLimit(qint64 bytes) { m_partSizeLimit = bytes; }
    // Reads the worksheet with QXmlStreamReader only, leaving out the faster scanner (for tests
    // that hold the two against each other).
    void setXmlReaderOnly(bool on) { m_xmlReaderOnly = on; }

    // What the worksheet parser needs from the rest of the workbook.
    struct Workbook {
        QString sheetPart;
        QString sharedStringsPart;
        QString stylesPart;
        bool date1904 = false;
        XlsxSharedStrings sharedStrings;
        std::vector<CellText::NumberShape> xfShape;
        CellText::NumberShape shape(int xf) const
        {
            return xf >= 0 && std::size_t(xf) < xfShape.size() ? xfShape[std::size_t(xf)]
                                                               : CellText::NumberShape::Number;
        }
    };

private:
    bool fail(const QString &message);
    bool findParts(XlsxPackageReader &package, Workbook *book);
    bool readOptionalPart(XlsxPackageReader &package, const QString &part, QByteArray *data);
    bool readSharedStrings(XlsxPackageReader &package, Workbook *book);
    bool readStyles(XlsxPackageReader &package, Workbook *book);

    QString m_error;
    qint64 m_partSizeLimit = 0; // 0: the package's default
    bool m_xmlReaderOnly = false;
};
