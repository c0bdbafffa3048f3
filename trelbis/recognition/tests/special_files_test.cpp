// The recognition's readers of its own files handed a name that stands for
// no regular file: a FIFO would stop the read in its open for ever, a device
// would never end. Each is refused at once and read as a file that is not
// there: the parameters keep their defaults, no table is loaded, the page
// keeps its resolution.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <engine_testing/child_run.h>
#include <engine_testing/scratch_dir.h>

#include "frames/frame_stats.h"
#include "pdf417/pdf417_scan.h"
#include "recognition/recog_params.h"
#include "recognition/recog_state.h"
#include "tests/recog_test_support.h"

namespace {

namespace fs = std::filesystem;

// A table an earlier reading loaded stays loaded through a refused file:
// the test starts without one. The page's resolution it sets comes back.
class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override { UnloadPdf417LookTable(); }
    void TearDown() override { BarSetResolutionFactor(factor_); }
    const float factor_ = BarResolutionFactor();
};

TEST_F(SpecialFiles, ParametersTableAndSideFileThatAreNoRegularFileAreRefusedAtOnce)
{
    engine_testing::ScratchDir dir;
    struct Reader {
        const char* what;
        fs::path name;
        std::function<bool()> refuses;
    };
    const fs::path image = dir.path() / "page.tif";
    const Reader readers[] = {
        {"recognition parameters", dir.path() / "struct.ini",
         [&] { return init_par((dir.path() / "struct.ini").c_str(), 0) == 1; }},
        {"PDF417 table", dir.path() / "LookTbl0.417",
         [&] { return !LoadPdf417LookTableFile((dir.path() / "LookTbl0.417").c_str()) && !Pdf417LookTableLoaded(); }},
        {"page side file", dir.path() / "page.pr1",
         [&] {
             BarSetResolutionFactor(1.5f);
             return ReadPageParams(image.c_str()) == 0 && BarResolutionFactor() == 1.5f;
         }},
    };
    for (const Reader& reader : readers) {
        for (const char* kind : {"FIFO", "device"}) {
            fs::remove(reader.name);
            if (std::string(kind) == "FIFO")
                ASSERT_TRUE(engine_testing::makeFifo(reader.name));
            else
                fs::create_symlink("/dev/zero", reader.name);
            const auto refused = engine_testing::resultWithin(std::chrono::seconds(1),
                                                              [&] { return reader.refuses() ? 1 : 0; });
            EXPECT_EQ(refused, 1) << reader.what << " handed a " << kind << " (0: read; none: hung)";
        }
    }
}

} // namespace
