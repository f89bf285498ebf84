// libFuzzer target for the page text: any bytes as a page, through gumbo's parse and the HTML5
// serialisation. A crash, a hang past libFuzzer's time-out or memory past its limit is a finding.
#include "html/htmlserializer.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    thread_local std::string text;
    HtmlSerializer::outerHtmlUtf8(std::string_view(reinterpret_cast<const char *>(data), size), text);
    return 0;
}
