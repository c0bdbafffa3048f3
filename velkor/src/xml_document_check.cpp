#include "xml_document_check.h"

#include "xml_characters.h"
#include "xml_name_spelling.h"

#include <common/ascii.h>
#include <expat.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velkor {

namespace {

// What the parse has seen, for the sentence about what went wrong.
struct Reading {
    std::vector<std::string> open; // the elements open, the innermost last
    std::string documentElement;
    std::optional<std::string> version; // as the declaration gives it; none without a declaration
    bool doctype = false;
    bool spelled = false; // the text parsed is spelled for expat (xml_name_spelling.h)
};

// XML's versions are 1.0 and 1.1, and a later 1.x is read as 1.0; expat
// takes any version.
bool isXmlVersion(std::string_view version)
{
    return version.size() > 2 && version.starts_with("1.") &&
           std::all_of(version.begin() + 2, version.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isNameByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || common::asciiIsAlnum(c) || c == '_' || c == ':' || c == '-' || c == '.';
}

// The XML name that starts at `at`, as far as the document goes on with
// name characters.
std::string_view nameAt(std::string_view text, std::size_t at)
{
    at = std::min(at, text.size());
    std::size_t end = at;
    while (end < text.size() && isNameByte(text[end]))
        ++end;
    return text.substr(at, end - at);
}

QString quoted(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Back over the continuation bytes of UTF-8 to the start of a character.
std::size_t characterStart(std::string_view text, std::size_t at)
{
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

// A few characters of the line around `at`, for the operator to find the
// place: «…a×b="1">x…».
QString around(std::string_view text, std::size_t at)
{
    constexpr std::size_t kBytes = 24;
    at = std::min(at, text.size());
    const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
    const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
    const std::size_t from = characterStart(text, std::max(lineStart, at > kBytes ? at - kBytes : 0));
    const std::size_t to = characterStart(text, std::min(lineEnd, at + kBytes));
    QString piece = quoted(text.substr(from, to - from));
    if (from > lineStart)
        piece.prepend(u'…');
    if (to < lineEnd)
        piece.append(u'…');
    return QStringLiteral("«%1»").arg(piece);
}

bool isPredefined(std::string_view name)
{
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

// The first reference to an entity other than the five of XML from `at`
// on, its name; expat places an error in an attribute value at the start
// of its element.
std::string_view entityReferredFrom(std::string_view text, std::size_t at)
{
    for (at = text.find('&', at); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const std::string_view name = nameAt(text, at + 1);
        if (!name.empty() && !isPredefined(name))
            return name;
    }
    return {};
}

// The ampersand that a name or a reference begun at `at` follows, when
// nothing but such characters lie between them.
std::optional<std::size_t> ampersandBefore(std::string_view text, std::size_t at)
{
    for (std::size_t back = std::min(at, text.size()); back > 0 && at - back < 64; --back) {
        const char c = text[back - 1];
        if (c == '&')
            return back - 1;
        if (!isNameByte(c) && c != '#')
            return std::nullopt;
    }
    return std::nullopt;
}

// What expat's error means, in a sentence for the operator.
QString malformation(XML_Error code, const Reading& reading, std::string_view text, std::size_t at, int line)
{
    const QString inLine = QStringLiteral("в строке %1 ").arg(line);
    switch (code) {
    case XML_ERROR_UNDEFINED_ENTITY:
        return inLine + QStringLiteral("ссылка на сущность «&%1;», которая в нём не объявлена")
                            .arg(quoted(entityReferredFrom(text, at)));
    case XML_ERROR_BAD_CHAR_REF:
        if (const std::optional<char32_t> character = ReferredCharacter(text.substr(at)))
            return ForbiddenCharacterSentence(*character, line);
        break;
    case XML_ERROR_INVALID_TOKEN:
        if (const std::optional<std::size_t> ampersand = ampersandBefore(text, at)) {
            if (text.substr(*ampersand).starts_with("&#"))
                return inLine +
                       QStringLiteral("ссылка на символ записана неправильно: %1").arg(around(text, *ampersand));
            return inLine + QStringLiteral("знак «&» не начинает ссылку: %1; ссылку заканчивает «;», а сам знак "
                                           "записывают как «&amp;»")
                                .arg(around(text, *ampersand));
        }
        break;
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
        return inLine + QStringLiteral("у элемента дважды дан атрибут «%1»").arg(quoted(nameAt(text, at)));
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: {
        const QString after = QStringLiteral("после элемента документа «%1» ").arg(quoted(reading.documentElement));
        if (text.substr(at).starts_with('<') && !nameAt(text, at + 1).empty())
            return inLine + after +
                   QStringLiteral("стоит второй элемент «%1», а он в документе один").arg(quoted(nameAt(text, at + 1)));
        return inLine + after + QStringLiteral("стоит ещё и другое: %1").arg(around(text, at));
    }
    case XML_ERROR_TAG_MISMATCH:
        return inLine + QStringLiteral("закрывающий тег «</%1>» не совпадает с открывающим «<%2>»")
                            .arg(quoted(nameAt(text, at)), quoted(reading.open.empty() ? "" : reading.open.back()));
    case XML_ERROR_NO_ELEMENTS:
        if (reading.open.empty())
            return QStringLiteral("в нём нет ни одного элемента");
        return QStringLiteral("он обрывается, не закрыв элемент «%1»").arg(quoted(reading.open.back()));
    case XML_ERROR_UNCLOSED_TOKEN:
        return inLine + QStringLiteral("начата разметка, которую файл не заканчивает: %1").arg(around(text, at));
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return QStringLiteral("он обрывается в разделе CDATA");
    case XML_ERROR_MISPLACED_XML_PI:
        return inLine + QStringLiteral("объявление «<?xml … ?>» стоит не в самом начале файла");
    case XML_ERROR_XML_DECL:
        return QStringLiteral("его объявление «<?xml … ?>» записано неправильно: %1").arg(around(text, at));
    case XML_ERROR_RECURSIVE_ENTITY_REF:
        return inLine + QStringLiteral("сущность «&%1;» ссылается сама на себя").arg(quoted(nameAt(text, at + 1)));
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
        return QStringLiteral("его сущности раскрываются в текст во много раз больше самого файла");
    case XML_ERROR_NO_MEMORY: return QStringLiteral("не хватило памяти");
    default: break;
    }
    return inLine + QStringLiteral("нарушена разметка XML: %1").arg(around(text, at));
}

// expat takes any version of letters, digits, ".", "-" and "_", even an
// empty one; the declaration stands at the start, so its "version" is the
// first in the text.
std::optional<QString> versionFault(const Reading& reading, const std::string& utf8)
{
    if (!reading.version || isXmlVersion(*reading.version))
        return std::nullopt;
    const QString inLine =
        QStringLiteral("в строке %1 ").arg(LineAt(utf8, static_cast<std::ptrdiff_t>(utf8.find("version"))));
    if (reading.version->empty())
        return QStringLiteral("это не документ XML (%1в его объявлении «<?xml … ?>» версия XML пуста)").arg(inLine);
    return QStringLiteral("это не документ XML (%1в его объявлении «<?xml … ?>» названа версия XML «%2», которой нет)")
        .arg(inLine, quoted(*reading.version));
}

using Parser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)>;

// A parser whose handlers note in `reading` what the parse has seen.
Parser readingParser(Reading& reading)
{
    // The text is UTF-8 whatever its declaration says (xml_text_encoding.h).
    Parser parser(XML_ParserCreate("UTF-8"), &XML_ParserFree);
    if (!parser)
        return parser;
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char**) {
            auto& seen = *static_cast<Reading*>(data);
            seen.open.push_back(seen.spelled ? Unspelled(name) : name);
            if (seen.documentElement.empty())
                seen.documentElement = seen.open.back();
        },
        [](void* data, const XML_Char*) { static_cast<Reading*>(data)->open.pop_back(); });
    XML_SetStartDoctypeDeclHandler(parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                                    int) { static_cast<Reading*>(data)->doctype = true; });
    XML_SetXmlDeclHandler(parser.get(), [](void* data, const XML_Char* version, const XML_Char*, int) {
        if (version)
            static_cast<Reading*>(data)->version = version;
    });
    // No outside entity or DTD is ever fetched: no handler asks for one.
    return parser;
}

std::optional<QString> findMalformation(const std::string& utf8, Reading& reading)
{
    Parser parser = readingParser(reading);
    bool parsed =
        parser && XML_Parse(parser.get(), utf8.data(), static_cast<int>(utf8.size()), XML_TRUE) == XML_STATUS_OK;
    // What expat refuses beyond XML is a name it does not know; spelled for
    // it, the document gets the verdict of XML (xml_name_spelling.h).
    if (parser && !parsed && HoldsNameCharacterBeyondAscii(utf8)) {
        reading = Reading();
        reading.spelled = true;
        parser = readingParser(reading);
        parsed = parser && ParseSpelled(parser.get(), utf8) == XML_STATUS_OK;
    }
    if (!parser)
        return QStringLiteral("не хватило памяти");
    if (parsed)
        return versionFault(reading, utf8);
    auto at = static_cast<std::size_t>(std::max<XML_Index>(XML_GetCurrentByteIndex(parser.get()), 0));
    if (reading.spelled)
        at = OffsetBeforeSpelling(utf8, at);
    return QStringLiteral("это не документ XML (%1)")
        .arg(malformation(XML_GetErrorCode(parser.get()), reading, utf8, at,
                          static_cast<int>(XML_GetCurrentLineNumber(parser.get()))));
}

// Entity references as the file writes them, in element text and attribute
// values (elsewhere "&" is text).
struct EntityReferenceFinder : pugi::xml_tree_walker {
    std::string_view name;
    std::ptrdiff_t offset = 0;

    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pcdata)
            find(node.value(), node.offset_debug());
        for (const pugi::xml_attribute attribute : node.attributes())
            find(attribute.value(), node.offset_debug());
        return name.empty();
    }

    void find(std::string_view text, std::ptrdiff_t at)
    {
        if (!name.empty())
            return;
        name = entityReferredFrom(text, 0);
        offset = at + (name.empty() ? 0 : name.data() - text.data());
    }
};

