#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QXmlStreamReader;

namespace XmlText {

// XML text content as a parser gives it, appended to `out` in UTF-8: character and the five
// entity references replaced, line ends ("\r\n", "\r") made "\n". False on a reference that
// XML does not know (an undeclared entity, a surrogate or zero character, a cut reference).
bool decode(QByteArrayView raw, QByteArray *out);

// The text of the element the reader stands on, child elements' text included, as
// QXmlStreamReader::readElementText(IncludeChildElements) gives it; but the levels below are
// counted, not recursed into, so a part nested however deep is read on a small stack. The reader
// stands on the element's end afterwards (or at the error that ended the part).
QString elementText(QXmlStreamReader &xml);

} // namespace XmlText
