// The library's writers that replace a whole file (a grey image, a bitmap,
// a copy, a move) while another user who may write in the folder puts a
// link to a file of their choosing under the temporary file, just after it
// is made or once it is written: the writer fails as it does when it cannot
// open or rename, no byte reaches the file the link names, and the target
// stays what it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine_testing/link_in_the_way.h"
#include "engine_testing/scratch_dir.h"
#include "grulen/ddb_file.h"
#include "grulen/file_utils.h"
#include "grulen/to_gtif.h"
#include "reports.h"

namespace {

using engine_testing::LinkInTheWay;
using engine_testing::readBytes;
using engine_testing::writeBytes;
using Bytes = std::vector<unsigned char>;

struct Outcome {
    int result = -1;
    short code = ER_NONE; // the pending code, taken
};

Outcome taken(int result)
{
    return {result, GrulenObject::GetError()};
}

Outcome writeGreyImage(const std::string& path)
{
    const Bytes rows(8, 0x80);
    ToGTif out(path.c_str(), ImageInfo{2, 4, 4, 8, 1, 300, 300, 1});
    if (!out.isOk())
        return taken(0);
    out.AddPortion(rows.data(), 2);
    return taken(out.Close());
}

Outcome writeBitmap(const std::string& path)
{
    Bytes rows{0xF0, 0x0F};
    const BITMAP bm{0, 16, 1, 2, 1, 1, rows.data()};
    HBITMAP bmp = CreateBitmapIndirect(&bm);
    const Outcome outcome = taken(WriteDDB(bmp, path.c_str()));
    DeleteObject(bmp);
    return outcome;
}

class ReplacedFiles : public grulen_testing::GrulenTest {
protected:
    engine_testing::ScratchDir scratch;
};

TEST_F(ReplacedFiles, ALinkPutUnderTheTemporaryFileGetsNothing)
{
    const std::string victim = scratch.file("notes.txt");
    const std::string target = scratch.file("target.bin");
    const std::string source = scratch.file("source.bin");
    const Bytes notes = {'n', 'o', 't', 'e', 's'};
    const Bytes old = {'o', 'l', 'd'};
    const Bytes copied(70000, 0x42);
    const struct {
        const char* what;
        std::function<Outcome()> write;
    } writers[] = {
        {"grey image", [&] { return writeGreyImage(target); }},
        {"bitmap", [&] { return writeBitmap(target); }},
        {"copy", [&] { return taken(grulenFCpy(target.c_str(), source.c_str())); }},
        {"move", [&] { return taken(grulenFMovSafe(target.c_str(), source.c_str())); }},
    };
    for (const LinkInTheWay::Moment moment : {LinkInTheWay::kCreated, LinkInTheWay::kRenaming}) {
        for (const auto& writer : writers) {
            SCOPED_TRACE(testing::Message() << writer.what << ", moment " << moment);
            writeBytes(victim, notes);
            writeBytes(target, old);
            writeBytes(source, copied);

            LinkInTheWay link(moment, victim);
            const Outcome outcome = writer.write();

            EXPECT_EQ(link.swaps(), 1);
            EXPECT_EQ(outcome.result, 0);
            EXPECT_EQ(outcome.code, moment == LinkInTheWay::kCreated ? ER_OPEN : ER_WRITE);
            EXPECT_EQ(readBytes(victim), notes);
            EXPECT_FALSE(std::filesystem::is_symlink(target));
            EXPECT_EQ(readBytes(target), old);
            EXPECT_EQ(readBytes(source), copied) << "a move that did not copy keeps its source";
        }
    }
}

} // namespace
