// Field and page names a document could not tell apart, in stored forms:
// two field IDs that differ only by the blanks that pad them, a field named
// as another field's background, shadow or lamp widget, a page without an
// ID; and names a reader would take otherwise than the scripts use them.
// Each conversion, by either call and in every mode, refuses the form with a
// console line naming what clashes and writes no file, or writes every
// field under a name of its own, as outside readers read the file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <korvat/fixed_text.h>
#include <pelkan/pelkan.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_testing.h"
#include "engine_testing/console_lines.h"
#include "engine_testing/field_name_cases.h"
#include "engine_testing/scratch_dir.h"
#include "reader_judges.h"

namespace {

using pelkan_testing::Forms;

using engine_testing::ConsoleLines;

enum class Kind { Text, CheckBox, Label, DeletedText };

struct Field {
    Kind kind;
    const char* id; // as stored, blanks and all
};

struct Case {
    std::vector<const char*> pages; // page IDs, each page holding every field
    std::vector<Field> fields;
    const char* refused;       // what the console line names; nullptr: written
    const char* singleRefused; // the same for the single-page call, which converts the first page
};

const char* const kPair = R"(fields "Field3" and "Field3 ", one ID once the blanks that pad IDs are dropped)";

const Case kCases[] = {
    {{"ZP21"}, {{Kind::Text, "Field3"}, {Kind::Text, "Field3 "}}, kPair, kPair},
    {{"ZP21"},
     {{Kind::CheckBox, "Field3"}, {Kind::Text, "Field3          "}},
     R"(fields "Field3          " and "Field3")", // the text fields' section comes first
     R"(fields "Field3          " and "Field3")"},
    {{"ZP21"},
     {{Kind::Text, "Field4"}, {Kind::Text, "Field4__g_"}},
     R"(field "Field4__g_", named as the background widget of field "Field4")",
     R"(field "Field4__g_", named as the background widget of field "Field4")"},
    {{"ZP21"},
     {{Kind::CheckBox, "Field4__h_"}, {Kind::CheckBox, "Field4"}},
     R"(field "Field4__h_", named as the read-only shadow widget of field "Field4")",
     R"(field "Field4__h_", named as the read-only shadow widget of field "Field4")"},
    {{"ZP21"},
     {{Kind::Text, "Field4 "}, {Kind::Text, "Field4__l_  "}},
     R"(field "Field4__l_  ", named as the error lamp of field "Field4 ")",
     R"(field "Field4__l_  ", named as the error lamp of field "Field4 ")"},
    {{"ZP21"},
     {{Kind::CheckBox, "  "}, {Kind::Text, "    "}},
     R"(fields "    " and "  ")",
     R"(fields "    " and "  ")"},
    {{"ZP21", ""}, {{Kind::Text, "Field3"}}, "page 2 has an empty page ID", nullptr},
    {{""}, {{Kind::Text, "Field3"}}, "page 1 has an empty page ID", nullptr},
    // Names near those, and pairs that no document holds.
    {{"ZP21"},
     {{Kind::Text, "Field4"},
      {Kind::Text, "Field4__l"},
      {Kind::Text, "Field4_l_"},
      {Kind::Text, "Field4__L_"},
      {Kind::Text, "Field4__l_x"},
      {Kind::Text, "__l_"},
      {Kind::Text, " Field4"},
      {Kind::CheckBox, "Field4\t"},
      {Kind::Text, "Field3 "}},
     nullptr,
     nullptr},
    {{"ZP21"},
     {{Kind::Text, "Field3"}, {Kind::DeletedText, "Field3 "}, {Kind::Label, "Field3  "}, {Kind::Label, "Field3__l_"}},
     nullptr,
     nullptr},
};

// A page of `c`'s fields, stored as a file written before the form model
// refused such pairs may hold them; each text field holds "v" and its index.
KorvatHandle makePage(Forms& forms, const char* pageId, const Case& c)
{
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, pageId);
    int16_t top = 100;
    for (std::size_t i = 0; i < c.fields.size(); ++i, top = static_cast<int16_t>(top + 120)) {
        const Field& f = c.fields[i];
        const std::string placeholder = "atom" + std::to_string(i);
        const tagRect16 rect{300, top, static_cast<int16_t>(f.kind == Kind::CheckBox ? 360 : 1200),
                             static_cast<int16_t>(top + 60)};
        tagKorvatAtom* atom = nullptr;
        if (f.kind == Kind::Label) {
            atom = &pelkan_testing::addAtom<tagKorvatLabel>(form, placeholder.c_str(), rect)->head;
        } else if (f.kind == Kind::CheckBox) {
            atom = &pelkan_testing::addAtom<tagKorvatMark>(form, placeholder.c_str(), rect)->head;
        } else {
            tagKorvatText* text = pelkan_testing::addAtom<tagKorvatText>(form, placeholder.c_str(), rect);
            text->subtype = 1;
            KorvatSetValue(form, &text->head, ("v" + std::to_string(i)).c_str());
            atom = &text->head;
            if (f.kind == Kind::DeletedText)
                KorvatDeleteAtom(form, atom);
        }
        korvat::SetFixedText(atom->id, f.id);
    }
    return form;
}

