#pragma once
// Dependency files written from literals: lines given as UTF-8, stored as
// Windows-1251 with CR LF line ends.

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <engine_testing/scratch_dir.h>

#include "cp1251_text.h"
#include "gpd/gpd_file.h"
#include "text_files.h"

namespace mirsol_testing {

// The lines joined by CR LF, in Windows-1251.
inline std::string GpdText(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        text += W(line);
        text += "\r\n";
    }
    return text;
}

// [Form Properties] as a form's dependency file has it, then [Dependencies].
inline std::string GpdHead()
{
    return GpdText({"[Form Properties]", "CorrFunctionDLL=zprules.dll", "CallType=2", "ProgId=Zp.Rules",
                    "idLogPage=ZP12", "", "[Dependencies]"});
}

// The first n entries of a flag list.
inline std::vector<uint32_t> Entries(const uint32_t* list, int n)
{
    return n > 0 ? std::vector<uint32_t>(list, list + n) : std::vector<uint32_t>();
}

class GpdTest : public ::testing::Test {
protected:
    // Writes the text as <name> in the scratch folder and loads it.
    int LoadText(const std::string& text, const std::string& name = "ZP12.gpd")
    {
        path = scratch.file(name);
        WriteText(path, text);
        return gpd.Load(path.c_str());
    }

    const tagGpdRecord& Record(int index)
    {
        const tagGpdRecord* record = gpd.GetRecord(index);
        EXPECT_NE(record, nullptr) << index;
        static const tagGpdRecord none{};
        return record ? *record : none;
    }

    engine_testing::ScratchDir scratch;
    ConsoleLines console;
    std::string path;
    CGpdFile gpd;
};

} // namespace mirsol_testing
