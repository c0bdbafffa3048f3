// File URLs: node's URL parser, which keeps to the same standard as the
// browser's (chromium_test.cpp loads a page by one), takes each back to the
// path it was made of, whatever the path holds.

#include "engine_testing/file_url.h"
#include "engine_testing/node_run.h"
#include "engine_testing/scoped_cwd.h"
#include "engine_testing/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(FileUrl, NodeReadsEachBackAsItsPath)
{
    std::vector<std::string> paths = {
        "/tmp/a#b/c.htm",   "/tmp/q?x=1",      "/tmp/100%41",         "/tmp/it's & $HOME",
        "/tmp/back\\slash", "/tmp/тест ёж",    "/tmp/tab\tline\nend", "/C:/drive",
        "/tmp/c|/pipe",     "/tmp/\"<>`{}^[]", "/tmp/%2e%2E/x",       "/tmp/a;b=c,d@e+f!g(h)*i",
    };
    std::string ascii = "/tmp/";
    for (int c = 1; c < 128; ++c)
        ascii += static_cast<char>(c == '/' ? ' ' : c);
    paths.push_back(ascii); // every byte a URL's path may carry as it is or not
    std::vector<std::string> urls;
    for (const std::string& path : paths)
        urls.push_back(engine_testing::fileUrl(path));
    const engine_testing::ToolRun run = engine_testing::runNodeText(
        "const { fileURLToPath } = require('url');\n"
        "for (const url of process.argv.slice(2)) process.stdout.write(fileURLToPath(url) + '\\0');\n",
        urls);
    ASSERT_TRUE(engine_testing::succeeded(run)) << ::testing::PrintToString(urls);
    std::string expected;
    for (const std::string& path : paths)
        expected += path + '\0';
    EXPECT_EQ(run.out, expected) << ::testing::PrintToString(urls);

    EXPECT_EQ(engine_testing::fileUrl("/tmp/a b#c?d%e"), "file:///tmp/a%20b%23c%3Fd%25e");
    const engine_testing::ScratchDir scratch;
    const engine_testing::ScopedCwd inside(scratch.path());
    EXPECT_EQ(engine_testing::fileUrl("page.htm"), engine_testing::fileUrl(fs::current_path() / "page.htm"))
        << "a relative path is taken from the working folder";
}

} // namespace
