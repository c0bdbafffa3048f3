#include "layout_parser.h"

#include "values.h"

#include <common/cp1251.h>
#include <common/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace formlayout {
namespace {

// All files of one page together, includes counted.
constexpr std::size_t kMaxTotalBytes = 1024 * 1024;
constexpr std::size_t kMaxLabelText = 1000;
constexpr std::size_t kMaxSample = 255;
constexpr std::size_t kMaxFileName = 259;
constexpr std::size_t kMaxIncludeName = 100;
constexpr double kDefaultStrokeMm = 0.25;

const char* const kAtomDirectives[] = {"line", "hline", "vline", "frame", "label", "text", "mark", "picture"};

bool isAtomDirective(std::string_view word)
{
    return std::find(std::begin(kAtomDirectives), std::end(kAtomDirectives), word) != std::end(kAtomDirectives);
}

AtomKind kindOf(std::string_view directive)
{
    if (directive == "label")
        return AtomKind::Label;
    if (directive == "text")
        return AtomKind::Text;
    if (directive == "mark")
        return AtomKind::Mark;
    if (directive == "picture")
        return AtomKind::Picture;
    return AtomKind::Line;
}

// How many numbers follow the ID: a stroke has a length, the rest a size.
int numberCount(std::string_view directive)
{
    return directive == "hline" || directive == "vline" ? 3 : 4;
}

// The options each directive takes, and those a default line may preset.
bool takesOption(std::string_view directive, std::string_view key)
{
    if (directive == "label")
        return key == "text" || key == "font" || key == "format";
    if (directive == "text")
        return key == "font" || key == "format" || key == "subtype" || key == "sample";
    if (directive == "picture")
        return key == "file";
    if (directive == "hline" || directive == "vline" || directive == "frame")
        return key == "thick";
    return false;
}

bool presettable(std::string_view key)
{
    return key == "font" || key == "format" || key == "subtype" || key == "thick";
}

// Messages show lengths as a layout writes them, whatever the locale.
std::string formatMm(double mm)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, mm, std::chars_format::fixed, 2).ptr;
    std::string text(buffer, end);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string describePlace(const SourcePlace& place, const std::string& currentFile)
{
    if (place.file == currentFile)
        return "line " + std::to_string(place.line);
    return place.file + ":" + std::to_string(place.line);
}

std::size_t firstInvalidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const common::Utf8Step step = common::decodeUtf8At(text.data(), text.size(), pos);
        if (!step.valid)
            return pos;
        pos += step.length;
    }
    return std::string_view::npos;
}

}  // namespace

struct Parser::AtomLine {
    std::string directive;
    SourcePlace place;
    std::string id;  // empty: to be given one when the page is complete
    double numbers[4] = {};
    double strokeMm = kDefaultStrokeMm;
    Atom atom;
    std::vector<std::string> optionsSeen;
};

bool Parser::fail(const SourcePlace& place, std::string message)
{
    error_.file = place.file;
    error_.line = place.line;
    error_.message = std::move(message);
    return false;
}

bool Parser::parseFile(std::string_view text, const std::string& name, int depth)
{
    SourcePlace place{name, 0};
    if (text.size() > MAX_FILE_BYTES)
        return fail(place, "file is longer than " + std::to_string(MAX_FILE_BYTES) + " bytes");
    bytesRead_ += text.size();
    if (bytesRead_ > kMaxTotalBytes)
        return fail(place, "the page's files hold more than " + std::to_string(kMaxTotalBytes) + " bytes");
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::vector<Token> tokens;
    std::string why;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++place.line;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > MAX_LINE_BYTES)
            return fail(place, "line is longer than " + std::to_string(MAX_LINE_BYTES) + " bytes");
        const std::size_t bad = firstInvalidUtf8(line);
        if (bad != std::string_view::npos)
            return fail(place, "byte " + std::to_string(bad + 1) + " of the line is not UTF-8");
        if (!splitLine(line, tokens, why))
            return fail(place, why);
        if (!tokens.empty() && !parseLine(tokens, place, depth))
            return false;
    }
    return true;
}

