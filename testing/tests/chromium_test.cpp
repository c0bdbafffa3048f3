// Headless Chromium loads the page a file URL names, whatever bytes its path
// holds and however long the temporary folder's name is (Chromium binds a
// socket there, and a socket's address holds 108 bytes).

#include "engine_testing/chromium.h"
#include "engine_testing/file_url.h"
#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The page's script copies text out of a neighbour file in an iframe, so the dumped DOM shows that
// the page loaded, its relative link resolved and its script ran.
TEST(Chromium, LoadsThePageItsFileUrlNamesUnderAnyTemporaryFolder)
{
    const engine_testing::ScratchDir scratch;
    // Left unescaped in a URL, # or ? would end the path and %41 would decode to A; the last byte,
    // \xE0, is not valid UTF-8.
    const fs::path folder = scratch.path() / "it's # a ?q=1 & 100%41 тест \xE0";
    fs::create_directories(folder);
    std::ofstream(folder / "beside.htm") << "<p id='beside'>beside</p>";
    const fs::path page = folder / "page #1.htm";
    // The window's load event waits for the iframe, so the neighbour's text is there to copy.
    std::ofstream(page) << "<html><body><iframe src='beside.htm'></iframe><pre id='result'>not loaded</pre><script>"
                           "window.onload = function () { document.getElementById('result').textContent ="
                           " window.frames[0].document.getElementById('beside').textContent; };</script></body></html>";
    // 41 Cyrillic letters and 6 spaces make 88 bytes in UTF-8, leaving 20 of the 108 for
    // everything else in the socket's path.
    const fs::path longTemp = scratch.path() / "очень длинная папка временных файлов для сокета";
    fs::create_directories(longTemp);

    // The list is built once, before the body changes TMPDIR, which temp_directory_path() reads.
    for (const fs::path& temp : {fs::temp_directory_path(), longTemp}) {
        SCOPED_TRACE(temp.string());
        const engine_testing::ScopedEnv tmpdir("TMPDIR", temp.string());
        const engine_testing::Chromium chromium(scratch.path() / "profile");
        ASSERT_TRUE(chromium.found()) << "chromium is not installed";
        const engine_testing::ToolRun run =
            engine_testing::runTool(chromium.command({"--dump-dom", engine_testing::fileUrl(page)}));
        // Serialised DOM puts attributes in double quotes; the source has single ones, so unparsed
        // text cannot match.
        EXPECT_NE(run.out.find("<pre id=\"result\">beside</pre>"), std::string::npos) << run.out << run.err;
    }
}

} // namespace
