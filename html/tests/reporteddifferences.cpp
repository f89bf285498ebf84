#include "reporteddifferences.h"

#include <set>
#include <vector>

namespace {

// The attribute names of the start tag around byte `at` of a serialised page. Tags are followed
// from the start, as written: '<', the name, then ` name="value"` for each attribute (a value
// holds no '"', a name no '=' after its first character), then '>'; comments and the text of
// script, style and their kind are stepped over.
std::vector<std::string> attributeNamesAround(const std::string &html, std::size_t at)
{
    static const std::set<std::string> rawText = {"script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext"};
    for (std::size_t i = 0; i < html.size() && i <= at; ++i) {
        if (html.compare(i, 4, "<!--") == 0) {
            i = html.find("-->", i + 4);
            if (i == std::string::npos)
                return {};
            continue;
        }
        if (html.compare(i, 2, "</") == 0) {
            i = html.find('>', i); // an end tag's name may hold '<', never '>'
            if (i == std::string::npos)
                return {};
            continue;
        }
        if (html[i] != '<')
            continue;
        const std::size_t nameStart = i + 1;
        std::vector<std::string> names;
        i = html.find_first_of(" >", i);
        const std::string name = html.substr(nameStart, i == std::string::npos ? i : i - nameStart);
        while (i != std::string::npos && html[i] == ' ') {
            const std::size_t equals = html.find('=', i + 2);
            const std::size_t close = equals == std::string::npos ? equals : html.find('"', equals + 2);
            if (close == std::string::npos)
                return {};
            names.push_back(html.substr(i + 1, equals - i - 1));
            i = close + 1;
        }
        if (i == std::string::npos)
            return {};
        if (i >= at)
            return names;
        if (rawText.count(name)) {
            i = html.find("</" + name + ">", i);
            if (i == std::string::npos)
                return {};
        }
    }
    return {};
}

// gumbo keeps the name of a duplicate attribute that it drops when that one has no value, and
// puts it in front of the next attribute's name: <p id id x> gives <p id="" idx=""> (and the glued
// name may itself be a duplicate, dropped in turn). Told by a name of gumbo's tag that is another
// name of the tag followed by a name of the quick serialiser's.
bool gluesDuplicateName(const std::string &fast, const std::string &gumbo)
{
    std::size_t at = 0;
    while (at < fast.size() && at < gumbo.size() && fast[at] == gumbo[at])
        ++at;
    const std::vector<std::string> ours = attributeNamesAround(fast, at);
    const std::vector<std::string> theirs = attributeNamesAround(gumbo, at);
    for (const std::string &glued : theirs)
        for (const std::string &first : theirs)
            for (const std::string &second : ours)
                if (!second.empty() && glued.size() == first.size() + second.size()
                    && glued.compare(0, first.size(), first) == 0 && glued.compare(first.size(), second.size(), second) == 0)
                    return true;
    return false;
}

// A carriage return written as a reference ("&#13;") is white space to gumbo's tree builder
// before the body (dropped before the head, kept in the head and after it); the quick serialiser
// takes it for text, which starts the body.
bool startsBodyWithCarriageReturn(const std::string &fast, const std::string &gumbo)
{
    return fast.find("<body>\r") != std::string::npos && gumbo.find("<body>\r") == std::string::npos;
}

// A textarea drops a line feed right after its start tag also when the page writes it as a
// reference ("&#10;", "&NewLine;") in gumbo; the quick serialiser keeps that one.
bool keepsTextareaLineFeed(const std::string &fast, const std::string &gumbo)
{
    for (std::size_t at = fast.find("<textarea"); at != std::string::npos; at = fast.find("<textarea", at + 1)) {
        const std::size_t end = fast.find('>', at);
        if (end == std::string::npos || fast.compare(end + 1, 1, "\n") != 0)
            continue;
        std::string mended = fast;
        mended.erase(end + 1, 1);
        if (mended == gumbo)
            return true;
    }
    return false;
}

struct Kind {
    const char *what;
    bool (*shows)(const std::string &fast, const std::string &gumbo);
};

const Kind kKinds[] = {
    {"a valueless duplicate attribute's name glued onto the next name by gumbo", gluesDuplicateName},
    {"a carriage return reference before the body", startsBodyWithCarriageReturn},
    {"a line feed reference first in a textarea", keepsTextareaLineFeed},
};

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
