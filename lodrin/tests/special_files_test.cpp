// Every reader of the vocabulary library handed a name that stands for no
// regular file: a FIFO would stop it in the open for ever, a device would
// never end. Each refuses both at once.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <engine_testing/child_run.h>
#include <lodrin/file_table.h>
#include <lodrin/lodrin.h>
#include <lodrin/lodrin_kelt.h>
#include <lodrin/voc_search.h>
#include <lodrin/voc_txt_read.h>

#include "dbf_table.h"
#include "lodrin_testing.h"

namespace {

namespace fs = std::filesystem;

// Puts a FIFO and then a link to /dev/zero at the path each reader opens, and expects a refusal
// within a second. Each row of the table pairs a path with a function that runs the reader and
// knows how that reader shows a refusal, since they do so in different ways. The loop then treats
// all rows alike, swapping the special file between rounds.
class SpecialFiles : public lodrin_testing::VocTest {};

TEST_F(SpecialFiles, EveryReaderRefusesAFifoOrADeviceAtOnce)
{
    struct Reader {
        const char* what;
        fs::path name;
        // True when the reader refused the file.
        std::function<bool(const std::string& path)> refuses;
    };
    const Reader readers[] = {
        {"word list", home() / "list.di1",
         [](const std::string& path) {
             // Load returns 1 even for a refused file, so the state and the word count have to
             // show that nothing was read.
             CVocSearch list;
             return list.Load(path.c_str(), "list", 0) == 1 && list.GetState() == 0 && list.GetWordCount() == 0;
         }},
        {"word list by handle", home() / "handle.di2",
         [](const std::string& path) {
             // Zeroed, and copied into with one byte to spare, so both strings stay terminated.
             tagLodrinLoadVocParm parm{};
             std::strncpy(parm.path, path.c_str(), sizeof parm.path - 1);
             std::strncpy(parm.name, "H", sizeof parm.name - 1);
             parm.version = 1;
             return LodrinLoadVoc(&parm) == 0;
         }},
        {"whole-text vocabulary", home() / "whole.di1",
         [](const std::string& path) {
             CVocTxtRead voc;
             return voc.Load(path.c_str()) == 0 && voc.NextLine() == nullptr;
         }},
        {"text table", home() / "t.tbl",
         [](const std::string& path) {
             CFileTable table;
             return table.Load(path.c_str(), " ", '\n') == 1 && table.Header().empty() && table.Rows().empty();
         }},
        {"dBASE table", home() / "t.dbf",
         [](const std::string& path) {
             CDbfTable table;
             // Here a nonzero result is the refusal.
             return table.Open(path.c_str()) != 0;
         }},
        {"client database", scratch() / "VOCS" / "kelt" / "kelt_cln.mdb",
         [](const std::string&) {
             // The path is ignored because the layer finds its database itself; the -7 must
             // survive the failed query.
             int32_t exists = -7;
             return LodrinKeltCliInitialize() == 1 && LodrinKeltQ_DogExist(&exists, "x") == 0 && exists == -7;
         }},
    };
    for (const Reader& reader : readers) {
        fs::create_directories(reader.name.parent_path());
        for (const char* kind : {"FIFO", "device"}) {
            // Clears the previous kind; on the first round nothing is there, which is no error.
            // For a link, only the link goes.
            fs::remove(reader.name);
            if (std::string(kind) == "FIFO")
                ASSERT_TRUE(engine_testing::makeFifo(reader.name));
            else
                fs::create_symlink("/dev/zero", reader.name);
            // The time limit turns a reader stuck in its open into a missing result, which fails
            // the comparison with 1.
            const auto refused = engine_testing::resultWithin(std::chrono::seconds(1), [&] {
                return reader.refuses(reader.name.string()) ? 1 : 0;
            });
            EXPECT_EQ(refused, 1) << reader.what << " handed a " << kind << " (0: read; none: hung)";
        }
    }
}

} // namespace
