#pragma once
// The layout reader's state over one page: the top file and the files it
// includes are fed line by line into one Parser, which builds the Layout.

#include "formlayout/read_layout.h"
#include "line_tokens.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace formlayout {

class Parser {
public:
    explicit Parser(const IncludeLoader& loader) : loader_(loader) {}

    // Reads one file's text; depth counts the includes above it.
    bool parseFile(std::string_view text, const std::string& name, int depth);
    // Checks what only the whole page can show and hands the layout over.
    bool finish(const std::string& topName, Layout& layout);

    const LayoutError& error() const { return error_; }

private:
    // An atom line's parts before they become atoms.
    struct AtomLine;

    bool fail(const SourcePlace& place, std::string message);
    bool parseLine(const std::vector<Token>& tokens, const SourcePlace& place, int depth);
    bool parseHeader(const std::vector<Token>& tokens, const SourcePlace& place);
    bool parseFont(const std::vector<Token>& tokens, const SourcePlace& place);
    bool parseDefault(const std::vector<Token>& tokens, const SourcePlace& place);
    bool parseInclude(const std::vector<Token>& tokens, const SourcePlace& place, int depth);
    bool parseAtom(const std::vector<Token>& tokens, const SourcePlace& place);

    bool readAtomLine(const std::vector<Token>& tokens, const SourcePlace& place, AtomLine& line);
    bool applyOption(const Token& option, const SourcePlace& place, AtomLine& line);
    bool checkText(const std::string& text, std::size_t limit, const char* what,
                   const SourcePlace& place);
    bool checkInsidePage(const AtomLine& line);
    bool addAtom(Atom atom);
    bool addFrame(const AtomLine& line);

    const IncludeLoader& loader_;
    LayoutError error_;
    Layout layout_;
    bool sizeSeen_ = false;
    bool dpiSeen_ = false;
    std::map<std::string, SourcePlace> headerSeen_;
    std::map<std::string, std::vector<Token>> defaults_;  // by directive
    std::map<std::string, SourcePlace> idsTaken_;
    std::vector<std::string> includeStack_;
    std::size_t bytesRead_ = 0;
};

}  // namespace formlayout
