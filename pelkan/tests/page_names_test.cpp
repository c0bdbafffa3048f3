// Names an author may give to fields and pages, in documents with scripts:
// the converted document run on the mock viewer in node, as pypdf reads it.
// Each field's check speaks on that field alone and Submit and Mail wait for
// every page; a page ID the scripts could not tell apart is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pelkan/pelkan.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conversion_testing.h"
#include "cp1251_text.h"
#include "engine_testing/console_lines.h"
#include "engine_testing/scratch_dir.h"
#include "reader_judges.h"
#include "rule_testing.h"

namespace {

using mirsol_testing::Hex;
using mirsol_testing::W;

struct CheckedField {
    const char* id;
    const char* bad;
    const char* good;
    const char* message; // of a bad value, UTF-8
};

const CheckedField kFields[] = {
    {"9", "31.02.1978", "05.09.1978", "Неверная дата или формат значения"},
    {"12", "", "twelve", "Поле должно быть заполнено"},
    {"F1", "", "F-one", "Поле должно быть заполнено"},
    {"a.b", "", "a-dot-b", "Поле должно быть заполнено"},
    {"a b", "", "a-blank-b", "Поле должно быть заполнено"},
    {"0", "", "zero", "Поле должно быть заполнено"},
    {"__proto__", "", "proto", "Поле должно быть заполнено"},
};

// A page holding every field of kFields: "9" must hold a date written
// DD.MM.YYYY, the others must be filled in; all are errors, checked when the
// form is sent too.
std::unique_ptr<mirsol_testing::RuleForm> checkedPage(const std::string& pageId)
{
    auto page = std::make_unique<mirsol_testing::RuleForm>(pageId);
    for (const CheckedField& f : kFields) {
        page->AddText(f.id, [&f](tagKorvatText& r) {
            r.field.chk = r.field.err = std::strcmp(f.id, "9") == 0 ? 0x8 : 0x1;
            if (r.field.chk == 0x8) {
                r.valueKind = 2;
                std::strcpy(r.pattern, "DD.MM.YYYY");
            }
            r.subtype = 0;
        });
    }
    return page;
}

// The buttons form: Submit and Mail, sending to forms.example and to
// a@forms.example.
std::unique_ptr<mirsol_testing::RuleForm> buttonsPage()
{
    auto page = std::make_unique<mirsol_testing::RuleForm>("ZPB");
    page->AddMark("Submit", true);
    page->AddMark("Mail", true);
    page->SetTargets("forms.example", "a@forms.example");
    return page;
}

// The buttons form, then pages ZP21, ZP21 and ZP21#1: the second ZP21's
// fields go by a name of their own in the scripts, which is not the third
// page's ID.
class NamedPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        pages.push_back(buttonsPage());
        for (const char* id : {"ZP21", "ZP21", "ZP21#1"})
            pages.push_back(checkedPage(id));
        std::vector<KorvatHandle> forms;
        for (const auto& page : pages)
            forms.push_back(page->form);
        pdf = scratch.file("named.pdf");
        ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(forms.data(), static_cast<int>(forms.size()), pdf.c_str(), 3), 1);
        const engine_testing::ToolRun read = pelkan_testing::saveDocument(pdf, scratch.path().string());
        ASSERT_EQ(read.status, 0) << read.err;
    }

    // The document name of field `id` on page `index` (1 to 3).
    static std::string fieldName(int index, const char* id)
    {
        const char* pageIds[] = {"ZPB", "ZP21", "ZP21", "ZP21#1"};
        return "P" + std::to_string(index) + "." + pageIds[index] + "." + id;
    }

    engine_testing::ToolRun run(const std::string& events) const
    {
        return pelkan_testing::runSavedDocument(scratch.path().string(), events);
    }

    engine_testing::ScratchDir scratch;
    std::vector<std::unique_ptr<mirsol_testing::RuleForm>> pages;
    std::string pdf;
};

// On every page, a bad value in each field lights that field's lamp alone
// and sends the focus back to it; a good one puts the lamp out.
TEST_F(NamedPages, EachCheckGivesItsVerdictOnItsOwnField)
{
    std::string events = "[", expected = "Logic true\n";
    for (int index = 1; index <= 3; ++index)
        for (const CheckedField& f : kFields)
            pelkan_testing::addVerdicts(fieldName(index, f.id), f.bad, f.good, events, expected);
    const engine_testing::ToolRun ran = run(events + "]");
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, expected);
}

