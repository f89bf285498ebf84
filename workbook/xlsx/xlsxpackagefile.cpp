/*
 * Converts between XlsxParts lists and zip archive bytes with libzip in memory. write adds each
 * part as a deflated entry with a UTF-8 name to a growable buffer source, then copies the closed
 * archive out. read opens the bytes read-only and inflates every entry in index order, refusing
 * any whose declared size passes the per-part cap or pushes the running total past the package
 * cap. part and setPart find parts by exact name.
 */
#include "xlsxpackagefile.h"

#include "workbook/sheeterrors.h"
#include "workbook/sheetreader.h"
#include "xlsxpackagereader.h"

#include <zip.h>

namespace XlsxPackageFile {

namespace {

// What we inflate of an archive we write into: the reader's caps, one part and the whole, so a zip
// bomb is refused before it takes the memory it asks for.
constexpr zip_uint64_t MaxPartBytes = zip_uint64_t(XlsxPackageReader::DefaultPartSizeLimit);
constexpr zip_uint64_t MaxPackageBytes = zip_uint64_t(SheetReader::MaxFileSize);

QString errorText(zip_error_t *e)
{
    // The message is taken before zip_error_fini, so e must not be used after this call.
    const QString text = QString::fromUtf8(zip_error_strerror(e));
    zip_error_fini(e);
    return text;
}

} // namespace

bool write(const XlsxParts &parts, QByteArray *archive, QString *error)
{
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &e);
    zip_t *zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &e) : nullptr;
    if (!zip) {
        if (buffer)
            zip_source_free(buffer);
        *error = errorText(&e);
        return false;
    }
    zip_error_fini(&e);
    // Keeps the buffer alive after zip_close, which would otherwise free it with the archive.
    zip_source_keep(buffer);
    for (const auto &p : parts) {
        zip_source_t *src = zip_source_buffer(zip, p.second.constData(), zip_uint64_t(p.second.size()), 0);
        const zip_int64_t index = src ? zip_file_add(zip, p.first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller and is freed here.
            if (src)
                zip_source_free(src);
            *error = QString::fromUtf8(zip_strerror(zip));
            // zip_discard drops the unfinished archive; the buffer needs its own free because of
            // the kept reference.
            zip_discard(zip);
            zip_source_free(buffer);
            return false;
        }
        // Fast deflate: the parts are large, repetitive XML that compresses well even so.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(zip) != 0) {
        *error = QString::fromUtf8(zip_strerror(zip));
        // A failed zip_close leaves the archive open, so it is still discarded here.
        zip_discard(zip);
        zip_source_free(buffer);
        return false;
    }
    zip_stat_t st;
    bool ok = zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0;
    if (ok) {
        archive->resize(qsizetype(st.size));
        // The whole archive is read in one call, and anything short of the stat size counts as
        // failure.
        ok = zip_source_read(buffer, archive->data(), st.size) == zip_int64_t(st.size);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (!ok)
        *error = QStringLiteral("the archive could not be assembled");
    return ok;
}

bool read(const QByteArray &archive, XlsxParts *parts, QString *error)
{
    zip_error_t e;
    zip_error_init(&e);
    // The source borrows archive's bytes without copying or freeing them, so archive must outlive
    // zip.
    zip_source_t *src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &e);
    zip_t *zip = src ? zip_open_from_source(src, ZIP_RDONLY, &e) : nullptr;
    if (!zip) {
        if (src)
            zip_source_free(src);
        *error = errorText(&e);
        return false;
    }
    zip_error_fini(&e);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            *error = QString::fromUtf8(zip_strerror(zip));
            zip_close(zip);
            return false;
        }
        total += st.size;
        // Sizes are checked before the buffer is allocated, so an entry claiming a huge size never
        // gets its memory.
        if (st.size > MaxPartBytes || total > MaxPackageBytes) {
            *error = SheetErrors::tooLarge();
            zip_close(zip);
            return false;
        }
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        const zip_int64_t got = f ? zip_fread(f, data.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        // Covers an entry that will not open as well as one that inflates to fewer bytes than
        // declared.
        if (got != zip_int64_t(st.size)) {
            *error = QStringLiteral("damaged part %1").arg(QString::fromUtf8(st.name));
            zip_close(zip);
            return false;
        }
        parts->append({QString::fromUtf8(st.name), data});
    }
    zip_close(zip);
    return true;
}

QByteArray part(const XlsxParts &parts, const QString &name)
{
    // The first part with the name wins; an absent part gives an empty array, the same as an empty
    // part.
    for (const auto &p : parts)
        if (p.first == name)
            return p.second;
    return {};
}

void setPart(XlsxParts &parts, const QString &name, const QByteArray &data)
{
    // An existing part is replaced in place, keeping archive order; a new name goes at the end.
    for (auto &p : parts)
        if (p.first == name) {
            p.second = data;
            return;
        }
    parts.append({name, data});
}

} // namespace XlsxPackageFile
