#include "line_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace formlayout {
namespace {

// Tokens written compactly: "key=value" for options, "\"text\"" for quoted words.
std::vector<std::string> render(const std::vector<Token>& tokens)
{
    std::vector<std::string> out;
    for (const Token& token : tokens) {
        std::string value = token.quoted ? "\"" + token.value + "\"" : token.value;
        out.push_back(token.isOption() ? token.key + "=" + value : value);
    }
    return out;
}

struct SplitCase {
    const char* line;
    std::vector<std::string> tokens;
};

TEST(LineTokens, SplitsWordsQuotedTextsAndOptions)
{
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"# only a comment", {}},
        {"text Field1 20 30.5 50 6", {"text", "Field1", "20", "30.5", "50", "6"}},
        {"label * 1 2 3 4 text=\"1. Фамилия, имя\" font=body",
         {"label", "*", "1", "2", "3", "4", "text=\"1. Фамилия, имя\"", "font=body"}},
        {"caption \"a # not a comment\" # a comment", {"caption", "\"a # not a comment\""}},
        {"label x text=\"say \\\"да\\\" or \\\\\"", {"label", "x", "text=\"say \"да\" or \\\""}},
        {"font f \"\" 9", {"font", "f", "\"\"", "9"}},
        {"format=left,bottom\tsubtype=plain", {"format=left,bottom", "subtype=plain"}},
        {"a=b=c", {"a=b=c"}},
    };
    for (const SplitCase& c : cases) {
        std::vector<Token> tokens;
        std::string error;
        ASSERT_TRUE(splitLine(c.line, tokens, error)) << c.line << ": " << error;
        EXPECT_EQ(render(tokens), c.tokens) << c.line;
    }
}

struct RefusedCase {
    const char* line;
    const char* message;
};

TEST(LineTokens, RefusesMalformedLinesWithAReason)
{
    const RefusedCase cases[] = {
        {"caption \"open", "not closed"},
        {"caption \"ends in a backslash\\", "not closed"},
        {"caption \"tab\\t\"", "unknown escape \\t"},
        {"text=", "has no value"},
        {"=value", "without a name"},
        {"\"quoted\"word", "without a blank"},
        {"word\"quoted\"", "a quote inside the word"},
        {"text=\"a\"b", "without a blank"},
        {"font=x\"y\"", "without a blank"},
    };
    for (const RefusedCase& c : cases) {
        std::vector<Token> tokens;
        std::string error;
        EXPECT_FALSE(splitLine(c.line, tokens, error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " gave: " << error;
    }
}

}  // namespace
}  // namespace formlayout
