// File URLs: node's URL parser takes each back to the path it was made of,
// whatever the path holds (the browser's loads them in chromium_test.cpp).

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
    const std::vector<std::string> paths = {
        "/tmp/a#b/c.htm",   "/tmp/q?x=1",      "/tmp/100%41",         "/tmp/it's & $HOME",
        "/tmp/back\\slash", "/tmp/тест ёж",    "/tmp/tab\tline\nend", "/C:/drive",
        "/tmp/c|/pipe",     "/tmp/\"<>`{}^[]", "/tmp/%2e%2E/x",       "/tmp/a;b=c,d@e+f!g(h)*i",
    };
    std::string urls;
    for (const std::string& path : paths)
        urls += "  " + engine_testing::fileUrl(path) + "\n";
    const engine_testing::ToolRun run = engine_testing::runNodeText(
        "const { fileURLToPath } = require('url');\n"
        "for (const url of process.argv.slice(2)) process.stdout.write(fileURLToPath(url) + '\\0');\n",
        [&] {
            std::vector<std::string> args;
            for (const std::string& path : paths)
                args.push_back(engine_testing::fileUrl(path));
            return args;
        }());
    ASSERT_TRUE(engine_testing::succeeded(run)) << urls;
    std::string expected;
    for (const std::string& path : paths)
        expected += path + '\0';
    EXPECT_EQ(run.out, expected) << urls;

    EXPECT_EQ(engine_testing::fileUrl("/tmp/a b#c?d%e"), "file:///tmp/a%20b%23c%3Fd%25e");
    const engine_testing::ScratchDir scratch;
    const engine_testing::ScopedCwd inside(scratch.path());
    EXPECT_EQ(engine_testing::fileUrl("page.htm"), engine_testing::fileUrl(fs::current_path() / "page.htm"))
        << "a relative path is taken from the working folder";
}

} // namespace