// Only a document with a DTD can refer to other entities and be well formed.
std::optional<QString> findDeclaredEntityReference(const std::string& utf8)
{
    pugi::xml_document written;
    // References and line breaks as they stand, so that offsets are the file's.
    if (!written.load_buffer(utf8.data(), utf8.size(), pugi::parse_full & ~pugi::parse_escapes & ~pugi::parse_eol,
                             pugi::encoding_utf8))
        return std::nullopt;
    EntityReferenceFinder finder;
    written.traverse(finder);
    if (finder.name.empty())
        return std::nullopt;
    return QStringLiteral("в строке %1 ссылка на сущность «&%2;» из описания типа документа (DTD): такие ссылки "
                          "программа не раскрывает")
        .arg(LineAt(utf8, finder.offset))
        .arg(quoted(finder.name));
}

} // namespace

int LineAt(const std::string& text, std::ptrdiff_t offset)
{
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

std::optional<QString> FindDocumentFault(const std::string& utf8)
{
    // First, for a NUL would end what the parser reads and be taken for
    // something else: a tag left open.
    if (const std::optional<ForbiddenCharacter> forbidden = FindForbiddenCharacter(utf8))
        return ForbiddenCharacterSentence(forbidden->character, LineAt(utf8, forbidden->offset));
    // The text comes without the file's byte-order mark, and expat would
    // take a second one for the first.
    if (utf8.starts_with("\xEF\xBB\xBF"))
        return QStringLiteral("это не документ XML (в строке 1 знак порядка байтов U+FEFF стоит дважды, а в начале "
                              "файла он бывает только один раз)");
    Reading reading;
    if (std::optional<QString> malformed = findMalformation(utf8, reading))
        return malformed;
    if (reading.doctype)
        return findDeclaredEntityReference(utf8);
    return std::nullopt;
}

} // namespace velkor
