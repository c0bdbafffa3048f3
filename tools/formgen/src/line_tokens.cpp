#include "line_tokens.h"

namespace formlayout {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the quoted text that starts at line[pos] (the opening quote) and
// leaves pos just past the closing one.
bool readQuoted(std::string_view line, std::size_t& pos, std::string& out, std::string& error)
{
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos == line.size())
            break;
        const char escaped = line[pos++];
        if (escaped != '"' && escaped != '\\') {
            error = std::string("unknown escape \\") + escaped + " in a quoted text";
            return false;
        }
        out += escaped;
    }
    error = "a quoted text is not closed";
    return false;
}

}  // namespace

bool splitLine(std::string_view line, std::vector<Token>& tokens, std::string& error)
{
    tokens.clear();
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (pos == line.size() || line[pos] == '#')
            return true;

        Token token;
        if (line[pos] == '"') {
            token.quoted = true;
            if (!readQuoted(line, pos, token.value, error))
                return false;
        } else {
            const std::size_t start = pos;
            while (pos < line.size() && !isBlank(line[pos]) && line[pos] != '=' && line[pos] != '"')
                ++pos;
            std::string word(line.substr(start, pos - start));
            if (pos < line.size() && line[pos] == '"') {
                error = "a quote inside the word \"" + word + "\"";
                return false;
            }
            if (pos < line.size() && line[pos] == '=') {
                if (word.empty()) {
                    error = "an option without a name before '='";
                    return false;
                }
                token.key = std::move(word);
                ++pos;
                if (pos < line.size() && line[pos] == '"') {
                    token.quoted = true;
                    if (!readQuoted(line, pos, token.value, error))
                        return false;
                } else {
                    const std::size_t valueStart = pos;
                    while (pos < line.size() && !isBlank(line[pos]) && line[pos] != '"')
                        ++pos;
                    token.value = std::string(line.substr(valueStart, pos - valueStart));
                    if (token.value.empty()) {
                        error = "option " + token.key + " has no value";
                        return false;
                    }
                }
            } else {
                token.value = std::move(word);
            }
        }
        if (pos < line.size() && !isBlank(line[pos])) {
            error = "text follows a token without a blank between them";
            return false;
        }
        tokens.push_back(std::move(token));
    }
}

}  // namespace formlayout
