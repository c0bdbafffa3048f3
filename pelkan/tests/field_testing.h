#pragma once
// A page under conversion for the field tests: a fresh form, the page's
// fonts, node, contents and script factory in the context, and the objects a
// field writes read back one by one.

#include <korvat/atom_records.h>
#include <korvat/form_info.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "conversion_testing.h"
#include "convert/js_script_factory.h"
#include "convert/pdf_conv_context.h"
#include "engine_testing/pdf_check.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_page_fonts.h"
#include "pdf_testing.h"

namespace pelkan_testing {

inline constexpr int kFieldPage = 3;
inline constexpr int kFieldPageNode = 40;
inline constexpr int kFirstField = 100;

inline tagRect16 rect16(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
}

class FieldPage {
public:
    explicit FieldPage(int mode) : node_(kFieldPageNode), contents_(kFieldPage + 1)
    {
        form = forms.create();
        setHeader(form, {0, 0, 2480, 3508}, 300, "P1");
        tagKorvatInfo info{};
        KorvatGetInfo(form, &info);
        context.Mode = mode;
        context.FormHandle = form;
        context.Transform = std::make_unique<CPdfPageTransform>(info, tagRect32{0, 0, 2480, 3508});
        context.PageObjectNumber = kFieldPage;
        context.PageNode = &node_;
        context.Contents = &contents_;
        context.NextNumber = kFirstField;
        context.ScriptFactory = std::make_unique<JScriptFactory>(&context);
        context.FontTable[kDefaultFontKey] = {"F1", 5};
        context.FontTable["ZapfDingbats"] = {"ZaDb", 6};
    }

    // A text field of one line; subtype 1 is printed text, 0 cells.
    tagKorvatText* text(const char* id, int16_t subtype = 1, tagRect16 rect = rect16(300, 300, 1200, 380))
    {
        tagKorvatText* atom = addAtom<tagKorvatText>(form, id, rect);
        atom->style.format = 0;
        atom->style.font = 0;
        atom->minChars = 0;
        atom->maxChars = 0;
        atom->subtype = subtype;
        atom->cellWidth = 0;
        return atom;
    }

    tagKorvatMark* mark(const char* id, bool pushButton = false)
    {
        tagKorvatMark* atom = addAtom<tagKorvatMark>(form, id, rect16(300, 700, 375, 775));
        atom->field.bits = pushButton ? 0x08 : 0;
        return atom;
    }

    std::string contents() const { return std::string(contents_.GetBody()); }

    Forms forms;
    KorvatHandle form = 0;
    CPdfConvContext context;

private:
    CPdfObject node_;
    CPdfCompressedObject contents_;
};

// Object number -> what the object says of itself: its field name (/T as
// written) for a widget, "js" for a script action.
inline std::map<int, std::string> writtenObjects(INumPdfObject& object)
{
    const std::string bytes = bytesOf(object);
    std::map<int, std::string> found;
    static const std::regex head("(\\d+) 0 obj\r");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), head); it != std::sregex_iterator(); ++it) {
        const std::size_t begin = static_cast<std::size_t>(it->position(0));
        const std::string body = bytes.substr(begin, bytes.find("endobj\r", begin) - begin);
        std::smatch name;
        std::string label = "?";
        if (std::regex_search(body, name, std::regex("/T \\(([^)]*)\\)")))
            label = name[1];
        else if (body.find("/S /JavaScript") != std::string::npos)
            label = "js";
        found[std::stoi((*it)[1])] = label;
    }
    return found;
}

// The dictionary of object `number` in what `object` writes.
inline std::string objectBody(INumPdfObject& object, int number)
{
    const std::string bytes = bytesOf(object);
    const std::string head = std::to_string(number) + " 0 obj\r";
    const std::size_t begin = bytes.find(head);
    if (begin == std::string::npos)
        return "";
    return bytes.substr(begin, bytes.find("endobj\r", begin) - begin);
}

// The findings of the outside readers less Ghostscript's notice that it
// does not draw a button field without an appearance: the document asks
// viewers to draw its check boxes and buttons themselves.
inline std::vector<engine_testing::PdfFinding> withoutButtonNotices(std::vector<engine_testing::PdfFinding> findings)
{
    std::erase_if(findings, [](const engine_testing::PdfFinding& finding) {
        return finding.tool == "gs" &&
               ((finding.message.starts_with("WARNING: AcroForm field '") &&
                 finding.message.ends_with("' with no AP not implemented.")) ||
                finding.message.starts_with(": Radio = ") );
    });
    return findings;
}

} // namespace pelkan_testing
