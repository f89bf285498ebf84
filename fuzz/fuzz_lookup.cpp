// libFuzzer target for the item-lookup service's replies: any bytes as the XML reply body, with
// and without a charset from the HTTP header. The reader must answer for every body, without a
// crash, a hang or memory beyond libFuzzer's limit, however deep the reply is nested.
#include "inspection/core/itemlookupxml.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the header's charset.
    static const char *const charsets[] = {"", "utf-8", "euc-kr", "utf-16", "iso-8859-1", "bogus"};
    const char *charset = charsets[data[0] % (sizeof charsets / sizeof *charsets)];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    ItemLookupXml::read(body, QStringLiteral("9788912345679"), QByteArray(charset));
    return 0;
}
