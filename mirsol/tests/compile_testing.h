#pragma once
// Forms with files for the compile strategies, the converters' two ways of
// calling the rules compiler replayed as they call it, and the handler
// program run in node.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <engine_testing/node_run.h>
#include <engine_testing/scratch_dir.h>

#include "cp1251_text.h"
#include "gpd_fixtures.h"
#include "mirsol/mirsol.h"
#include "rule_testing.h"
#include "rules/rule_message.h"
#include "text_files.h"

namespace mirsol_testing {

using Piece = std::pair<std::string, std::string>;
using Pieces = std::vector<Piece>;

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines joined, each ended by a carriage return.
inline std::string CrLines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r";
    return text;
}

// A form whose file lies in `folder`, with its dependency file when `gpd`
// (lines after [Dependencies], then [Errors] and its lines) is given.
class FileForm : public RuleForm {
public:
    FileForm(const std::string& formId, const std::string& folder) : RuleForm(formId)
    {
        KorvatSetPathName(form, (folder + "/").c_str());
        path = folder;
    }

    void WriteGpd(std::initializer_list<std::string_view> records, std::initializer_list<std::string_view> errors)
    {
        tagKorvatInfo info{};
        KorvatGetInfo(form, &info);
        const std::string id(info.pageId, strnlen(info.pageId, sizeof info.pageId));
        WriteText(path + "/" + id + ".gpd", GpdHead() + GpdText(records) + GpdText({"", "[Errors]"}) + GpdText(errors));
    }

    // A text field with only a required-value check, read by no recognizer.
    void AddRequired(const std::string& id, bool error)
    {
        AddText(id, [&](tagKorvatText& r) {
            r.field.chk = 0x1;
            r.field.err = error ? 0x1 : 0;
            r.subtype = 0;
        });
    }

    std::string path;
};

// Form ZP12: a required field F1, and a comparison of F1 with F2 from its
// dependency file.
inline void MakeZp12(FileForm& form)
{
    form.AddRequired("F1", true);
    form.WriteGpd({"Id=STD_CMP_NUMBERS(1)", "Fields=F1,F2", "Flags=EA,T", "Parameters=>=", "Logic=IsCheck", "Error=1"},
                  {"Error1=Сумма не сходится"});
}

// The rules compiler between MirsolInit and MirsolDone, its messages taken
// from the library built beside the tests.
class CompileSession {
public:
    CompileSession()
    {
        SetMessageLibraryFolder(MESSAGE_LIBRARY_FOLDER);
        EXPECT_EQ(MirsolInit(nullptr), 1);
    }
    ~CompileSession()
    {
        MirsolDone(nullptr);
        SetMessageLibraryFolder(nullptr);
    }
    CompileSession(const CompileSession&) = delete;
    CompileSession& operator=(const CompileSession&) = delete;
};

inline void* FormSource(KorvatHandle form)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(form));
}

// The PDF conversion's calls: a multi-page access over the forms, the page
// handlers fetched piece by piece into buffers of 2048 bytes grown to
// length + 2, then the user functions the same way over the same access.
struct PdfRun {
    Pieces handlers;
    Pieces user;
    bool grew = false; // a buffer had to grow
};

inline Pieces FetchIntoBuffers(tagMirsolCompileParm& parm, bool& grew)
{
    Pieces pieces;
    std::vector<char> name(2048), text(2048);
    EXPECT_EQ(MirsolSetFirstPiece(&parm), 1);
    for (int guard = 0; guard < 1000; ++guard) {
        int32_t nameLen = 0, textLen = 0;
        if (MirsolGetNextPiece(&parm, nullptr, nameLen, nullptr, textLen) == 0)
            return pieces;
        if (nameLen >= static_cast<int32_t>(name.size())) {
            name.resize(static_cast<std::size_t>(nameLen) + 2);
            grew = true;
        }
        if (textLen >= static_cast<int32_t>(text.size())) {
            text.resize(static_cast<std::size_t>(textLen) + 2);
            grew = true;
        }
        nameLen = static_cast<int32_t>(name.size());
        textLen = static_cast<int32_t>(text.size());
        MirsolGetNextPiece(&parm, name.data(), nameLen, text.data(), textLen);
        pieces.emplace_back(std::string(name.data(), static_cast<std::size_t>(nameLen)),
                            std::string(text.data(), static_cast<std::size_t>(textLen)));
    }
    ADD_FAILURE() << "the pieces do not end";
    return pieces;
}

