#pragma once
// Real forms for the extended print's tests: a text field, a mark and a
// barcode field, values set, and the outside checkers of its files.

#include "barcode_field.h"
#include "print_state.h"
#include "form_atoms.h"
#include "sevrin/sevrin.h"

#include <engine_testing/scratch_dir.h>
#include <engine_testing/tidy_check.h>
#include <engine_testing/tool_run.h>
#include <gdi/recording.h>
#include <korvat/korvat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sevrin_testing {

namespace fs = std::filesystem;

inline void CollectLine(const char* line, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}

inline engine_testing::ToolRun RunTool(const std::string& name, std::vector<std::string> args)
{
    args.insert(args.begin(), name);
    return engine_testing::runTool(std::move(args));
}

inline void ExpectQpdfAccepts(const fs::path& pdf)
{
    const engine_testing::ToolRun run = RunTool("qpdf", {"--check", pdf.string()});
    EXPECT_TRUE(engine_testing::judged(run, {0}, engine_testing::Prints::Always)) << pdf << "\n" << run.out;
}

inline void ExpectTidyAccepts(const fs::path& page)
{
    EXPECT_TRUE(engine_testing::tidyAccepts(page.string()));
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A text field, a mark and a barcode field; every print and page starts
// from this process's state at load.
class PrintFormEx : public ::testing::Test {
protected:
    void SetUp() override
    {
        sevrin::State() = {};
        type_ = RegisterForm("form.korvat");
        ASSERT_GE(type_, 0);
        SetValues({{"Name", "Smith"}, {"Yes", "1"}});
    }
    void TearDown() override
    {
        for (const int type : types_)
            Sevrin_UnRegisterFormType(type);
        sevrin::State() = {};
    }

    // The fixture's form saved as `file` in the scratch folder, with one
    // more text field of ID and caption `extraField`, of the word list
    // `vocabulary`, when given and a picture of each file of `pictures`, and
    // registered: its type, or -1.
    int RegisterForm(const std::string& file, const char* extraField = nullptr,
                     const std::vector<std::string>& pictures = {}, const std::string& vocabulary = "")
    {
        KorvatHandle form = KorvatNew();
        if (form == 0)
            return -1;
        tagKorvatInfo* info = KorvatGetInfo(form, nullptr);
        std::memcpy(info->pageId, "P12", 3);
        std::memcpy(info->form.id, "F7", 2);
        std::strcpy(info->caption, "Application");
        AddTextAtom(form, "Surname", "Name", 1, {100, 100, 900, 160});
        AddTextAtom(form, "Bar", "", sevrin::kBarcodeSubtype, {100, 400, 500, 600});
        AddMarkAtom(form, "Agree", "Yes", {100, 200, 140, 240});
        if (extraField)
            AddTextAtom(form, extraField, extraField, 1, {100, 700, 900, 760}, vocabulary);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const auto top = static_cast<int16_t>(100 + 100 * i);
            AddPictureAtom(form, ("Picture" + std::to_string(i)).c_str(), pictures[i].c_str(),
                           {1000, top, 1100, static_cast<int16_t>(top + 50)});
        }
        const std::string path = dir_.file(file);
        const bool saved = KorvatSave(form, path.c_str()) == 1;
        KorvatClose(&form);
        const int type = saved ? Sevrin_RegisterFormType(path.c_str()) : -1;
        if (type >= 0)
            types_.push_back(type);
        return type;
    }

    void SetValues(const std::map<std::string, std::string>& values) { SetValues(type_, values); }
    void SetValues(int type, const std::map<std::string, std::string>& values)
    {
        std::vector<const char*> names, texts;
        for (const auto& [name, text] : values) {
            names.push_back(name.c_str());
            texts.push_back(text.c_str());
        }
        const int count = static_cast<int>(names.size());
        ASSERT_EQ(Sevrin_SetFormRecvs(type, names.data(), count, texts.data(), count), 1);
    }

    // The base folder Windows-style, with a trailing backslash.
    PrintExParams Params(unsigned flags, int mode) const
    {
        PrintExParams params{};
        std::strcpy(params.subFolder, subFolder_.c_str());
        std::strcpy(params.baseFolder, (base_.string() + "\\").c_str());
        std::strcpy(params.packFolder, "conv");
        params.flags = flags;
        params.mode = mode;
        return params;
    }

    int Call(unsigned flags, int mode) { return Call(type_, flags, mode); }
    int Call(int type, unsigned flags, int mode) { return Sevrin_PrintFormEx(dc_.get(), type, Params(flags, mode)); }

    std::vector<std::string> DocumentSteps() const
    {
        std::vector<std::string> steps;
        for (const char* op : {"StartDoc", "StartPage", "EndPage", "EndDoc"})
            for (const std::string& line : log_.lines(op))
                steps.push_back(line);
        return steps;
    }

    engine_testing::ScratchDir dir_;
    fs::path base_ = dir_.file("base");
    fs::path sub_ = base_ / "sub";
    std::string subFolder_ = "sub\\"; // as the calls name sub_
    int type_ = -1;
    std::vector<int> types_;
    gdi::CallLog log_;
    std::unique_ptr<CDC> dc_ = gdi::CreateRecordingDC(log_, {.logQueries = false});
};

inline constexpr unsigned kDocAndPage = PRN_START_DOC | PRN_START_PAGE | PRN_END_PAGE;
inline constexpr unsigned kPage = PRN_START_PAGE | PRN_END_PAGE;

} // namespace sevrin_testing
