#include "gdi/dc_call.h"

#include "common/cp1251.h"

#include <cstdio>

namespace gdi {
namespace {

std::string quoted(const std::string& cp1251)
{
    std::string out = "\"";
    for (const char c : common::cp1251ToUtf8(cp1251)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string format(const DcValue& value)
{
    char buffer[32];
    switch (value.kind) {
    case DcValue::Kind::Int:
        return std::to_string(value.number);
    case DcValue::Kind::Hex:
        std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(value.number));
        return buffer;
    case DcValue::Kind::Color: {
        const auto c = static_cast<uint32_t>(value.number);
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        return buffer;
    }
    case DcValue::Kind::Word:
        return value.text;
    case DcValue::Kind::Text:
        return quoted(value.text);
    }
    return {};
}

void append(std::string& line, const std::vector<DcValue>& values)
{
    for (const DcValue& value : values) {
        line += ' ';
        line += format(value);
    }
}

} // namespace

std::vector<int64_t> DcCall::numbers() const
{
    std::vector<int64_t> out;
    for (const DcValue& value : args)
        if (value.kind == DcValue::Kind::Int || value.kind == DcValue::Kind::Hex
            || value.kind == DcValue::Kind::Color)
            out.push_back(value.number);
    return out;
}

std::string DcCall::text() const
{
    for (const DcValue& value : args)
        if (value.kind == DcValue::Kind::Text)
            return value.text;
    return {};
}

std::string DcCall::line() const
{
    std::string out = op;
    append(out, args);
    if (!results.empty()) {
        out += " ->";
        append(out, results);
    }
    return out;
}

} // namespace gdi
