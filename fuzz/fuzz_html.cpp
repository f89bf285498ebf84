// libFuzzer target for the quick page serialiser: any bytes as a page. Whenever
// FastHtml::serialize takes the page on, its text must be gumbo's to the byte; a difference
// aborts, with the page and both texts written out, so libFuzzer keeps the input.
#include "html/fasthtml.h"
#include "html/htmlserializer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Control characters as C escapes, so that line ends, NULs and the like can be seen.
void dump(const char *what, std::string_view text)
{
    std::fprintf(stderr, "%s (%zu bytes):\n\"", what, text.size());
    for (const char c : text) {
        if (c == '\n')
            std::fputs("\\n", stderr);
        else if (c == '\r')
            std::fputs("\\r", stderr);
        else if (c == '"' || c == '\\')
            std::fprintf(stderr, "\\%c", c);
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            std::fprintf(stderr, "\\x%02x", unsigned(c));
        else
            std::fputc(c, stderr);
    }
    std::fputs("\"\n", stderr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view page(reinterpret_cast<const char *>(data), size);
    std::string fast;
    if (!FastHtml::serialize(page, fast))
        return 0;
    const std::string gumbo = HtmlSerializer::outerHtmlByGumbo(page);
    if (fast == gumbo)
        return 0;
    std::size_t at = 0;
    while (at < fast.size() && at < gumbo.size() && fast[at] == gumbo[at])
        ++at;
    std::fprintf(stderr, "The quick serialiser differs from gumbo at byte %zu.\n", at);
    dump("page", page);
    dump("quick serialiser", fast);
    dump("gumbo", gumbo);
    std::abort();
}
