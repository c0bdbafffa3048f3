/*
 * Pins down how form text is escaped for each place it can land in a page: element text, attribute
 * values, script strings inside attributes, font names, links and script bodies. Each test feeds
 * literal strings to one or two functions and compares the exact result, so the tests share no
 * state and need no order.
 */
#include "html_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace hessar;

TEST(HtmlEscape, TextAndAttributeEntities)
{
    EXPECT_EQ(HtmlText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
    EXPECT_EQ(HtmlText("</textarea><script>"), "&lt;/textarea&gt;&lt;script&gt;");
    // Cyrillic bytes and other text pass unchanged.
    EXPECT_EQ(HtmlText("\xC8\xE2\xE0\xED %s"), "\xC8\xE2\xE0\xED %s");
    // An attribute keeps a value's line breaks as references.
    EXPECT_EQ(HtmlAttribute("a\"\r\nb\n"), "a&quot;&#13;&#10;b&#10;");
}

// Two escapes apply in turn, the script's first and the attribute's second: a'b becomes a\'b and
// then a\&#39;b. The browser undoes them in the opposite order.
TEST(HtmlEscape, FieldIdsInScriptsWithinAttributes)
{
    struct Case {
        const char* id;
        const char* inString;
        const char* queryRef;
    };
    const Case cases[] = {
        {"FIO_1", "FIO_1", "caField(&quot;FIO_1&quot;)"},
        {"$x", "$x", "caField(&quot;$x&quot;)"},
        {"9", "9", "caField(&quot;9&quot;)"},
        {"1st", "1st", "caField(&quot;1st&quot;)"},
        {"a'b", "a\\&#39;b", "caField(&quot;a\\&#39;b&quot;)"},
        {"a\"b", "a\\&quot;b", "caField(&quot;a\\&quot;b&quot;)"},
        {"a b", "a b", "caField(&quot;a b&quot;)"},
        {"</script>", "\\x3C/script\\x3E", "caField(&quot;\\x3C/script\\x3E&quot;)"},
        {"\xD4\xC8\xCE", "\xD4\xC8\xCE", "caField(&quot;\xD4\xC8\xCE&quot;)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsStringInAttr(c.id), c.inString) << c.id;
        EXPECT_EQ(QueryFieldRef(c.id), c.queryRef) << c.id;
    }
}

// Punctuation is dropped, not replaced, so the letters around it close up: "color:red" becomes
// "colorred". Bytes of Cyrillic letters stay.
TEST(HtmlEscape, FontFaceKeepsOnlyNameCharacters)
{
    EXPECT_EQ(FontFace("Times New Roman"), "Times New Roman");
    EXPECT_EQ(FontFace("Arial_Cyr-2"), "Arial_Cyr-2");
    EXPECT_EQ(FontFace("x; color:red' onload='y"), "x colorred onloady");
    EXPECT_EQ(FontFace("\xCA\xF3\xF0\xFC\xE5\xF0"), "\xCA\xF3\xF0\xFC\xE5\xF0");
}

// The scheme is recognised despite case, leading blanks and control characters. "datafile.htm"
// stays, since no colon follows "data".
TEST(HtmlEscape, ScriptLinksLoseTheirLink)
{
    struct Case {
        const char* link;
        const char* href;
    };
    const Case cases[] = {
        {"http://forms.example/a?b=1&c='2'", "http://forms.example/a?b=1&amp;c=&#39;2&#39;"},
        {"page2.htm", "page2.htm"},
        {"mailto:office@forms.example", "mailto:office@forms.example"},
        {"javascript:alert(1)", ""},
        {"  JavaScript:alert(1)", ""},
        {"java\tscript:alert(1)", ""},
        {"\x01vbscript:msgbox", ""},
        {"DATA:text/html,<script>", ""},
        {"datafile.htm", "datafile.htm"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeLink(c.link), c.href) << c.link;
}

// In a script string "\/" means "/", so the added backslash leaves the string's value unchanged.
TEST(HtmlEscape, ScriptTextCannotEndItsElement)
{
    EXPECT_EQ(ScriptText("s = '</script><b>';"), "s = '<\\/script><b>';");
    EXPECT_EQ(ScriptText("s = '</SCRIPT >';"), "s = '<\\/SCRIPT >';");
    EXPECT_EQ(ScriptText("s = '<!--x';"), "s = '<\\!--x';");
    EXPECT_EQ(ScriptText("if (a </scrip) x = '%d %s';"), "if (a </scrip) x = '%d %s';");
    EXPECT_EQ(ScriptText("</script"), "<\\/script");
}

} // namespace
