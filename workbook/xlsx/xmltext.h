#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace XmlText {

// XML text content as a parser gives it, appended to `out` in UTF-8: character and the five
// entity references replaced, line ends ("\r\n", "\r") made "\n". False on a reference that
// XML does not know (an undeclared entity, a surrogate or zero character, a cut reference).
bool decode(QByteArrayView raw, QByteArray *out);

} // namespace XmlText
