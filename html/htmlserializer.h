#pragma once

#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Parses a page as HTML5 (gumbo) and gives the outer HTML of its root element by the HTML5
// serialisation rules: tag names lower case as parsed, every attribute value in double quotes,
// void elements without end tags, text escaped ("&amp;", "&nbsp;", "&lt;", "&gt;"; in attribute
// values "&amp;", "&nbsp;", "&quot;"), the text of script, style and their kind written as it is.
// This is the page text the bookstore markers are matched against, whatever quoting and case the
// page was served with.
//
// A page is someone else's input: its size, the memory its parse takes and the time it takes are
// bounded, and nothing on the way recurses once per level of the page's nesting, so a page nested
// a million levels deep is read on a thread with a small stack.
namespace HtmlSerializer {

// Pages larger than this (as UTF-8) are not parsed; real bookstore pages are under 1 MB.
constexpr std::size_t MaxPageBytes = std::size_t(8) << 20;
// The memory one parse may take. Gumbo's tree costs about 55 times the page's size, so ordinary
// pages of a few MB stay well within it.
constexpr std::size_t MaxParseBytes = std::size_t(384) << 20;

enum class Outcome {
    Done,
    TooLarge, // the page, or the memory its parse asked for, is over the limits above
    TimedOut, // the deadline passed before the page was parsed and written
    Stopped, // `stopped` said so
};

struct Limits {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    // Asked now and then while the page is parsed; true gives the page up.
    std::function<bool()> stopped;
};

// The page's text as UTF-8 into `out`, whose memory is reused from page to page. Anything but Done
// leaves `out` empty.
Outcome outerHtmlUtf8(std::string_view utf8, std::string &out, const Limits &limits = {});

// Why a page was not read, in a few words ("the page took longer than its time limit to read").
QString outcomeText(Outcome outcome);

// The same from text or UTF-8 bytes, without a time limit; empty when the page is over the limits.
QString outerHtml(const QString &page);
QString outerHtmlUtf8(const QByteArray &utf8);

} // namespace HtmlSerializer
