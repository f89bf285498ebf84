// libFuzzer target for the page text: any bytes as a page, through gumbo's parse and the HTML5
// serialisation, with the limits the survey reads pages with. A crash, a hang past libFuzzer's
// time-out or memory past its limit is a finding; a page over the limits must be refused, not
// half read.
#include "html/htmlserializer.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view page(reinterpret_cast<const char *>(data), size);
    HtmlSerializer::Limits limits;
    limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    thread_local std::string text;
    const HtmlSerializer::Outcome outcome = HtmlSerializer::outerHtmlUtf8(page, text, limits);
    if (outcome == HtmlSerializer::Outcome::Done ? !text.starts_with("<html") : !text.empty())
        std::abort();
    return 0;
}
