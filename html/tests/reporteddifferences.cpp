#include "reporteddifferences.h"

#include <array>

namespace {

struct Kind {
    const char *what;
    bool (*shows)(const std::string &fast, const std::string &gumbo);
};

// None at present. Those found before (a valueless duplicate attribute, whose name gumbo runs
// into the next one; a carriage return reference before the body; a line feed reference first in
// a textarea) are mended, and their pages are held to gumbo's text again.
constexpr std::array<Kind, 0> kKinds{};

} // namespace

namespace ReportedDifferences {

const char *kindOf(const std::string &fast, const std::string &gumbo)
{
    for (const Kind &k : kKinds)
        if (k.shows(fast, gumbo))
            return k.what;
    return nullptr;
}

} // namespace ReportedDifferences
