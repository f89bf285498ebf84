#pragma once

#include <string>

// Differences between the quick serialiser (FastHtml::serialize) and gumbo that were found and
// reported but are not mended yet, told apart by the two texts of one page. While a kind is listed,
// the page test passes over random pages that show it and marks kept pages that show it as skipped,
// and fuzz_html does not stop on it; an entry goes once the quick serialiser gives gumbo's text for
// its pages (fuzz/regressions/html keeps them).
namespace ReportedDifferences {

// The kind's description when `fast` and `gumbo` (the two texts of one page) differ in a reported
// way; nullptr otherwise.
const char *kindOf(const std::string &fast, const std::string &gumbo);

} // namespace ReportedDifferences
