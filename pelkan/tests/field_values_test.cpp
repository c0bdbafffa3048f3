// Values a caller puts in a form's text fields, converted by both calls in
// every mode: refused with a line and no file where a PDF reader would read
// the value otherwise, else written so that every reader reads each field's
// value as the field shows it.

#include <gtest/gtest.h>

#include <baslo/baslo.h>
#include <korvat/atom_records.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion_testing.h"
#include "engine_testing/field_value_cases.h"
#include "engine_testing/scratch_dir.h"
#include "reader_judges.h"
#include "word_list_testing.h"

namespace {

using engine_testing::ValuedKind;

// A page "ZP21" of `c`'s fields, each holding its value as stored.
KorvatHandle makeValuedPage(pelkan_testing::Forms& forms, const engine_testing::FieldValueCase& c)
{
    const KorvatHandle form = forms.create();
    pelkan_testing::setHeader(form, {0, 0, 2480, 3508}, 300, "ZP21");
    int16_t top = 100;
    for (std::size_t i = 0; i < c.fields.size(); ++i, top = static_cast<int16_t>(top + 70)) {
        const engine_testing::ValuedField& f = c.fields[i];
        const std::string id = engine_testing::ValuedFieldId(i);
        tagKorvatText* text =
            pelkan_testing::addAtom<tagKorvatText>(form, id.c_str(), {300, top, 1500, static_cast<int16_t>(top + 60)});
        text->subtype = f.kind == ValuedKind::Cells ? 0 : 1;
        text->style.format = f.kind == ValuedKind::MultiLine ? KT_WORDBREAK : 0;
        text->maxChars = 0;
        KorvatSetValue(form, &text->head, f.value.c_str());
    }
    return form;
}

// The value a PDF reader reads of a field that shows `shown`: the document
// writes each line break as the CR the forms' texts use.
std::string readInPdf(std::string shown)
{
    for (char& c : shown)
        if (c == '\n')
            c = '\r';
    return shown;
}

// Every case of the value table by both calls in every mode: refused with
// its line and no file, or written so that pypdf, MuPDF and pdf.js, on the
// file and on qpdf's rewriting of it, read each field's value as it shows
// it, the breaks of a one-line field as blanks; in the documents with
// scripts pdf.js runs them to the end.
TEST(FieldValues, EveryReaderReadsEachValueAsTheFieldShowsItOrTheFormIsRefused)
{
    engine_testing::ScratchDir scratch;
    std::vector<std::string> jobs;
    const std::vector<engine_testing::FieldValueCase> cases = engine_testing::FieldValueCases();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const engine_testing::FieldValueCase& c = cases[k];
        pelkan_testing::Forms forms;
        const KorvatHandle page = makeValuedPage(forms, c);
        std::vector<pelkan_testing::JudgedField> fields;
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            fields.push_back(
                {"P0.ZP21." + engine_testing::ValuedFieldId(i), "text", readInPdf(c.fields[i].shown), false});
        pelkan_testing::ConvertInEveryMode(
            page, scratch.file("case" + std::to_string(k)), c.pdfRefused, jobs,
            [&fields](const std::string& file, int mode) { return pelkan_testing::JudgeJob(file, mode, fields); });
    }
    pelkan_testing::ExpectEveryReaderJudges(jobs, scratch.file("jobs.json"));
}

// A word-list field writes its value by the text fields' rule: a break in
// it reads as a blank, and a value a PDF reader would read otherwise is
// refused with its line.
TEST(FieldValues, AWordListFieldHoldsItsValueAsATextFieldDoes)
{
    const std::string templates = std::string(basloGetHomeDirectory()) + "TPL";
    pelkan_testing::WordListHome home;
    std::filesystem::copy(templates, home.root() / "home" / "TPL", std::filesystem::copy_options::recursive);
    home.addList("colours.di2", "A B\r\nRed\r\n");
    engine_testing::ScratchDir scratch;
    std::vector<std::string> jobs;
    const struct {
        const char* value;
        const char* read;
        const char* refused;
    } cases[] = {{"A\r\nB", "A B", ""},
                 {"Blue\nsky", "Blue sky", ""},
                 {"Re\x1Bz", "", R"(holds field "L0" with the value "Re\x1Bz", which a PDF reader reads as "Re")"}};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        pelkan_testing::Forms forms;
        const KorvatHandle page = makeValuedPage(forms, {});
        KorvatSetValue(page, &pelkan_testing::addListField(page, "L0", "#colours", 0)->head, cases[k].value);
        const std::vector<pelkan_testing::JudgedField> fields = {{"P0.ZP21.L0", "choice", cases[k].read, false}};
        pelkan_testing::ConvertInEveryMode(
            page, scratch.file("list" + std::to_string(k)), cases[k].refused, jobs,
            [&fields](const std::string& file, int mode) { return pelkan_testing::JudgeJob(file, mode, fields); });
    }
    pelkan_testing::ExpectEveryReaderJudges(jobs, scratch.file("jobs.json"));
}

// A text field of subtype 3 without a word list gives no field in the
// document, so its value, whatever it holds, keeps no form from being
// written.
TEST(FieldValues, AValueTheDocumentDoesNotHoldRefusesNothing)
{
    engine_testing::ScratchDir scratch;
    pelkan_testing::Forms forms;
    const KorvatHandle page = makeValuedPage(forms, {{{ValuedKind::OneLine, "A\x1B", "A\x1B"}}, ""});
    reinterpret_cast<tagKorvatText*>(KorvatGetAtom(page, "F0"))->subtype = 3;
    std::vector<std::string> jobs;
    pelkan_testing::ConvertInEveryMode(page, scratch.file("unheld"), "", jobs,
                                       [](const std::string& file, int) { return file; });
    EXPECT_EQ(jobs.size(), 10u);
}

} // namespace