bool Parser::parseLine(const std::vector<Token>& tokens, const SourcePlace& place, int depth)
{
    const Token& first = tokens.front();
    if (first.isOption() || first.quoted)
        return fail(place, "a line begins with a directive word, such as label or text");
    const std::string& directive = first.value;
    if (directive == "form" || directive == "pageid" || directive == "caption" || directive == "size" ||
        directive == "dpi")
        return parseHeader(tokens, place);
    if (directive == "font")
        return parseFont(tokens, place);
    if (directive == "default")
        return parseDefault(tokens, place);
    if (directive == "include")
        return parseInclude(tokens, place, depth);
    if (isAtomDirective(directive))
        return parseAtom(tokens, place);
    return fail(place, "unknown directive \"" + directive + "\"");
}

bool Parser::parseHeader(const std::vector<Token>& tokens, const SourcePlace& place)
{
    const std::string& directive = tokens[0].value;
    const auto seen = headerSeen_.find(directive);
    if (seen != headerSeen_.end())
        return fail(place, directive + " is given twice; first on " + describePlace(seen->second, place.file));
    headerSeen_[directive] = place;
    for (std::size_t i = 1; i < tokens.size(); ++i)
        if (tokens[i].isOption())
            return fail(place, directive + " takes no options");

    std::string why;
    if (directive == "form" || directive == "pageid") {
        if (tokens.size() != 2 || !isValidId(tokens[1].value))
            return fail(place, directive + " takes one ID of 1 to 16 letters, digits, '_' or '-'");
        (directive == "form" ? layout_.formId : layout_.pageId) = tokens[1].value;
        return true;
    }
    if (directive == "caption") {
        if (tokens.size() != 2 || !tokens[1].quoted)
            return fail(place, "caption takes one quoted text");
        layout_.caption = tokens[1].value;
        return checkText(layout_.caption, MAX_CAPTION_LENGTH, "caption", place);
    }
    if (directive == "dpi") {
        if (tokens.size() != 2 || !parseWhole(tokens[1].value, 72, 1200, layout_.dpi, why))
            return fail(place, "dpi takes one resolution from 72 to 1200");
        dpiSeen_ = true;
        return true;
    }
    // size A4, or a width and a height in millimetres
    if (tokens.size() == 2 && tokens[1].value == "A4" && !tokens[1].quoted) {
        layout_.pageWidthMm = 210;
        layout_.pageHeightMm = 297;
    } else if (tokens.size() != 3 || !parseMm(tokens[1].value, layout_.pageWidthMm, why) ||
               !parseMm(tokens[2].value, layout_.pageHeightMm, why)) {
        return fail(place, "size takes A4, or a width and a height in millimetres");
    }
    if (layout_.pageWidthMm < 10 || layout_.pageHeightMm < 10)
        return fail(place, "a page is at least 10 mm wide and high");
    sizeSeen_ = true;
    return true;
}

bool Parser::parseFont(const std::vector<Token>& tokens, const SourcePlace& place)
{
    const char* usage = "font takes a name, a quoted face, a size in points, then normal, bold or a "
                        "weight, and italic";
    if (tokens.size() < 4 || tokens.size() > 6)
        return fail(place, usage);
    for (const Token& token : tokens)
        if (token.isOption())
            return fail(place, usage);
    Font font;
    font.place = place;
    font.name = tokens[1].value;
    if (tokens[1].quoted || !isValidId(font.name))
        return fail(place, "a font's name is 1 to 16 letters, digits, '_' or '-'");
    for (const Font& other : layout_.fonts)
        if (other.name == font.name)
            return fail(place, "font " + font.name + " is declared twice; first on " +
                                   describePlace(other.place, place.file));
    if (layout_.fonts.size() == MAX_FONTS)
        return fail(place, "a page has at most " + std::to_string(MAX_FONTS) + " fonts");
    if (!tokens[2].quoted || tokens[2].value.empty())
        return fail(place, usage);
    font.face = tokens[2].value;
    if (!checkText(font.face, MAX_FACE_LENGTH, "font face", place))
        return false;
    std::string why;
    if (!parseWhole(tokens[3].value, 4, 72, font.points, why))
        return fail(place, "font size: " + why);
    std::size_t next = 4;
    if (next < tokens.size() && tokens[next].value != "italic") {
        if (!parseWeight(tokens[next].value, font.weight, why))
            return fail(place, why);
        ++next;
    }
    if (next < tokens.size()) {
        if (tokens[next].value != "italic" || next + 1 != tokens.size())
            return fail(place, usage);
        font.italic = true;
    }
    layout_.fonts.push_back(std::move(font));
    return true;
}

