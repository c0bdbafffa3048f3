#include "xml_data_file.h"

#include "file_refusal.h"
#include "stored_values.h"
#include "xml_document_check.h"
#include "xml_text_encoding.h"

#include <common/regular_file.h>
#include <common/replace_file.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string>

namespace velkor {

namespace {

constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata_single;

// Element names the pages use are plain ASCII names; anything else is refused
// rather than written into a file that would no longer parse.
bool isPlainXmlName(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; });
}

QString encodingProblem(const XmlText& text)
{
    const QString encoding = QString::fromUtf8(text.encoding.data(), static_cast<qsizetype>(text.encoding.size()));
    if (text.problem == XmlText::Problem::UnknownEncoding)
        return QStringLiteral("кодировка «%1» не поддерживается").arg(encoding);
    if (text.problem == XmlText::Problem::ContradictedName)
        return QStringLiteral("в нём объявлена кодировка «%1», а записан он по одному байту на знак").arg(encoding);
    if (!text.declared)
        return QStringLiteral("его текст не в кодировке UTF-8, а другой кодировки файл не объявляет "
                              "(недопустимый байт по смещению %1)")
            .arg(text.offset);
    return QStringLiteral("его текст не соответствует объявленной в нём кодировке «%1» "
                          "(недопустимый байт по смещению %2)")
        .arg(encoding)
        .arg(text.offset);
}

std::string xmlText(const QString& text)
{
    std::string out;
    const QByteArray utf8 = ToStoredLineBreaks(text).toUtf8();
    out.reserve(static_cast<std::size_t>(utf8.size()));
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 || c == '\t' || c == '\n')
            out.push_back(c);
    }
    // U+FFFE and U+FFFF are not XML characters either.
    for (const char* bad : {"\xEF\xBF\xBE", "\xEF\xBF\xBF"})
        for (std::size_t at; (at = out.find(bad)) != std::string::npos;)
            out.erase(at, 3);
    return out;
}

struct TextCollector : pugi::xml_tree_walker {
    std::string text;
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        return true;
    }
};

// Indentation shows a data file's few levels (root, page, field) at a
// glance. Deeper it costs the square of the depth: 14,000 nested elements,
// 98 KB, would be written as 196 MB. A document with nodes this many levels
// below its top is written without it.
constexpr unsigned kIndentedDepth = 32;

struct DepthProbe : pugi::xml_tree_walker {
    bool deep = false;
    bool for_each(pugi::xml_node&) override
    {
        deep = depth() >= static_cast<int>(kIndentedDepth);
        return !deep;
    }
};

bool nestsDeep(const pugi::xml_document& document)
{
    DepthProbe probe;
    pugi::xml_node top = document;
    top.traverse(probe);
    return probe.deep;
}

// Keeps what a file the program reads back may hold, and says whether more
// came.
class BoundedWriter : public pugi::xml_writer {
public:
    std::string bytes;
    bool over = false;
    void write(const void* data, size_t size) override
    {
        over = over || size > static_cast<std::size_t>(XmlDataFile::kMaxFileBytes) - bytes.size();
        if (!over)
            bytes.append(static_cast<const char*>(data), size);
    }
};

// The document as the file holds it: indented when it is shallow and the
// indented text fits, else without indentation; nothing when even that would
// not fit, since the file could not be read back.
std::optional<std::string> fileText(const pugi::xml_document& document)
{
    if (!nestsDeep(document)) {
        BoundedWriter indented;
        document.save(indented, "\t", pugi::format_default, pugi::encoding_utf8);
        if (!indented.over)
            return std::move(indented.bytes);
    }
    BoundedWriter raw;
    document.save(raw, "", pugi::format_raw, pugi::encoding_utf8);
    if (raw.over)
        return std::nullopt;
    return std::move(raw.bytes);
}

QString tooLarge()
{
    return QStringLiteral("больше %1 МБ").arg(XmlDataFile::kMaxFileBytes / (1024 * 1024));
}

} // namespace

XmlDataFile::XmlDataFile()
{
    document_.append_child("root");
}

