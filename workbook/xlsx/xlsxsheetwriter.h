#pragma once

#include "workbook/sheettable.h"
#include "xlsxstyles.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

// The shared strings a writer adds to an .xlsx: indices after the `base` strings already there.
class XlsxStringTable
{
public:
    explicit XlsxStringTable(int base = 0) : m_base(base) { }
    int add(const QString &text);
    const QStringList &strings() const { return m_strings; }
    int references() const { return m_references; }
    // <si> elements of the new strings.
    QByteArray items() const;
    // A complete shared strings part with only the new strings.
    QByteArray part() const;

private:
    int m_base;
    int m_references = 0;
    QStringList m_strings;
    QHash<QString, int> m_index;
};

// The worksheet XML of a table: <row> elements from sheet row `firstRow`, <cols> and the whole part.
namespace XlsxSheetWriter {

void appendRows(QByteArray &out, const SheetTable &table, XlsxStyles &styles, XlsxStringTable &strings);
QByteArray cols(const QList<int> &widthsPx);
// Width in characters of the default font for a width in pixels.
double widthChars(int px);
QByteArray columnName(int column); // 0 -> "A"
QByteArray worksheetPart(const SheetTable &table, XlsxStyles &styles, XlsxStringTable &strings, bool selected);
void appendEscaped(QByteArray &out, const QString &text);

} // namespace XlsxSheetWriter
