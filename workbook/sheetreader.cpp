#include "sheetreader.h"

#include "workbook/biff/biffreader.h"
#include "workbook/cfb/cfbformat.h"
#include "sheeterrors.h"
#include "workbook/xlsx/xlsxreader.h"

#include <QFile>

SheetReader::Format SheetReader::detect(const QByteArray &head)
{
    if (Cfb::hasSignature(head.constData(), head.size()))
        return Format::Xls;
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return Format::Xlsx;
    return Format::Unknown;
}

bool SheetReader::readFile(const QString &path, const RowHandler &onRow)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = SheetErrors::cannotOpen(file.errorString());
        return false;
    }
    if (file.size() > MaxFileSize) {
        m_error = SheetErrors::tooLarge();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_error = SheetErrors::cannotOpen(file.errorString());
        return false;
    }
    return readData(bytes, onRow);
}

bool SheetReader::readData(const QByteArray &bytes, const RowHandler &onRow)
{
    m_error.clear();
    switch (detect(bytes)) {
    case Format::Xls: {
        BiffReader reader;
        if (reader.read(bytes, m_maxColumns, m_sizeHandler, onRow))
            return true;
        m_error = reader.errorString();
        return false;
    }
    case Format::Xlsx: {
        XlsxReader reader;
        reader.setPartSizeLimit(m_partSizeLimit);
        if (reader.read(bytes, m_maxColumns, m_sizeHandler, onRow))
            return true;
        m_error = reader.errorString();
        return false;
    }
    case Format::Unknown:
        break;
    }
    m_error = SheetErrors::notWorkbook();
    return false;
}
