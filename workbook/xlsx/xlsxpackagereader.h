#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

struct zip;
typedef struct zip zip_t;

// The zip package of an .xlsx workbook, opened from memory with libzip: its parts by name (letter
// case ignored) and the relationships of a part. Parts are read with a size cap, so a zip bomb ends
// in a message, not in exhausted memory.
class XlsxPackageReader
{
public:
    struct Relationship {
        QString id;
        QString type; // the full type URI; compare its last segment ("/worksheet")
        QString target; // resolved to a part name inside the package ("xl/worksheets/sheet1.xml")
    };

    XlsxPackageReader() = default;
    ~XlsxPackageReader();
    XlsxPackageReader(const XlsxPackageReader &) = delete;
    XlsxPackageReader &operator=(const XlsxPackageReader &) = delete;

    // Keeps a shallow copy of the bytes while open.
    bool open(const QByteArray &bytes);
    QString errorString() const { return m_error; }

    bool has(const QString &part) const;
    bool read(const QString &part, QByteArray *out);

    // The relationships of a part, from "<folder>/_rels/<name>.rels"; "" is the package itself.
    // A missing or unreadable relationship part gives an empty list.
    QList<Relationship> relationships(const QString &part);
    static bool isType(const Relationship &r, QLatin1StringView lastSegment);

    // Parts that inflate past this are refused (zip bombs).
    static constexpr qint64 DefaultPartSizeLimit = qint64(256) * 1024 * 1024;
    void setPartSizeLimit(qint64 bytes) { m_partSizeLimit = bytes; }

private:
    qint64 locate(const QString &part) const;

    QByteArray m_bytes;
    zip_t *m_zip = nullptr;
    qint64 m_partSizeLimit = DefaultPartSizeLimit;
    QString m_error;
};

// A QXmlStreamReader over one part that refuses document type declarations: no spreadsheet part
// has one, and entity declarations are the way into entity expansion attacks.
class XlsxXml : public QXmlStreamReader
{
public:
    explicit XlsxXml(const QByteArray &data) : QXmlStreamReader(data) { }
    // Reads the device in small steps instead of turning all of it into text first.
    explicit XlsxXml(QIODevice *device) : QXmlStreamReader(device) { }
    TokenType next()
    {
        const TokenType t = readNext();
        if (t == DTD)
            raiseError(QStringLiteral("DTD"));
        return t;
    }
    bool isStart(QLatin1StringView localName) const { return isStartElement() && name() == localName; }
    bool isEnd(QLatin1StringView localName) const { return isEndElement() && name() == localName; }
    // Whether the current element is SpreadsheetML's own (Transitional, Strict, or no namespace).
    bool isMainNamespace() const
    {
        const QStringView ns = namespaceUri();
        return ns.isEmpty() || ns == QLatin1StringView("http://schemas.openxmlformats.org/spreadsheetml/2006/main") ||
            ns == QLatin1StringView("http://purl.oclc.org/ooxml/spreadsheetml/main");
    }
    // The value of an attribute by local name, whatever its prefix.
    QString attribute(QLatin1StringView localName) const;
    // The text inside the current element, skipping child elements; ends on its end tag.
    QString elementText();
};