XmlDataFile::LoadResult XmlDataFile::Load(const QString& path, QString& error)
{
    const auto fail = [&](const QString& why) {
        error = QStringLiteral("Файл «%1» нельзя прочитать как файл данных: %2.").arg(path, why);
        return LoadResult::Failed;
    };
    // Only a regular file is read, and its open never waits: a FIFO under
    // the name would stop the program for ever.
    std::string bytes;
    const int failed = common::readRegularFile(QFile::encodeName(path).constData(), bytes, kMaxFileBytes);
    if (failed == ENOENT || failed == ENOTDIR)
        return LoadResult::Missing;
    if (failed == EFBIG)
        return fail(QStringLiteral("он ") + tooLarge());
    if (failed != 0)
        return fail(FileRefusalReason(path, failed));

    const XmlText text = DecodeXmlText(bytes);
    if (!text.ok())
        return fail(encodingProblem(text));
    if (const std::optional<QString> fault = FindDocumentFault(text.utf8))
        return fail(*fault);

    pugi::xml_document parsed;
    const pugi::xml_parse_result result =
        parsed.load_buffer(text.utf8.data(), text.utf8.size(), kParseOptions, pugi::encoding_utf8);
    if (!result)
        return fail(result.status == pugi::status_out_of_memory
                        ? QStringLiteral("не хватило памяти")
                        : QStringLiteral("это не документ XML (строка %1)").arg(LineAt(text.utf8, result.offset)));

    for (pugi::xml_node node : parsed.children()) {
        if (node.type() != pugi::node_declaration)
            continue;
        if (pugi::xml_attribute encoding = node.attribute("encoding"))
            encoding.set_value("UTF-8"); // the file is written back in UTF-8
    }

    document_.reset(parsed);
    return LoadResult::Loaded;
}

pugi::xml_node XmlDataFile::FindOrAppendField(const QString& pageName, const QString& elementName)
{
    const QByteArray page = pageName.toUtf8();
    const QByteArray field = elementName.toUtf8();
    pugi::xml_node root = document_.document_element();
    if (!root || !isPlainXmlName(page) || !isPlainXmlName(field))
        return {};
    pugi::xml_node pageNode = root.child(page.constData());
    if (!pageNode)
        pageNode = root.append_child(page.constData());
    pugi::xml_node fieldNode = pageNode.child(field.constData());
    if (!fieldNode)
        fieldNode = pageNode.append_child(field.constData());
    return fieldNode;
}

std::optional<QString> XmlDataFile::FieldText(const QString& pageName, const QString& elementName) const
{
    const QByteArray page = pageName.toUtf8();
    const QByteArray field = elementName.toUtf8();
    // The first such field under any page element of that name, in file
    // order: a file may hold a page's element twice.
    pugi::xml_node node;
    for (pugi::xml_node pageNode : document_.document_element().children(page.constData()))
        if ((node = pageNode.child(field.constData())))
            break;
    if (!node)
        return std::nullopt;
    TextCollector collector;
    node.traverse(collector);
    return QString::fromUtf8(collector.text.data(), static_cast<qsizetype>(collector.text.size()));
}

QStringList XmlDataFile::PageNames() const
{
    QStringList names;
    for (pugi::xml_node page : document_.document_element().children())
        if (page.type() == pugi::node_element)
            names.append(QString::fromUtf8(page.name()));
    // By hashing, in one pass: a file may hold a hundred thousand names.
    names.removeDuplicates();
    return names;
}

bool XmlDataFile::Save(const QString& path, QString& error) const
{
    const std::optional<std::string> text = fileText(document_);
    if (!text) {
        error = QStringLiteral("Не удалось записать файл «%1»: данные заняли бы в нём %2, а такой файл программа "
                               "не читает. Файл оставлен без изменений.")
                    .arg(path, tooLarge());
        return false;
    }

    // A data file reached through the operator's own link is saved where the
    // link points; one the operator made read-only is not saved over.
    const int failed = common::replaceFile(QFile::encodeName(path).toStdString(), *text, common::kUsersFileOptions);
    if (failed == 0)
        return true;
    error = CannotWriteText(path, failed);
    return false;
}

void XmlDataFile::SetFieldText(pugi::xml_node field, const QString& text)
{
    while (pugi::xml_node child = field.first_child())
        field.remove_child(child);
    const std::string value = xmlText(text);
    if (!value.empty())
        field.append_child(pugi::node_pcdata).set_value(value.c_str());
}

} // namespace velkor