bool Parser::parseDefault(const std::vector<Token>& tokens, const SourcePlace& place)
{
    if (tokens.size() < 3 || tokens[1].isOption() || !isAtomDirective(tokens[1].value))
        return fail(place, "default takes an atom directive, such as text, and options for it");
    const std::string& directive = tokens[1].value;
    AtomLine scratch;
    scratch.directive = directive;
    scratch.atom.kind = kindOf(directive);
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        const Token& option = tokens[i];
        if (!option.isOption())
            return fail(place, "default takes only options after the directive");
        if (!presettable(option.key) || !takesOption(directive, option.key))
            return fail(place, "option " + option.key + " cannot be preset for " + directive);
        if (!applyOption(option, place, scratch))
            return false;
    }
    defaults_[directive].assign(tokens.begin() + 2, tokens.end());
    return true;
}

bool Parser::parseInclude(const std::vector<Token>& tokens, const SourcePlace& place, int depth)
{
    if (tokens.size() != 2 || !tokens[1].quoted)
        return fail(place, "include takes one quoted file name");
    const std::string& name = tokens[1].value;
    if (name.empty() || name.size() > kMaxIncludeName || name.front() == '.' ||
        name.find_first_of("/\\") != std::string::npos)
        return fail(place, "an included file is named without a folder and does not begin with '.'");
    if (!loader_)
        return fail(place, "this text cannot include other files");
    if (depth + 1 > MAX_INCLUDE_DEPTH)
        return fail(place, "includes nest deeper than " + std::to_string(MAX_INCLUDE_DEPTH));
    if (name == place.file || std::find(includeStack_.begin(), includeStack_.end(), name) != includeStack_.end())
        return fail(place, name + " is already being read: the includes would go round in a circle");
    std::string text;
    std::string why;
    if (!loader_(name, text, why))
        return fail(place, "cannot include " + name + ": " + why);
    includeStack_.push_back(place.file);
    const bool ok = parseFile(text, name, depth + 1);
    includeStack_.pop_back();
    return ok;
}

bool Parser::parseAtom(const std::vector<Token>& tokens, const SourcePlace& place)
{
    if (!sizeSeen_ || !dpiSeen_)
        return fail(place, "size and dpi come before the first atom");
    AtomLine line;
    if (!readAtomLine(tokens, place, line) || !checkInsidePage(line))
        return false;
    const std::string& directive = line.directive;
    if (directive == "frame")
        return addFrame(line);

    const int dpi = layout_.dpi;
    const double x = line.numbers[0];
    const double y = line.numbers[1];
    PixelRect& px = line.atom.px;
    px.left = mmToPixels(x, dpi);
    px.top = mmToPixels(y, dpi);
    if (directive == "hline" || directive == "vline") {
        // A stroke is as thick everywhere, wherever its edges round to.
        const int32_t stroke = std::max(1, mmToPixels(line.strokeMm, dpi));
        const bool across = directive == "hline";
        px.right = across ? mmToPixels(x + line.numbers[2], dpi) : px.left + stroke;
        px.bottom = across ? px.top + stroke : mmToPixels(y + line.numbers[2], dpi);
    } else {
        px.right = mmToPixels(x + line.numbers[2], dpi);
        px.bottom = mmToPixels(y + line.numbers[3], dpi);
    }
    if (px.right <= px.left || px.bottom <= px.top)
        return fail(place, directive + " is less than a pixel wide or high");
    if (px.right > mmToPixels(layout_.pageWidthMm, dpi) || px.bottom > mmToPixels(layout_.pageHeightMm, dpi))
        return fail(place, directive + " rounds past the page's edge");
    return addAtom(std::move(line.atom));
}

