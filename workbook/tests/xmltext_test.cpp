/*
 * Checks XmlText::decode against a table of raw inputs: references and CR or CRLF line ends must
 * decode to the expected UTF-8, while unknown names, surrogates, zero, out-of-range or cut-off
 * references must make it return false.
 */
#include "workbook/xlsx/xmltext.h"

#include <QString>
#include <gtest/gtest.h>

TEST(XmlText, DecodesReferencesAndLineEnds)
{
    const struct {
        const char *raw;
        bool ok;
        const char *text;
    } cases[] = {
        {"plain", true, "plain"},
        {"a&lt;b&gt;c&amp;d&quot;e&apos;f", true, "a<b>c&d\"e'f"},
        {"&#44032;&#xAC00;&#x1F600;", true, "가가😀"},
        {"one\r\ntwo\rthree\n", true, "one\ntwo\nthree\n"},
        {"", true, ""},
        {"&bogus;", false, ""},
        {"&#xD800;", false, ""}, // a lone surrogate is no character
        {"&#0;", false, ""},
        {"&#99999999999;", false, ""},
        {"&amp", false, ""}, // cut off
        {"&#x;", false, ""},
    };
    for (const auto &c : cases) {
        QByteArray out;
        EXPECT_EQ(XmlText::decode(QByteArrayView(c.raw), &out), c.ok) << c.raw;
        // The output is compared only when decode succeeds, so failing cases ask nothing of what
        // it leaves in out.
        if (c.ok) {
            EXPECT_EQ(QString::fromUtf8(out), QString::fromUtf8(c.text)) << c.raw;
        }
    }
}
