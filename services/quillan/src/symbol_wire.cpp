/*
 * Packs a reading's outcome into one byte string and unpacks it on the other side of the pipe. A
 * message is a tag for symbols or failure, its fields in fixed order, and an end tag. ReadMessage
 * takes the fields through a Cursor in the order SymbolsMessage and FailureMessage put them, so
 * both sides must change together. A message that is cut short or malformed yields no answer,
 * rather than part of one.
 */
#include "symbol_wire.h"

#include <cstring>
#include <type_traits>

namespace quillan {

namespace {

constexpr char kSymbolsTag = 'S';
constexpr char kFailureTag = 'F';
constexpr char kEndTag = 'E';
// More than the layers of any page can give, 24 each.
constexpr uint32_t kMostSymbols = 1024;
constexpr uint32_t kLongestBytes = 1u << 20;

// Copies the value's own bytes, in the machine's order and size, which suffices because the writer
// is a fork of the reader.
template <typename T>
void Put(std::string& out, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

void PutBytes(std::string& out, const std::string& bytes)
{
    // The length goes first, so the bytes may hold zeros or tag letters.
    Put(out, static_cast<uint32_t>(bytes.size()));
    out += bytes;
}

// Reads what Put wrote, never past the message's end.
class Cursor {
public:
    explicit Cursor(std::string_view message) : rest_(message) {}

    template <typename T>
    bool Take(T& value)
    {
        if (rest_.size() < sizeof value)
            return false;
        std::memcpy(&value, rest_.data(), sizeof value);
        rest_.remove_prefix(sizeof value);
        return true;
    }

    bool TakeBytes(std::string& bytes)
    {
        uint32_t size = 0;
        // The size is checked against what is left before anything is copied.
        if (!Take(size) || size > kLongestBytes || rest_.size() < size)
            return false;
        bytes.assign(rest_.data(), size);
        rest_.remove_prefix(size);
        return true;
    }

    bool AtEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

bool TakeKind(Cursor& in, SymbolData& kind)
{
    uint8_t value = 0;
    // A number past the last kind is refused before the cast.
    if (!in.Take(value) || value > uint8_t(SymbolData::Binary))
        return false;
    kind = SymbolData(value);
    return true;
}

bool TakeSymbol(Cursor& in, Symbol& symbol)
{
    // After the first field that fails, whole stays false and nothing more is taken.
    bool whole = in.Take(symbol.code);
    for (int32_t& side : symbol.rect)
        whole = whole && in.Take(side);
    return whole && in.TakeBytes(symbol.identity) && in.TakeBytes(symbol.text.bytes) &&
           TakeKind(in, symbol.text.kind) && in.Take(symbol.text.refusal) && in.Take(symbol.text.eci);
}

} // namespace

std::string SymbolsMessage(const std::vector<Symbol>& symbols)
{
    std::string out(1, kSymbolsTag);
    Put(out, static_cast<uint32_t>(symbols.size()));
    for (const Symbol& symbol : symbols) {
        Put(out, symbol.code);
        for (const int32_t side : symbol.rect)
            Put(out, side);
        PutBytes(out, symbol.identity);
        PutBytes(out, symbol.text.bytes);
        Put(out, uint8_t(symbol.text.kind));
        Put(out, symbol.text.refusal);
        Put(out, symbol.text.eci);
    }
    out += kEndTag;
    return out;
}

std::string FailureMessage(int32_t code, const std::string& why)
{
    std::string out(1, kFailureTag);
    Put(out, code);
    PutBytes(out, why);
    out += kEndTag;
    return out;
}

std::optional<Answer> ReadMessage(std::string_view message)
{
    Cursor in(message);
    char tag = 0, end = 0;
    if (!in.Take(tag))
        return std::nullopt;
    Answer answer;
    if (tag == kFailureTag) {
        // Failure codes are negative; 0 is refused because ReadApart takes it for success.
        if (!in.Take(answer.failure) || answer.failure >= 0 || !in.TakeBytes(answer.why))
            return std::nullopt;
    } else if (tag == kSymbolsTag) {
        uint32_t count = 0;
        // Checked before the resize, so that a garbled count cannot claim memory for billions of
        // symbols.
        if (!in.Take(count) || count > kMostSymbols)
            return std::nullopt;
        answer.symbols.resize(count);
        for (Symbol& symbol : answer.symbols)
            if (!TakeSymbol(in, symbol))
                return std::nullopt;
    } else {
        return std::nullopt;
    }
    // The end tag must be the last byte: a child that dies while writing leaves a message without
    // it, and bytes after it are refused too.
    if (!in.Take(end) || end != kEndTag || !in.AtEnd())
        return std::nullopt;
    return answer;
}

} // namespace quillan
