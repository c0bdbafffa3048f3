#pragma once
// Splits one line of a layout file into its tokens: bare words, quoted texts
// and key=value options. A '#' that begins a token starts a comment.

#include <string>
#include <string_view>
#include <vector>

namespace formlayout {

struct Token {
    std::string key;    // options only: the part before '='
    std::string value;  // the word, the text inside the quotes, or the option's value
    bool quoted = false;    // the value was written in double quotes
    bool isOption() const { return !key.empty(); }
};

// Tokens of one line, or false and a message. Inside quotes \" stands for a
// quote and \\ for a backslash; any other backslash is an error.
bool splitLine(std::string_view line, std::vector<Token>& tokens, std::string& error);

}  // namespace formlayout