// The lines pypdf's reading of each file gives: "<file> duplicates <full
// names of two widgets or more>", then "<file> <full name>=<value>" for
// every field with a value.
constexpr char kReadNames[] = R"PY(
import os, sys
from pypdf import PdfReader
for path in sys.argv[1:]:
    reader, file, names = PdfReader(path, strict=True), os.path.basename(path), []
    for page in reader.pages:
        annots = page.get('/Annots')
        for ref in [] if annots is None else annots.get_object():
            node, parts = ref.get_object(), []
            while node is not None:
                if '/T' in node:
                    parts.insert(0, str(node['/T']))
                node = node.get('/Parent')
                node = None if node is None else node.get_object()
            names.append('.'.join(parts))
    print(file, 'duplicates', ','.join(sorted({n for n in names if names.count(n) > 1})))
    for name, field in sorted(reader.get_fields().items()):
        if field.get('/V') is not None:
            print(file + ' ' + name + '=' + str(field.get('/V')))
)PY";

// The lines kReadNames must print of a file of `c` written from `pages` of
// its pages: no duplicates, and each text field's own value under its own
// name.
std::vector<std::string> expectedReading(const std::string& file, const Case& c, std::size_t pages)
{
    std::vector<std::string> lines = {file + " duplicates "};
    for (std::size_t page = 0; page < pages; ++page) {
        const std::string pageName = *c.pages[page] ? c.pages[page] : "_";
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            std::string name(c.fields[i].id);
            name.erase(name.find_last_not_of(' ') + 1);
            if (c.fields[i].kind == Kind::Text)
                lines.push_back(file + " P" + std::to_string(page) + "." + pageName + "." + name + "=v" +
                                std::to_string(i));
        }
    }
    return lines;
}

TEST(FieldNames, EachConversionRefusesAClashWithALineOrWritesEveryFieldUnderItsOwnName)
{
    engine_testing::ScratchDir scratch;
    std::vector<std::string> written, expected;
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        const Case& c = kCases[k];
        Forms forms;
        std::vector<KorvatHandle> pages;
        for (const char* id : c.pages)
            pages.push_back(makePage(forms, id, c));
        for (int mode = -1; mode <= 3; ++mode) { // -1: the single-page call, in mode 1
            const std::string pdf = scratch.file("case" + std::to_string(k) + "-" + std::to_string(mode + 1) + ".pdf");
            const char* refused = mode < 0 ? c.singleRefused : c.refused;
            const std::string what = "case " + std::to_string(k) + " mode " + std::to_string(mode);
            ConsoleLines console;
            const unsigned char result =
                mode < 0 ? PELKAN_ConvertKorvatH2Pdf(pages[0], pdf.c_str())
                         : PELKAN_ConvertKorvatsH2Pdf(pages.data(), static_cast<int>(pages.size()), pdf.c_str(), mode);
            if (refused) {
                EXPECT_EQ(result, 0) << what;
                EXPECT_FALSE(std::filesystem::exists(pdf)) << what;
                EXPECT_THAT(console.lines, ::testing::ElementsAre(::testing::AllOf(
                                               ::testing::StartsWith("PDF " + pdf + ": page "),
                                               ::testing::HasSubstr(refused), ::testing::EndsWith("; not written"))))
                    << what;
                continue;
            }
            EXPECT_EQ(result, 1) << what;
            EXPECT_EQ(console.lines, std::vector<std::string>{}) << what;
            written.push_back(pdf);
            for (const std::string& line :
                 expectedReading(std::filesystem::path(pdf).filename(), c, mode < 0 ? 1 : pages.size()))
                expected.push_back(line);
            const engine_testing::ToolRun qpdf = engine_testing::runTool({"qpdf", "--check", pdf});
            EXPECT_TRUE(engine_testing::judged(qpdf, {0}, engine_testing::Prints::Always)) << what << "\n" << qpdf.out;
        }
    }
    std::vector<std::string> argv = {"-c", kReadNames};
    argv.insert(argv.end(), written.begin(), written.end());
    const engine_testing::ToolRun read =
        engine_testing::runTool(engine_testing::pythonCommand(argv, engine_testing::pythonWith("pypdf")));
    EXPECT_EQ(read.err, "");
    std::vector<std::string> lines;
    std::istringstream out(read.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    ASSERT_FALSE(expected.empty());
    for (const std::string& line : expected)
        EXPECT_THAT(lines, ::testing::Contains(line)) << read.out;
}