bool Parser::readAtomLine(const std::vector<Token>& tokens, const SourcePlace& place, AtomLine& line)
{
    line.directive = tokens[0].value;
    line.place = place;
    line.atom.kind = kindOf(line.directive);
    line.atom.place = place;
    const int count = numberCount(line.directive);
    const std::string usage = line.directive + " takes an ID (or *) and " +
                              (count == 3 ? "x, y and a length" : "x, y, a width and a height") +
                              " in millimetres, then options";
    if (tokens.size() < std::size_t(2 + count))
        return fail(place, usage);
    for (int i = 1; i < 2 + count; ++i)
        if (tokens[i].isOption() || tokens[i].quoted)
            return fail(place, usage);

    const std::string& id = tokens[1].value;
    if (id == "*") {
        if (line.atom.kind == AtomKind::Text || line.atom.kind == AtomKind::Mark)
            return fail(place, "a " + line.directive + " needs its own ID: it is the name its value is found by");
    } else if (!isValidId(id)) {
        return fail(place, "ID \"" + id + "\" is not 1 to 16 letters, digits, '_' or '-'");
    } else {
        line.id = id;
    }
    line.atom.id = line.id;

    std::string why;
    for (int i = 0; i < count; ++i)
        if (!parseMm(tokens[2 + i].value, line.numbers[i], why))
            return fail(place, why);

    const auto defaults = defaults_.find(line.directive);
    if (defaults != defaults_.end())
        for (const Token& option : defaults->second)
            if (!applyOption(option, place, line))
                return false;
    for (std::size_t i = 2 + count; i < tokens.size(); ++i) {
        const Token& option = tokens[i];
        if (!option.isOption())
            return fail(place, "\"" + option.value + "\" follows the numbers; options are written key=value");
        if (!takesOption(line.directive, option.key))
            return fail(place, line.directive + " takes no option " + option.key);
        if (std::find(line.optionsSeen.begin(), line.optionsSeen.end(), option.key) != line.optionsSeen.end())
            return fail(place, "option " + option.key + " is given twice");
        line.optionsSeen.push_back(option.key);
        if (!applyOption(option, place, line))
            return false;
    }
    if (line.atom.kind == AtomKind::Label && line.atom.text.empty())
        return fail(place, "a label needs text=\"...\"");
    if (line.atom.kind == AtomKind::Picture && line.atom.file.empty())
        return fail(place, "a picture needs file=\"...\"");
    return true;
}

bool Parser::applyOption(const Token& option, const SourcePlace& place, AtomLine& line)
{
    const std::string& key = option.key;
    const std::string& value = option.value;
    Atom& atom = line.atom;
    std::string why;
    if (key == "text") {
        atom.text = value;
        return checkText(value, kMaxLabelText, "label text", place);
    }
    if (key == "sample") {
        atom.sample = value;
        return checkText(value, kMaxSample, "sample", place);
    }
    if (key == "file") {
        atom.file = value;
        return checkText(value, kMaxFileName, "file name", place);
    }
    if (key == "font") {
        for (std::size_t i = 0; i < layout_.fonts.size(); ++i) {
            if (layout_.fonts[i].name == value) {
                atom.font = static_cast<int>(i + 1);
                return true;
            }
        }
        return fail(place, "no font is named " + value);
    }
    if (key == "format")
        return parseFormat(value, atom.kind, atom.format, why) || fail(place, why);
    if (key == "subtype")
        return parseSubtype(value, atom.subtype, why) || fail(place, why);
    if (key == "thick") {
        if (!parseMm(value, line.strokeMm, why))
            return fail(place, "thick: " + why);
        if (line.strokeMm <= 0 || line.strokeMm > 5)
            return fail(place, "a stroke is more than 0 and at most 5 mm thick");
        return true;
    }
    return fail(place, "unknown option " + key);
}

bool Parser::checkText(const std::string& text, std::size_t limit, const char* what, const SourcePlace& place)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return fail(place, std::string(what) + " holds a control character");
    const common::Cp1251Text converted = common::utf8ToCp1251(text);
    if (!converted.ok()) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(converted.issueCodePoint));
        return fail(place, std::string(what) + " holds " + code + ", which Windows-1251 lacks");
    }
    if (converted.bytes.size() > limit)
        return fail(place, std::string(what) + " is longer than " + std::to_string(limit) + " characters");
    return true;
}