inline PdfRun PdfSequence(const std::vector<uint32_t>& forms)
{
    PdfRun run;
    CompileSession session;
    tagMirsolCompileParm parm{};
    const tagMirsolFormList list{static_cast<int32_t>(forms.size()), forms.data()};
    EXPECT_EQ(MirsolCreateRulesAccessInstance(&parm.access, 3, const_cast<tagMirsolFormList*>(&list)), 1);
    EXPECT_EQ(MirsolCreateCompileStrategyInstance(&parm.strategy, 4), 1);
    parm.mode = 3;
    EXPECT_EQ(MirsolCompile(&parm, nullptr), 1);
    run.handlers = FetchIntoBuffers(parm, run.grew);
    EXPECT_EQ(MirsolCreateCompileStrategyInstance(&parm.strategy, 3), 1);
    EXPECT_EQ(MirsolCompile(&parm, nullptr), 1);
    run.user = FetchIntoBuffers(parm, run.grew);
    return run;
}

// The HTML export's calls: the form's handlers into one string, then the
// user functions piece by piece into strings.
struct HtmlRun {
    std::string script;
    Pieces user;
};

inline HtmlRun HtmlSequence(KorvatHandle form)
{
    HtmlRun run;
    CompileSession session;
    tagMirsolCompileParm parm{};
    EXPECT_EQ(MirsolCreateRulesAccessInstance(&parm.access, 1, FormSource(form)), 1);
    EXPECT_EQ(MirsolCreateCompileStrategyInstance(&parm.strategy, 1), 1);
    parm.mode = 2;
    EXPECT_EQ(MirsolCompile(&parm, &run.script), 1);
    EXPECT_EQ(MirsolCreateCompileStrategyInstance(&parm.strategy, 3), 1);
    parm.mode = 3;
    EXPECT_EQ(MirsolCompile(&parm, nullptr), 1);
    EXPECT_EQ(MirsolSetFirstPiece(&parm), 1);
    std::string name, text;
    while (MirsolGetNextPiece(&parm, &name, &text))
        run.user.emplace_back(name, text);
    return run;
}

// The program parsed by acorn as ECMAScript 3 and run in node, each event
// in a fresh context: the lines the harness printed, or a failure. The run
// time is made of stand-ins unless `runTime` names the templates to load
// (the harness's fourth argument).
inline std::vector<std::string> RunHandlers(const std::string& program, const std::string& results,
                                            const std::vector<std::string>& events, const std::string& runTime = {})
{
    std::string list = "[";
    for (std::size_t i = 0; i < events.size(); ++i)
        list += (i ? "," : "") + std::string("\"") + events[i] + "\"";
    list += "]";
    engine_testing::ScratchDir folder;
    const std::string path = folder.file("program.js");
    WriteText(path, program);
    std::vector<std::string> args{path, results, list};
    if (!runTime.empty())
        args.push_back(runTime);
    const engine_testing::ToolRun run = engine_testing::runNodeScript(HANDLER_HARNESS, args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(run.out.substr(start, end - start));
    return lines;
}

// The program run on the script templates that the build laid into the
// engine home, over a host holding the field values `values` (a JSON object).
inline std::vector<std::string> RunOnTemplates(const std::string& program, const std::string& values,
                                               const std::vector<std::string>& events)
{
    const std::string folder = TEMPLATE_DIR;
    const std::string runTime = R"({"templates": [")" + folder + R"(/stdHelpers.js", ")" + folder +
                                R"(/StdChecks.js"], "values": )" + values + "}";
    return RunHandlers(program, "{}", events, runTime);
}

// Every text a whole ECMAScript 3 program without line feeds.
inline ::testing::AssertionResult ProgramsParse(const std::vector<std::string>& programs)
{
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (programs[i].find('\n') != std::string::npos)
            return ::testing::AssertionFailure() << "a line feed in text " << i;
        const engine_testing::AcornParse parse = engine_testing::parseWithAcorn(programs[i], 3, "windows-1251");
        if (!parse.ok)
            return ::testing::AssertionFailure() << "text " << i << ": " << parse.error;
    }
    return ::testing::AssertionSuccess();
}

} // namespace mirsol_testing
