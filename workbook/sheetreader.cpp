/*
 * Turns a file or a byte buffer into workbook rows by looking at its first bytes and handing the
 * whole buffer to the BIFF or xlsx reader. readFile opens the path and loads it through readWhole
 * under the size limit. A seekable file is read in one piece, and a pipe or device is read in
 * chunks through readSequential. readData then picks the reader with detect and copies that
 * reader's error into m_error.
 */
#include "sheetreader.h"

#include "workbook/biff/biffreader.h"
#include "workbook/cfb/cfbformat.h"
#include "sheeterrors.h"
#include "workbook/xlsx/xlsxreader.h"

#include <QFile>
#include <algorithm>

SheetReader::Format SheetReader::detect(const QByteArray &head)
{
    if (Cfb::hasSignature(head.constData(), head.size()))
        return Format::Xls;
    // PK\x03\x04 starts a zip local file header and PK\x05\x06 an end-of-central-directory record,
    // which is how an empty zip begins; either is taken as .xlsx.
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
    QByteArray bytes;
    if (!readWhole(file, &bytes, &m_error))
        return false;
    return readData(bytes, onRow);
}

bool SheetReader::readWhole(QIODevice &in, QByteArray *bytes, QString *error, qint64 limit)
{
    bytes->clear();
    // A seekable device is refused by its reported size before any buffer is allocated; a
    // sequential one has no size to check, so readSequential bounds it chunk by chunk.
    if (!in.isSequential() && in.size() > limit) {
        *error = SheetErrors::tooLarge();
        return false;
    }
    if (!in.isSequential()) {
        // A file of known size is read in one piece into a buffer of that size.
        bytes->resize(in.size());
        const qint64 got = in.read(bytes->data(), bytes->size());
        // A failed read returns -1, clamped to 0 so the buffer ends empty; a short read keeps only
        // the bytes actually got.
        bytes->resize(std::max<qint64>(got, 0));
    } else {
        if (!readSequential(in, bytes, error, limit))
            return false;
    }
    if (auto *file = qobject_cast<QFileDevice *>(&in); file && file->error() != QFileDevice::NoError) {
        *error = SheetErrors::cannotOpen(file->errorString());
        return false;
    }
    return true;
}

bool SheetReader::readSequential(QIODevice &in, QByteArray *bytes, QString *error, qint64 limit)
{
    constexpr qint64 chunk = qint64(1) << 20;
    constexpr qsizetype head = 8; // enough to tell a workbook
    while (true) {
        // Asks for at most one byte more than the limit, so a stream exactly at the limit passes
        // and one byte more trips the size check; with limit 10 and 8 bytes held, it reads at most
        // 3.
        const QByteArray part = in.read(std::min(chunk, limit + 1 - bytes->size()));
        if (part.isEmpty())
            break;
        bytes->append(part);
        if (bytes->size() > limit) {
            bytes->clear();
            *error = SheetErrors::tooLarge();
            return false;
        }
        // The second condition makes the check run only on the chunk that first brings the buffer
        // to 8 bytes, not again on later chunks.
        if (bytes->size() >= head && bytes->size() - part.size() < head && detect(bytes->left(head)) == Format::Unknown)
            return true; // no workbook: the rest cannot change that (and /dev/zero never ends)
    }
    return true;
}

bool SheetReader::readData(const QByteArray &bytes, const RowHandler &onRow)
{
    // Cleared here so that no error from an earlier read lingers after a successful one.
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
    case Format::Unknown: break;
    }
    // Reached only for Unknown, because both known formats return inside their cases.
    m_error = SheetErrors::notWorkbook();
    return false;
}