bool Parser::checkInsidePage(const AtomLine& line)
{
    const bool stroke = line.directive == "hline" || line.directive == "vline";
    const double x = line.numbers[0];
    const double y = line.numbers[1];
    double right = x + line.numbers[2];
    double bottom = y + line.numbers[3];
    if (stroke) {
        right = line.directive == "hline" ? x + line.numbers[2] : x + line.strokeMm;
        bottom = line.directive == "hline" ? y + line.strokeMm : y + line.numbers[2];
    }
    if (right > layout_.pageWidthMm)
        return fail(line.place, line.directive + " reaches " + formatMm(right) + " mm across a page " +
                                    formatMm(layout_.pageWidthMm) + " mm wide");
    if (bottom > layout_.pageHeightMm)
        return fail(line.place, line.directive + " reaches " + formatMm(bottom) + " mm down a page " +
                                    formatMm(layout_.pageHeightMm) + " mm high");
    return true;
}

bool Parser::addAtom(Atom atom)
{
    if (layout_.atoms.size() == MAX_ATOMS)
        return fail(atom.place, "a page has at most " + std::to_string(MAX_ATOMS) + " atoms");
    if (!atom.id.empty()) {
        const auto [taken, fresh] = idsTaken_.emplace(atom.id, atom.place);
        if (!fresh)
            return fail(atom.place, "ID " + atom.id + " is already used on " +
                                        describePlace(taken->second, atom.place.file));
    }
    layout_.atoms.push_back(std::move(atom));
    return true;
}

// A frame is four strokes inside its box, each as thick as the others.
bool Parser::addFrame(const AtomLine& line)
{
    const int dpi = layout_.dpi;
    const int32_t left = mmToPixels(line.numbers[0], dpi);
    const int32_t top = mmToPixels(line.numbers[1], dpi);
    const int32_t right = mmToPixels(line.numbers[0] + line.numbers[2], dpi);
    const int32_t bottom = mmToPixels(line.numbers[1] + line.numbers[3], dpi);
    const int32_t stroke = std::max(1, mmToPixels(line.strokeMm, dpi));
    if (right - left <= 2 * stroke || bottom - top <= 2 * stroke)
        return fail(line.place, "frame is too small for its strokes");

    struct Side {
        const char* suffix;
        PixelRect px;
    };
    const Side sides[] = {
        {"_T", {left, top, right, top + stroke}},
        {"_B", {left, bottom - stroke, right, bottom}},
        {"_L", {left, top, left + stroke, bottom}},
        {"_R", {right - stroke, top, right, bottom}},
    };
    if (!line.id.empty() && line.id.size() + 2 > MAX_ID_LENGTH)
        return fail(line.place, "frame ID " + line.id + " leaves no room for the sides' suffixes _T, _B, _L, _R");
    for (const Side& side : sides) {
        Atom atom = line.atom;
        atom.id = line.id.empty() ? std::string() : line.id + side.suffix;
        atom.px = side.px;
        if (!addAtom(std::move(atom)))
            return false;
    }
    return true;
}

bool Parser::finish(const std::string& topName, Layout& layout)
{
    const SourcePlace file{topName, 0};
    if (layout_.formId.empty())
        return fail(file, "no form line gives the form's ID");
    if (!sizeSeen_ || !dpiSeen_)
        return fail(file, "the page needs its size and dpi");
    layout_.pageWidthPx = mmToPixels(layout_.pageWidthMm, layout_.dpi);
    layout_.pageHeightPx = mmToPixels(layout_.pageHeightMm, layout_.dpi);
    if (layout_.pageWidthPx > INT16_MAX || layout_.pageHeightPx > INT16_MAX)
        return fail(headerSeen_["size"], "at this dpi the page exceeds the form file's 16-bit coordinates");

    // Atoms written with * are named as the form model names new atoms: the
    // kind's word and the first free number.
    std::map<AtomKind, int> counters;
    for (Atom& atom : layout_.atoms) {
        if (!atom.id.empty())
            continue;
        const char* word = atom.kind == AtomKind::Line ? "Line" : atom.kind == AtomKind::Label ? "Label" : "Picture";
        int& n = counters[atom.kind];
        do {
            atom.id = word + std::to_string(++n);
        } while (idsTaken_.count(atom.id));
        idsTaken_.emplace(atom.id, atom.place);
    }
    layout = std::move(layout_);
    return true;
}

}  // namespace formlayout
