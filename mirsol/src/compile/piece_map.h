#pragma once
// The pieces of a compile strategy: texts under names, in ascending unsigned
// byte order of the names (std::string's own order), with the cursor the
// piece getters walk. A strategy may hand a piece out under another name
// than it is kept under; the lengths the getters report are those of the
// name handed out.

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>

class PieceMap {
public:
    using NameOf = std::function<std::string(const std::string&)>;

    // `handedOutName` gives the name a kept name is handed out under; none
    // hands the name out as it is kept.
    explicit PieceMap(NameOf handedOutName = {}) : outName(std::move(handedOutName)) {}

    // Empties the pieces and puts the cursor at their (empty) end.
    void Clear();
    std::string& operator[](const std::string& name) { return pieces[name]; }
    bool Empty() const { return pieces.empty(); }

    void WriteAll(std::ostream& out) const;
    void AppendAll(std::string& out) const;

    void SetFirst() { cursor = pieces.begin(); }
    // The string getter: `found` (non-zero) with the piece assigned and the
    // cursor advanced, 0 at the end.
    int32_t Next(std::string* name, std::string* text, int32_t found);
    // The character-buffer getter.
    int32_t Next(char* name, int32_t& nameLen, char* text, int32_t& textLen);

private:
    std::string OutName(const std::string& name) const { return outName ? outName(name) : name; }

    std::map<std::string, std::string> pieces;
    std::map<std::string, std::string>::const_iterator cursor = pieces.end();
    NameOf outName;
};

// Copies one piece into caller buffers by the two-call protocol: -1 with
// the lengths when a buffer is NULL, -1 with nothing changed when the
// lengths passed in (the capacities) are not larger than the piece's, else
// both copied NUL-terminated and their lengths stored: the sum of the
// lengths. `copied` tells whether the piece went out.
int32_t CopyPiece(const std::string& name, const std::string& text, char* nameOut, int32_t& nameLen, char* textOut,
                  int32_t& textLen, bool& copied);