// Submit and Mail send only once every page's checks pass: a field left
// empty or a bad date on any page stops them with a box naming the field,
// its lamp lit and the focus sent back. (A viewer sends the document's own
// fields; no value is copied on the way.)
TEST_F(NamedPages, SubmitAndMailSendOnlyOnceEveryPagePasses)
{
    struct Case {
        const char* button; // both run every page's submit checks
        int index;          // the page of the bad value, 0 for none
        int field;          // in kFields
    };
    const Case cases[] = {{"Submit", 0, 0}, {"Submit", 1, 1}, {"Submit", 1, 3}, {"Submit", 1, 6}, {"Submit", 2, 0},
                          {"Submit", 2, 4}, {"Submit", 3, 2}, {"Submit", 3, 5}, {"Mail", 0, 0},   {"Mail", 2, 1}};
    for (const Case& c : cases) {
        std::string events = "[";
        for (int index = 1; index <= 3; ++index) {
            for (const CheckedField& f : kFields) {
                const bool bad = index == c.index && &f == &kFields[c.field];
                events += "[\"" + fieldName(index, f.id) + "\", \"\", \"" + (bad ? f.bad : f.good) + "\"],";
            }
        }
        const std::string button = fieldName(0, c.button);
        events += "[\"" + button + "\", \"@D\"]]";
        std::string outcome = std::string("lamps= alerts= calls=") +
                              (c.button == std::string("Submit") ? "submitForm http://forms.example/cgi-bin/getForm.cgi"
                                                                 : "mailForm a@forms.example");
        if (c.index != 0) {
            const CheckedField& f = kFields[c.field];
            const std::string name = fieldName(c.index, f.id);
            outcome = "lamps=" + name + " alerts=" + Hex(W(f.message) + "\n" + f.id) + " calls=setFocus " + name;
        }
        const engine_testing::ToolRun ran = run(events);
        EXPECT_EQ(ran.err, "");
        const std::string last = ran.out.substr(ran.out.rfind('\n', ran.out.size() - 2) + 1);
        EXPECT_EQ(last, button + " @D " + outcome + "\n") << c.index << " " << c.field << "\n" << ran.out;
    }
}

