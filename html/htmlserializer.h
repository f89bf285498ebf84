#pragma once

#include <QString>

#include <string>
#include <string_view>

// Parses a page as HTML5 (gumbo) and gives the outer HTML of its root element by the HTML5
// serialisation rules: tag names lower case as parsed, every attribute value in double quotes,
// void elements without end tags, text escaped ("&amp;", "&nbsp;", "&lt;", "&gt;"; in attribute
// values "&amp;", "&nbsp;", "&quot;"), the text of script, style and their kind written as it is.
// This is the page text the bookstore markers are matched against, whatever quoting and case the
// page was served with.
namespace HtmlSerializer {

QString outerHtml(const QString &page);
// The same from UTF-8 bytes.
QString outerHtmlUtf8(const QByteArray &utf8);
// The same as UTF-8 into `out`, whose memory is reused from page to page.
void outerHtmlUtf8(std::string_view utf8, std::string &out);
// The same as a new string.
std::string outerHtmlByGumbo(std::string_view utf8);

} // namespace HtmlSerializer
