#pragma once
// The XML data file of the pages: under the document element one element per
// page (its page name, such as "ZP21-1"), under that one element per saved
// field (its member name, such as "m_text1") whose text is the value.
//
// Everything else in a file survives a save: other pages and forms, comments,
// the document element's own name. An element is found as the first child of
// that name and created as the last child when missing.
//
// Files are read in the encoding they declare (xml_text_encoding.h), written
// in UTF-8, and replaced whole and durably (common/replace_file.h).

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <optional>

namespace velkor {

class XmlDataFile {
public:
    // Largest file read; a data file of a few forms is a few kilobytes.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    enum class LoadResult { Loaded, Missing, Failed };

    // A new document: the element "root" alone.
    XmlDataFile();

    // Reads `path`. Missing: the document stays as it was. Failed: the file
    // exists but cannot be read, has bytes its encoding does not allow, is
    // not well-formed XML, or holds a character XML does not allow, written
    // as it is or by reference (xml_characters.h); `error` then holds a
    // sentence for the operator and the document stays as it was.
    LoadResult Load(const QString& path, QString& error);

    // The field element under the page element, each found or appended.
    // A null node when either name is not a plain XML name.
    pugi::xml_node FindOrAppendField(const QString& pageName, const QString& elementName);

    // The text of the field element; nullopt when the page or the field has
    // no element.
    std::optional<QString> FieldText(const QString& pageName, const QString& elementName) const;

    // The names of the elements under the document element, each once, in
    // file order: the pages the file holds.
    QStringList PageNames() const;

    // Replaces the file at `path` with the document, whole or not at all.
    // Nothing is written that Load would refuse: a text beyond
    // kMaxFileBytes is refused with `error`.
    bool Save(const QString& path, QString& error) const;

    // The field element's content becomes `text` alone. Line breaks are stored
    // as LF, and characters XML cannot carry are left out, so the file always
    // reads back.
    static void SetFieldText(pugi::xml_node field, const QString& text);

private:
    pugi::xml_document document_;
};

} // namespace velkor