// A page of `c`'s fields, each text field checking that it holds a date
// and holding a good one of its own.
KorvatHandle makeNamedPage(Forms& forms, const engine_testing::FieldNameCase& c)
{
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, c.pageId.c_str());
    int16_t top = 100;
    for (std::size_t i = 0; i < c.fields.size(); ++i, top = static_cast<int16_t>(top + 100)) {
        const engine_testing::NamedField& f = c.fields[i];
        const std::string placeholder = "atom" + std::to_string(i);
        const bool box = f.kind == engine_testing::NamedKind::CheckBox;
        const tagRect16 rect{300, top, static_cast<int16_t>(box ? 360 : 1200), static_cast<int16_t>(top + 60)};
        tagKorvatAtom* atom = nullptr;
        if (box) {
            atom = &pelkan_testing::addAtom<tagKorvatMark>(form, placeholder.c_str(), rect)->head;
        } else {
            tagKorvatText* text = pelkan_testing::addAtom<tagKorvatText>(form, placeholder.c_str(), rect);
            text->subtype = f.kind == engine_testing::NamedKind::Cells ? 0 : 1;
            text->style.format = 0;
            text->maxChars = 0;
            text->field.chk = text->field.err = 0x8;
            text->valueKind = 2;
            std::memset(text->pattern, 0, sizeof text->pattern);
            std::strcpy(text->pattern, "DD.MM.YYYY");
            KorvatSetValue(form, &text->head, engine_testing::GoodDate(i).c_str());
            atom = &text->head;
        }
        std::memset(atom->id, 0, sizeof atom->id);
        std::memcpy(atom->id, f.id.data(), f.id.size());
    }
    return form;
}

// A job of the judges: the document's fields by their full names, as the
// scripts call them, with the values they hold.
std::string judgeJob(const std::string& pdf, const engine_testing::FieldNameCase& c, int mode)
{
    const std::string page = "P0." + (c.pageId.empty() ? std::string("_") : c.pageId) + ".";
    std::string fields;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        const bool text = c.fields[i].kind != engine_testing::NamedKind::CheckBox;
        fields += std::string(fields.empty() ? "" : ", ") +
                  "{\"name\": " + engine_testing::JsonString(page + engine_testing::PaddedIdName(c.fields[i].id)) +
                  ", \"kind\": \"" + (text ? "text" : "checkbox") + "\", \"value\": \"" + engine_testing::GoodDate(i) +
                  "\", \"checked\": " + (text ? "true" : "false") + "}";
    }
    const bool scripts = mode != 0, lamps = mode >= 2;
    return "{\"pdf\": " + pelkan_testing::JsonPath(pdf) + ", \"scripts\": " + (scripts ? "true" : "false") +
           ", \"lamps\": " + (lamps ? "true" : "false") + ", \"bad\": \"" + engine_testing::kBadDate +
           "\", \"fields\": [" + fields + "]}";
}

// Fields whose IDs hold control characters, bytes a one-byte PDF string
// reads otherwise, line breaks, ESC or nothing but blanks, converted by both
// calls in every mode: refused with a line and no file, or written so that
// pypdf, MuPDF and pdf.js, on the file and on qpdf's rewriting of it, find
// every field under the name its scripts use, holding its value, and no two
// widgets of one name; pdf.js's reading of the scripts, run on a viewer made
// of pdf.js's fields, checks each text field on its own.
TEST(FieldNames, EveryReaderFindsEachFieldUnderTheNameItsScriptsUseOrTheFormIsRefused)
{
    engine_testing::ScratchDir scratch;
    std::vector<std::string> jobs;
    const std::vector<engine_testing::FieldNameCase> cases = engine_testing::FieldNameCases();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const engine_testing::FieldNameCase& c = cases[k];
        Forms forms;
        KorvatHandle page = makeNamedPage(forms, c);
        pelkan_testing::ConvertInEveryMode(page, scratch.file("case" + std::to_string(k)), c.pdfRefused, jobs,
                                           [&c](const std::string& file, int mode) { return judgeJob(file, c, mode); });
    }
    pelkan_testing::ExpectEveryReaderJudges(jobs, scratch.file("jobs.json"));
}

} // namespace
