#pragma once
// Converted documents judged by outside readers: each form converted by the
// single-page call and in every mode, each file and qpdf's rewriting of it
// read by pypdf, MuPDF and pdf.js (js/pypdf_fields.py, js/mupdf_fields.js,
// js/pdfjs_fields.js), one process of each over a file of jobs that
// pdfjs_fields.js describes.

#include <gtest/gtest.h>

#include <pelkan/pelkan.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_testing/console_lines.h"
#include "engine_testing/field_name_cases.h"
#include "engine_testing/tool_run.h"

namespace pelkan_testing {

// A field a job expects the reader to find.
struct JudgedField {
    std::string name;  // its full name, Windows-1251
    const char* kind;  // "text", "choice" (a combo box), "checkbox"
    std::string value; // a text or choice field's value as the reader reads it, Windows-1251
    bool checked;      // whether it checks that it holds a date
};

// A path as a JSON string: its bytes as they are, but the quote, the
// backslash and control characters.
inline std::string JsonPath(const std::string& path)
{
    std::string out = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A job of the judges for the file `pdf`, converted in `mode`; `more`
// adds members ("\"submit\": {...}").
inline std::string JudgeJob(const std::string& pdf, int mode, const std::vector<JudgedField>& fields,
                            const std::string& more = {})
{
    std::string list;
    for (const JudgedField& f : fields)
        list += std::string(list.empty() ? "" : ", ") + "{\"name\": " + engine_testing::JsonString(f.name) +
                ", \"kind\": \"" + f.kind + "\", \"value\": " + engine_testing::JsonString(f.value) +
                ", \"checked\": " + (f.checked ? "true" : "false") + "}";
    return "{\"pdf\": " + JsonPath(pdf) + ", \"scripts\": " + (mode != 0 ? "true" : "false") +
           ", \"lamps\": " + (mode >= 2 ? "true" : "false") + ", \"bad\": \"" + engine_testing::kBadDate +
           "\", \"fields\": [" + list + "]" + (more.empty() ? "" : ", " + more) + "}";
}

// Converts `page` by the single-page call (in mode 1) and in modes 0 to 3
// into files "<stem>-<mode + 1>.pdf". With `refused` given, each conversion
// must be refused with the console line "page 1 <refused>; not written" and
// leave no file; else each must write its file without a line, which qpdf
// checks and rewrites. Each file written and its rewriting go into `jobs`
// as `job(file, mode)` makes them. Returns the count of jobs added.
template <class Job>
std::size_t ConvertInEveryMode(KorvatHandle page, const std::string& stem, const std::string& refused,
                               std::vector<std::string>& jobs, Job job)
{
    std::size_t added = 0;
    for (int mode = -1; mode <= 3; ++mode) { // -1: the single-page call, in mode 1
        const std::string pdf = stem + "-" + std::to_string(mode + 1) + ".pdf";
        const std::string what = pdf + " mode " + std::to_string(mode);
        engine_testing::ConsoleLines console;
        const unsigned char result = mode < 0 ? PELKAN_ConvertKorvatH2Pdf(page, pdf.c_str())
                                              : PELKAN_ConvertKorvatsH2Pdf(&page, 1, pdf.c_str(), mode);
        if (!refused.empty()) {
            EXPECT_EQ(result, 0) << what;
            EXPECT_FALSE(std::filesystem::exists(pdf)) << what;
            EXPECT_EQ(console.lines, std::vector<std::string>{"PDF " + pdf + ": page 1 " + refused + "; not written"})
                << what;
            if (!std::filesystem::exists(pdf))
                continue; // a file written all the same is judged too, to show what it loses
        } else {
            EXPECT_EQ(result, 1) << what;
            EXPECT_EQ(console.lines, std::vector<std::string>{}) << what;
        }
        const std::string rewritten = stem + "-" + std::to_string(mode + 1) + "-qpdf.pdf";
        const engine_testing::ToolRun check = engine_testing::runTool({"qpdf", "--check", pdf});
        EXPECT_TRUE(engine_testing::judged(check, {0}, engine_testing::Prints::Always)) << what << "\n" << check.out;
        const engine_testing::ToolRun rewrite = engine_testing::runTool({"qpdf", pdf, rewritten});
        EXPECT_EQ(rewrite.status, 0) << what << "\n" << rewrite.err;
        for (const std::string& file : {pdf, rewritten})
            jobs.push_back(job(file, mode < 0 ? 1 : mode));
        added += 2;
    }
    return added;
}

// Runs the three judges over `jobs`, written to `jobFile`: each must find
// every expectation of every job held.
inline void ExpectEveryReaderJudges(const std::vector<std::string>& jobs, const std::string& jobFile)
{
    ASSERT_FALSE(jobs.empty());
    std::string list;
    for (const std::string& job : jobs)
        list += (list.empty() ? "[" : ",\n") + job;
    std::ofstream(jobFile, std::ios::binary) << list << "]";
    const std::string judged = "judged " + std::to_string(jobs.size()) + "\n";

    const engine_testing::ToolRun pypdf = engine_testing::runTool(engine_testing::pythonCommand(
        {PELKAN_TEST_JS_DIR "/pypdf_fields.py", jobFile}, engine_testing::pythonWith("pypdf")));
    EXPECT_EQ(pypdf.err, "");
    EXPECT_EQ(pypdf.out, judged);

    const auto mutool = engine_testing::findTool("mutool");
    ASSERT_TRUE(mutool) << "mutool is not installed";
    const engine_testing::ToolRun mupdf =
        engine_testing::runTool({*mutool, "run", PELKAN_TEST_JS_DIR "/mupdf_fields.js", jobFile});
    EXPECT_EQ(mupdf.err, "");
    EXPECT_EQ(mupdf.out, judged);

    const auto node = engine_testing::findTool("node");
    ASSERT_TRUE(node) << "node is not installed";
    const engine_testing::ToolRun pdfjs =
        engine_testing::runTool({*node, PELKAN_TEST_JS_DIR "/pdfjs_fields.js", jobFile});
    EXPECT_EQ(pdfjs.err, "");
    EXPECT_EQ(pdfjs.out, judged);
}

} // namespace pelkan_testing
