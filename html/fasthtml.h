#pragma once

#include <string>
#include <string_view>

// The HTML5 serialisation of a page's root element written while the page is read, without a
// tree, for pages whose parse only ever appends to the open element and closes elements in order:
// the way well-kept pages are written (implied html, head, body and tbody, unclosed p and li,
// raw text, character references, formatting elements closed where they were opened). Any page
// whose tree the parser would rearrange (misnested formatting elements, content moved out of a
// table, foreign content, forms and selects out of order ...) is left to the full parser: the
// answer is then false and `out` holds nothing of use. When the answer is true, `out` is exactly
// what HtmlSerializer::outerHtmlByGumbo gives for the same page.
namespace FastHtml {

bool serialize(std::string_view utf8, std::string &out);

} // namespace FastHtml
