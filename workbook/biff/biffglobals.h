#pragma once

#include "biffrecords.h"
#include "workbook/celltext.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <vector>

// What the workbook globals of a BIFF8 stream hold for reading cells: the shared strings, the
// formats and cell formats that tell dates from numbers, the date system and the sheet list.
struct BiffGlobals {
    struct Sheet {
        QString name;
        quint32 offset = 0; // stream position of the sheet's BOF
        quint8 kind = 0; // 0 worksheet, 1 macro sheet, 2 chart, 6 VBA module
    };

    QStringList sst;
    std::vector<CellText::NumberShape> xfShape; // per cell format index
    bool date1904 = false;
    QList<Sheet> sheets;

    // Reads the globals substream from the stream's start. Returns false with a message on a
    // workbook that is not BIFF8, is password-protected or is damaged.
    bool read(const QByteArray &stream);
    QString errorString() const { return m_error; }

    CellText::NumberShape shape(int xf) const
    {
        return xf >= 0 && std::size_t(xf) < xfShape.size() ? xfShape[std::size_t(xf)] : CellText::NumberShape::Number;
    }

private:
    bool fail(const QString &message);
    bool readSst(Biff::RecordReader &records);

    QString m_error;
};
