#pragma once

#include "biffsstwriter.h"

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>
#include <vector>

// What writing into an existing BIFF8 Workbook stream needs to know of it: the records of its
// globals substream, its sheets with the extent of their substreams, its fonts, XFs and palette,
// and where its shared strings lie. Refuses password-protected, older and damaged workbooks.
class BiffWorkbookScan
{
public:
    struct Record {
        quint16 type;
        qsizetype offset; // of the header
        QByteArray data;
    };
    struct Sheet {
        qsizetype position; // of its BOF
        quint8 kind; // 0 worksheet, 2 chart, 1 macro sheet
        QString name;
        qsizetype end = 0; // after its EOF
    };

    bool scan(const QByteArray &stream, const QString &targetName, QString *error);

    std::vector<Record> globals;
    std::vector<Sheet> sheets;
    int target = -1; // the worksheet named targetName, or -1
    int fontCount = 0, xfCount = 0;
    int lastFont = -1, lastXf = -1, lastSheet = -1; // indices into globals
    QByteArray baseFont;
    QList<QRgb> palette;
    QList<QByteArray> xfData;
    qsizetype sstAt = -1, sstEnd = -1;
    quint32 uniqueStrings = 0;
    std::vector<BiffSstWriter::Start> stringStarts;
};