// A form without a page ID, written by the single-page call: the document
// names its page "_", and the scripts find its fields there. Its required
// field left empty is told in a box (the call makes no lamps), and keeps
// Submit from sending until it is filled in.
TEST(PageIds, AnEmptyOneNamesThePageUnderscoreInTheScriptsToo)
{
    engine_testing::ScratchDir scratch;
    mirsol_testing::RuleForm form("");
    form.AddText("F1", [](tagKorvatText& r) {
        r.field.chk = r.field.err = 0x1;
        r.subtype = 0;
    });
    form.AddMark("Submit", true);
    form.SetTargets("forms.example", nullptr);
    const std::string pdf = scratch.file("unnamed.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form.form, pdf.c_str()), 1);
    const engine_testing::ToolRun read = pelkan_testing::saveDocument(pdf, scratch.path().string());
    ASSERT_EQ(read.status, 0) << read.err;

    const std::string empty = Hex(W("Поле должно быть заполнено\nF1"));
    struct Case {
        const char* events;
        const char* last; // the last line printed
    };
    const Case cases[] = {
        {R"([["P0._.F1", "pdfKillFocus();", ""]])", "P0._.F1 pdfKillFocus(); lamps= alerts=%s calls=setFocus P0._.F1"},
        {R"([["P0._.Submit", "@D"]])", "P0._.Submit @D lamps= alerts=%s calls=setFocus P0._.F1"},
        {R"([["P0._.F1", "", "filled"], ["P0._.Submit", "@D"]])",
         "P0._.Submit @D lamps= alerts= calls=submitForm http://forms.example/cgi-bin/getForm.cgi"},
    };
    for (const Case& c : cases) {
        std::string last = c.last;
        if (const auto at = last.find("%s"); at != std::string::npos)
            last.replace(at, 2, empty);
        const engine_testing::ToolRun ran = pelkan_testing::runSavedDocument(scratch.path().string(), c.events);
        EXPECT_EQ(ran.err, "");
        EXPECT_EQ(ran.out.substr(ran.out.rfind('\n', ran.out.size() - 2) + 1), last + "\n") << c.events;
    }
}

using engine_testing::ConsoleLines;

// A page ID that holds "." would be cut at it where the scripts read it back
// from the fields' names; one that equals the name the scripts give a later
// page with a repeated ID would share that page's fields. Either is refused
// with a line naming it, and no file is written, whenever the document has
// scripts; without them the page IDs are only names.
TEST(PageIds, ThoseTheScriptsCouldNotTellApartAreRefused)
{
    struct Case {
        std::vector<const char*> pageIds;
        int mode; // -1: the single-page call, which has the scripts
        const char* refused; // nullptr: written
    };
    const Case cases[] = {
        {{"ZPB", "ZP.21", "ZP.21"}, 3, "ZP.21"},
        {{"ZP21", "ZP.21"}, 2, "ZP.21"},
        {{"ZP.21"}, -1, "ZP.21"},
        {{"ZP21", "ZP21", "ZP21#1"}, 3, "ZP21#1"},
        {{"ZP21#2", "ZP21", "ZP21"}, 1, "ZP21#2"},
        {{"ZP21", "ZP21", "ZP21#1"}, 0, nullptr},
        {{"ZP.21", "ZP.21"}, 0, nullptr},
        {{"ZP21#1", "ZP21", "ZP21"}, 3, nullptr},
    };
    for (const Case& c : cases) {
        std::string pages;
        std::vector<std::unique_ptr<mirsol_testing::RuleForm>> forms;
        std::vector<KorvatHandle> handles;
        for (const char* id : c.pageIds) {
            forms.push_back(checkedPage(id));
            handles.push_back(forms.back()->form);
            pages += std::string(" ") + id;
        }
        engine_testing::ScratchDir scratch;
        const std::string pdf = scratch.file("page.pdf");
        ConsoleLines console;
        const unsigned char written =
            c.mode < 0 ? PELKAN_ConvertKorvatH2Pdf(handles[0], pdf.c_str())
                       : PELKAN_ConvertKorvatsH2Pdf(handles.data(), static_cast<int>(handles.size()), pdf.c_str(), c.mode);
        if (!c.refused) {
            EXPECT_EQ(written, 1) << pages;
            EXPECT_TRUE(std::filesystem::exists(pdf)) << pages;
            continue;
        }
        EXPECT_EQ(written, 0) << pages;
        EXPECT_TRUE(std::filesystem::is_empty(scratch.path())) << pages;
        ASSERT_EQ(console.lines.size(), 1u) << pages;
        EXPECT_THAT(console.lines[0], ::testing::HasSubstr("page ID \"" + std::string(c.refused) + "\"")) << pages;
        EXPECT_THAT(console.lines[0], ::testing::HasSubstr(pdf)) << pages;
    }
}

// The page's submit function is named by its page ID, spelled byte for byte
// as the rules compiler spells it: each byte the run time reads back from
// the file as the character the file holds, which for 0x98 (no character
// in Windows-1251) must be the same as for every other. A page holding a
// field that must be filled in, left empty, keeps Submit from sending in
// pdf.js, whatever its ID holds, in every mode with scripts and by the
// single-page call.
TEST(PageIds, WhateverBytesOneHoldsItsRequiredFieldStopsSubmitInPdfJs)
{
    const char* const ids[] = {"ZP\x98", "\x98",   "ZP\x80", "ZP\xA0", "ZP\xAD", "ZP\xB9", "ZP\xA8\xB8", "\xC6\xC1",
                               "ZP\x7F", "ZP\x18", "ZP\x01", "ZP\t",   "1ZP",    "ZP$",    "ZP\xFF"};
    engine_testing::ScratchDir scratch;
    std::vector<std::string> jobs;
    for (std::size_t k = 0; k < std::size(ids); ++k) {
        mirsol_testing::RuleForm page(ids[k]);
        page.AddText("F1", [](tagKorvatText& r) {
            r.field.chk = r.field.err = 0x1;
            r.subtype = 0;
        });
        KorvatSetValue(page.form, KorvatGetAtom(page.form, "F1"), "x");
        page.AddMark("Submit", true);
        page.SetTargets("forms.example", nullptr);
        const std::string prefix = "P0." + std::string(ids[k]) + ".";
        const std::vector<pelkan_testing::JudgedField> fields = {{prefix + "F1", "text", "x", false}};
        const std::string submit = "\"submit\": {\"button\": " + engine_testing::JsonString(prefix + "Submit") +
                                   ", \"required\": " + engine_testing::JsonString(prefix + "F1") + "}";
        pelkan_testing::ConvertInEveryMode(
            page.form, scratch.file("page" + std::to_string(k)), "", jobs, [&](const std::string& file, int mode) {
                return pelkan_testing::JudgeJob(file, mode, fields, mode == 0 ? "" : submit);
            });
    }
    pelkan_testing::ExpectEveryReaderJudges(jobs, scratch.file("jobs.json"));
}

} // namespace
