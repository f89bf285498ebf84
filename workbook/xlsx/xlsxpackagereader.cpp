/*
 * Reads parts out of an .xlsx zip held in memory and follows its relationship files. open keeps
 * its own copy of the bytes, which the libzip source borrows, and must succeed before the other
 * members find anything. read streams one entry under a size cap and records a message on failure.
 * relationships reads a part's _rels file, skips external targets and resolves the rest to package
 * paths. XlsxXml adds attribute lookup by local name and gathering of element text.
 */
#include "xlsxpackagereader.h"

#include "workbook/sheeterrors.h"

#include <zip.h>

namespace {

// "xl/worksheets" + "../media/a.png" -> "xl/media/a.png"; "/xl/x.xml" is from the package root.
QString resolve(const QString &folder, const QString &target)
{
    // A ".." at the root is dropped: "xl" with "../../a.xml" gives "a.xml", and "." segments are
    // skipped.
    QStringList parts = target.startsWith(u'/') ? QStringList() : folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString &p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String("."))
            parts.append(p);
    }
    return parts.join(u'/');
}

} // namespace

XlsxPackageReader::~XlsxPackageReader()
{
    // Discarding needs no write-back, as the archive is only read.
    if (m_zip)
        zip_discard(m_zip);
}

bool XlsxPackageReader::open(const QByteArray &bytes)
{
    // The copy stays in the member, so the pointer the buffer source borrows remains valid while
    // the archive is open.
    m_bytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_zip) {
        m_error = SheetErrors::damaged(QStringLiteral("zip: %1").arg(QString::fromUtf8(zip_error_strerror(&error))));
        // A source the archive did not take is still the caller's to free.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return false;
    }
    zip_error_fini(&error);
    return true;
}

qint64 XlsxPackageReader::locate(const QString &part) const
{
    if (!m_zip)
        return -1;
    const QByteArray name = part.toUtf8();
    // An exact match comes first; a case-insensitive match is the fallback, so "XL/Workbook.xml"
    // is still found.
    zip_int64_t index = zip_name_locate(m_zip, name.constData(), 0);
    if (index < 0)
        index = zip_name_locate(m_zip, name.constData(), ZIP_FL_NOCASE);
    return index;
}

bool XlsxPackageReader::has(const QString &part) const { return locate(part) >= 0; }

bool XlsxPackageReader::read(const QString &part, QByteArray *out)
{
    out->clear();
    const qint64 index = locate(part);
    if (index < 0) {
        m_error = SheetErrors::damaged(QStringLiteral("'%1'이(가) 없습니다").arg(part));
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // A declared size over the limit is refused before inflating; an entry without a known size
    // still meets the check in the loop.
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > zip_uint64_t(m_partSizeLimit)) {
        m_error = SheetErrors::damaged(QStringLiteral("'%1'이(가) 너무 큽니다").arg(part));
        return false;
    }
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) {
        m_error = SheetErrors::damaged(QStringLiteral("'%1': %2").arg(part, QString::fromUtf8(zip_strerror(m_zip))));
        return false;
    }
    // The declared size may lie: read in steps and stop at the cap whatever it says.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > 0)
        out->reserve(qsizetype(st.size));
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            m_error =
                SheetErrors::damaged(QStringLiteral("'%1': %2").arg(part, QString::fromUtf8(zip_file_strerror(file))));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Checked before appending, so out never grows past the limit even when the declared size
        // understated it.
        if (out->size() + n > m_partSizeLimit) {
            m_error = SheetErrors::damaged(QStringLiteral("'%1'이(가) 너무 큽니다").arg(part));
            ok = false;
            break;
        }
        out->append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    if (!ok)
        out->clear();
    return ok;
}

QList<XlsxPackageReader::Relationship> XlsxPackageReader::relationships(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString file = slash < 0 ? part : part.mid(slash + 1);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and an empty part name gives the
    // package's "_rels/.rels".
    const QString relsPart =
        (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
    QList<Relationship> list;
    QByteArray data;
    // A missing or unreadable _rels part is not an error, so the earlier message is put back.
    const QString savedError = m_error;
    if (!has(relsPart) || !read(relsPart, &data)) {
        m_error = savedError;
        return list;
    }
    XlsxXml xml(data);
    while (!xml.atEnd()) {
        xml.next();
        if (!xml.isStart(QLatin1StringView("Relationship")))
            continue;
        if (xml.attribute(QLatin1StringView("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        // Targets are resolved against the folder of the part that owns the relationships.
        list.append({xml.attribute(QLatin1StringView("Id")), xml.attribute(QLatin1StringView("Type")),
                     resolve(folder, xml.attribute(QLatin1StringView("Target")))});
    }
    if (xml.hasError())
        list.clear(); // a broken relationship part counts as none; callers fall back
    return list;
}

bool XlsxPackageReader::isType(const Relationship &r, QLatin1StringView lastSegment)
{
    // Matches the end of the type URI in any case, for example "worksheet" for
    // ".../relationships/worksheet".
    return r.type.endsWith(lastSegment, Qt::CaseInsensitive);
}

QString XlsxXml::attribute(QLatin1StringView localName) const
{
    const QXmlStreamAttributes attrs = attributes();
    // Compared by local name only, so any namespace prefix is ignored; an absent attribute gives
    // an empty string, the same as an empty value.
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name() == localName)
            return a.value().toString();
    return QString();
}

QString XlsxXml::elementText()
{
    QString text;
    // Called just after a start element and reads through its matching end element, joining the
    // text of nested elements: <si><r><t>a</t></r><r><t>b</t></r></si> gives "ab".
    int depth = 1;
    while (depth > 0 && !atEnd()) {
        switch (next()) {
        case StartElement: ++depth; break;
        case EndElement: --depth; break;
        case Characters:
        case EntityReference: text += this->text(); break;
        default: break;
        }
    }
    return text;
}
