#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Random web pages, the same for the same seed on every machine: the markup shop pages are made of
// (doctype, head with meta, title, style and script, lists, tables, links, images, entities,
// comments) and, mixed in as often as the page's trouble level says, everything the HTML5 tree
// builder has to repair or treat specially: missing and stray tags, misnested formatting, content
// that moves out of tables, forms and selects, foreign content, raw text and RCDATA elements,
// legacy doctypes, odd attribute syntax, line ends, character references, NULs, invalid UTF-8 and
// C1 controls, and pages that stop anywhere. A page comes as tokens (tags, text pieces, comments)
// so that a failing page can be shrunk by leaving tokens out.
class PageGenerator
{
public:
    // trouble: the percentage of choices that take a troublesome path (0: clean shop pages); odd:
    // the same for the way the markup is written alone (letter case, attribute syntax, white space
    // and line ends, references, comments, raw text and its end tags), the structure kept as it is.
    PageGenerator(std::uint64_t seed, int trouble, int odd = 0);

    std::vector<std::string> page();

private:
    std::uint64_t next();
    std::size_t below(std::size_t n);
    bool chance(int percent);
    bool trouble();
    bool odd();
    template <typename T, std::size_t N>
    std::string_view pick(const T (&list)[N])
    {
        return list[below(N)];
    }
    bool room() const;

    void add(std::string_view token);
    std::string name(std::string_view tag);
    std::string attributes();
    void startTag(std::string_view tag, bool withAttributes = false, bool selfClosing = false);
    void endTag(std::string_view tag);
    void gap();
    void space();
    void comment();
    void words(int count);
    void text();
    void troubleText();

    void doctype();
    void head();
    void headItem();
    void rawText(std::string_view tag);
    void body();
    void afterBody();
    void flow(int depth);
    void paragraph(int depth);
    void heading(int depth);
    void inlines(int depth);
    void formatting(int depth);
    void misnested(int depth);
    void voidElement();
    void preformatted();
    void list(int depth);
    void definitionList(int depth);
    void table(int depth);
    void tableRow(int depth);
    void form(int depth);
    void select();
    void foreign();
    void templateElement(int depth);
    void strayEndTag();
    void truncate();

    std::uint64_t m_state;
    int m_trouble;
    int m_odd;
    std::size_t m_limit = 0;
    std::vector<std::string> m_tokens;
};
