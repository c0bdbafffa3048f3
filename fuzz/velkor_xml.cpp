// libFuzzer entry: the program's XML data file, loaded, its fields read, one
// field written and the file saved. A field read holds no character XML does
// not allow, so none reaches an edit as something else; what a field is
// given must read back from the saved file, whatever else the file held.
//
// A second conforming parser, libxml2, judges the text the data file
// decodes: the file takes it exactly when libxml2 does, but where libxml2
// is known to part from XML 1.0 (below), and each field read is the text
// libxml2 reads there, but for blanks and line breaks between a field's
// elements, which the data file leaves out. The file it saves is
// well-formed too. A document with a DTD, whose declarations the two
// parsers check to different depths and whose entities the data file does
// not expand, need only give the same texts.

#include "fuzz_support.h"

#include <xml_data_file.h>
#include <xml_text_encoding.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QRegularExpression>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

using XmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// `utf8` read as UTF-8 whatever it declares, after the mark the decoder
// took off its file: libxml2 takes one such mark and no second.
XmlDoc readByLibxml2(const std::string& utf8)
{
    // No outside DTD or entity is ever fetched.
    static const bool quiet = [] {
        xmlSetExternalEntityLoader(
            [](const char*, const char*, xmlParserCtxtPtr) -> xmlParserInputPtr { return nullptr; });
        return true;
    }();
    (void)quiet;
    const std::string marked = "\xEF\xBB\xBF" + utf8;
    return {xmlReadMemory(marked.data(), static_cast<int>(marked.size()), "input.xml", "UTF-8",
                          XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE),
            &xmlFreeDoc};
}

// Whether libxml2 refused the document it last read for what the document
// is, rather than at a limit of its own (it nests no deeper than 2048
// levels, where the data file takes any depth).
bool refusedAsNoXml()
{
    const xmlError* error = xmlGetLastError();
    return error && error->code != XML_ERR_INTERNAL_ERROR && error->code != XML_ERR_NO_MEMORY;
}

// Where libxml2 2.9 takes what XML 1.0 does not: a version "1." without
// digits, "standalone" that no blank parts from the encoding before it,
// and anything after the document element once a NUL stands there, where
// it stops reading.
bool libxml2TakesMoreThanXml(const std::string& utf8)
{
    static const QRegularExpression lenient(
        QStringLiteral(R"(^<\?xml\s[^>]*(version\s*=\s*(["'])1\.\2|encoding\s*=\s*(["'])[^"']*\3standalone))"));
    return utf8.find('\0') != std::string::npos ||
           lenient.match(QString::fromStdString(utf8.substr(0, utf8.find("?>")))).hasMatch();
}

bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The text of the first field of that name under a page element of that
// name, as XmlDataFile::FieldText finds it.
std::optional<QString> fieldText(const xmlDoc& document, const char* page, const char* field)
{
    const xmlNode* root = xmlDocGetRootElement(&document);
    for (const xmlNode* pageNode = root ? root->children : nullptr; pageNode; pageNode = pageNode->next) {
        if (!named(pageNode, page))
            continue;
        for (xmlNode* fieldNode = pageNode->children; fieldNode; fieldNode = fieldNode->next) {
            if (!named(fieldNode, field))
                continue;
            xmlChar* content = xmlNodeGetContent(fieldNode);
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
            xmlFree(content);
            return text;
        }
    }
    return std::nullopt;
}

QString withoutBlanks(const std::optional<QString>& text)
{
    QString kept = text.value_or(QString());
    kept.remove(QRegularExpression(QStringLiteral("[ \t\r\n]")));
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString path = QString::fromStdString(fuzz::writeInput(data, size, ".xml"));
    velkor::XmlDataFile file;
    QString error;
    const bool taken = file.Load(path, error) == velkor::XmlDataFile::LoadResult::Loaded;
    // Which encodings are read and how is the data file's own choice
    // (xml_text_encoding.h); the document is judged as it decodes it.
    const velkor::XmlText decoded = velkor::DecodeXmlText(bytes);
    if (!decoded.ok())
        return 0;
    const std::string& text = decoded.utf8;
    const bool dtd = text.find("<!DOCTYPE") != std::string::npos;
    xmlResetLastError();
    const XmlDoc other = readByLibxml2(text);
    if (!dtd && taken && !other && refusedAsNoXml())
        std::abort();
    if (!dtd && !taken && other && !libxml2TakesMoreThanXml(text))
        std::abort();
    if (!taken)
        return 0;
    for (const char* page : {"ZP21-1", "ZP12-1", "root"}) {
        for (const char* field : {"m_text1", "m_fam", "a"}) {
            const std::optional<QString> read = file.FieldText(QString::fromLatin1(page), QString::fromLatin1(field));
            const std::optional<QString> othersRead = other ? fieldText(*other, page, field) : read;
            if (read.has_value() != othersRead.has_value() || withoutBlanks(read) != withoutBlanks(othersRead))
                std::abort();
            for (const QChar c : read.value_or(QString()))
                if ((c < u' ' && c != u'\t' && c != u'\n' && c != u'\r') || c == u'\uFFFE' || c == u'\uFFFF')
                    std::abort();
        }
    }

    const QString written = QStringLiteral("Иванов\nИван <&> \"x\"");
    velkor::XmlDataFile::SetFieldText(file.FindOrAppendField(QStringLiteral("ZP21-1"), QStringLiteral("m_fam")),
                                      written);
    const std::filesystem::path saved = fuzz::runFolder() / "saved.xml";
    if (!file.Save(QString::fromStdString(saved.string()), error))
        return 0;
    velkor::XmlDataFile again;
    if (again.Load(QString::fromStdString(saved.string()), error) != velkor::XmlDataFile::LoadResult::Loaded ||
        again.FieldText(QStringLiteral("ZP21-1"), QStringLiteral("m_fam")) != written)
        std::abort();
    std::ifstream in(saved, std::ios::binary);
    const std::string savedText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    xmlResetLastError();
    if (!dtd && !readByLibxml2(savedText) && refusedAsNoXml())
        std::abort();
    return 0;
}
