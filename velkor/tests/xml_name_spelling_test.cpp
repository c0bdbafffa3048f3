// The second parse of a data file, spelled for expat (xml_name_spelling.h),
// on documents with one token far longer than a piece of input a parser is
// usually fed.

#include <xml_document_check.h>
#include <xml_name_spelling.h>

#include <expat.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace {

using Parser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)>;

// How much of the text the parser held at its first element.
struct Held {
    XML_Parser parser = nullptr;
    int bytes = -1;
};

// The parser with the text spelled; `held` says how much of it the parser
// held at once.
Parser parsedSpelled(const std::string& text, Held& held)
{
    Parser parser(XML_ParserCreate("UTF-8"), &XML_ParserFree);
    held.parser = parser.get();
    XML_SetUserData(parser.get(), &held);
    XML_SetStartElementHandler(parser.get(), [](void* data, const XML_Char*, const XML_Char**) {
        auto& seen = *static_cast<Held*>(data);
        int offset = 0;
        if (seen.bytes < 0 && XML_GetInputContext(seen.parser, &offset, &seen.bytes) == nullptr)
            seen.bytes = 0;
    });
    velkor::ParseSpelled(parser.get(), text);
    return parser;
}

// A token a conforming parser cannot end before it sees its close, cut
// short 300 KB on, or closed there: expat takes a file that holds it in
// time that grows with its length only when given the file whole.
TEST(XmlNameSpelling, AFileWithOneLongTokenIsParsedWholeAndACutOneRefusedWhereTheTokenStarts)
{
    // Names only the fifth edition allows, and letters before the token on
    // its line that the spelling makes longer, so that the place the parser
    // gives must be taken back to the text.
    const std::string head = "<?xml version=\"1.0\"?>\n<root>\n<ẞ>Ѐ ẞ é";
    std::string body;
    while (body.size() < 300 * 1024)
        body += "Иванова Мария Петровна, ул. Ленина, д. 1\n";
    const struct {
        const char* what;
        std::string open;
        std::string close;
        XML_Error error;
        const char* message; // nullptr: taken
    } cases[] = {
        {"a comment", "<!--", "-->", XML_ERROR_UNCLOSED_TOKEN,
         "это не документ XML (в строке 3 начата разметка, которую файл не заканчивает: «<ẞ>Ѐ ẞ é<!--Иванова Ма…»)"},
        {"an attribute value", "<a note=\"", "\"/>", XML_ERROR_UNCLOSED_TOKEN,
         "в строке 3 начата разметка, которую файл не заканчивает: «<ẞ>Ѐ ẞ é<a note=\"Иванова …»"},
        {"a processing instruction", "<?ẞ ", "?>", XML_ERROR_UNCLOSED_TOKEN,
         "в строке 3 начата разметка, которую файл не заканчивает: «<ẞ>Ѐ ẞ é<?ẞ Иванова М…»"},
        {"a CDATA section", "<![CDATA[", "]]>", XML_ERROR_UNCLOSED_CDATA_SECTION, "он обрывается в разделе CDATA"},
        {"a closed comment", "<!--", "--></ẞ></root>", XML_ERROR_NONE, nullptr},
        {"a closed attribute value", "<a note=\"", "\"/></ẞ></root>", XML_ERROR_NONE, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool cut = c.message != nullptr;
        const std::string text = head + c.open + body + (cut ? "" : c.close);

        Held held;
        const Parser parser = parsedSpelled(text, held);
        EXPECT_GE(held.bytes, static_cast<int>(text.size()));
        EXPECT_EQ(XML_GetErrorCode(parser.get()), c.error);
        const std::optional<QString> fault = velkor::FindDocumentFault(text);
        if (!cut) {
            EXPECT_FALSE(fault) << fault->toStdString();
            continue;
        }
        ASSERT_TRUE(fault);
        EXPECT_TRUE(fault->contains(QString::fromUtf8(c.message))) << fault->toStdString();
        if (c.error == XML_ERROR_UNCLOSED_TOKEN) {
            const auto spelledAt = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser.get()));
            EXPECT_EQ(velkor::OffsetBeforeSpelling(text, spelledAt), head.size());
        }
    }
}

} // namespace
