// Form files that lie about themselves. Each must be refused with its code,
// without reading out of bounds or keeping memory (the sanitizers watch).

#include <signal.h>
#include <sys/resource.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <functional>
#include <string>

#include <engine_testing/heap_peak.h>
#include <gtest/gtest.h>

#include "form_container.h"
#include "form_testing.h"

namespace {

using engine_testing::readBytes;
using engine_testing::ScratchDir;
using korvat::FormContainer;
using namespace korvat_testing;

struct BrokenCase {
    const char* name;
    std::function<void(FormBytes&, Bytes&)> breakIt; // the parsed form, or the whole file after it
    int16_t code;
};

void PrintTo(const BrokenCase& broken, std::ostream* os)
{
    *os << broken.name;
}

void CutAt(Bytes& file, std::size_t size)
{
    file.resize(size);
}

const BrokenCase kCases[] = {
    {"unknown byte-order word", [](FormBytes&, Bytes& f) { f[0] = 0x12, f[1] = 0x34; }, korvat::ER_STRUCTURE},
    {"header cut short", [](FormBytes&, Bytes& f) { CutAt(f, 3000); }, korvat::ER_READ},
    {"file ends before the first count word", [](FormBytes&, Bytes& f) { CutAt(f, kHeaderSize + 2); },
     korvat::ER_READ},
    {"cut inside the labels block",
     [](FormBytes& p, Bytes& f) { CutAt(f, p.CountWordAt(kLabels) + 4 + 100); }, korvat::ER_READ},
    {"cut inside the string texts",
     [](FormBytes& p, Bytes& f) { CutAt(f, p.CountWordAt(kStrTexts) + 6); }, korvat::ER_READ},
    {"huge count word", [](FormBytes& p, Bytes& f) { Put<uint32_t>(f, p.CountWordAt(kLines), 0xFFFFFFF0u); },
     korvat::ER_READ},
    {"labels block of 233 bytes",
     [](FormBytes& p, Bytes&) { p.blocks[kLabels].push_back(0); }, korvat::ER_STRUCTURE},
    {"totals claim three labels",
     [](FormBytes& p, Bytes&) { Put<uint16_t>(p.header, 304 + 2, 3); }, korvat::ER_STRUCTURE},
    {"totals claim no fonts", [](FormBytes& p, Bytes&) { Put<uint16_t>(p.header, 304 + 32, 0); },
     korvat::ER_STRUCTURE},
    {"string entry outside the texts",
     [](FormBytes& p, Bytes&) { Put<uint32_t>(p.blocks[kStrEntries], 8 + 4, 0x7FFFFFF0u); }, korvat::ER_STRUCTURE},
    {"string entry running past the texts",
     [](FormBytes& p, Bytes&) {
         const auto last = p.blocks[kStrEntries].size() - 8;
         Put<uint32_t>(p.blocks[kStrEntries], last, 0xFFFF);
     },
     korvat::ER_STRUCTURE},
    {"string entry without its NUL",
     [](FormBytes& p, Bytes&) { Put<uint32_t>(p.blocks[kStrEntries], 0, 5); }, korvat::ER_STRUCTURE},
    {"string entries out of order",
     [](FormBytes& p, Bytes&) {
         Bytes& e = p.blocks[kStrEntries];
         std::swap_ranges(e.begin(), e.begin() + 8, e.begin() + 8);
     },
     korvat::ER_STRUCTURE},
    {"string entries block of 12 bytes", [](FormBytes& p, Bytes&) { p.blocks[kStrEntries].resize(12); },
     korvat::ER_STRUCTURE},
    {"entries without texts", [](FormBytes& p, Bytes&) { p.blocks[kStrTexts].clear(); }, korvat::ER_STRUCTURE},
    // Values, walks and property texts take a record for its kind's: a mark
    // saying it is a text field would be written 551 bytes past its end.
    {"mark record of the text-field kind",
     [](FormBytes& p, Bytes&) { Put<uint32_t>(p.blocks[kMarks], 0, FT_TEXT); }, korvat::ER_STRUCTURE},
    {"line record of no kind", [](FormBytes& p, Bytes&) { Put<uint32_t>(p.blocks[kLines], 0, 0); },
     korvat::ER_STRUCTURE},
    {"handle of an unknown kind", [](FormBytes& p, Bytes&) { Put<uint32_t>(p.blocks[kHandles], 8, 7); },
     korvat::ER_STRUCTURE},
    {"link masks not square", [](FormBytes& p, Bytes&) { p.blocks[kTransMasks].resize(48); },
     korvat::ER_STRUCTURE},
    {"base masks of an odd byte count", [](FormBytes& p, Bytes&) { p.blocks[kBaseMasks].resize(49); },
     korvat::ER_STRUCTURE},
};

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFile, IsRefusedWithItsCode)
{
    ScratchDir dir;
    const std::string path = WriteFixture(dir, "rich", "native");
    FormBytes parsed = FormBytes::Parse(readBytes(path));
    Bytes file = parsed.Serialize();
    GetParam().breakIt(parsed, file);
    if (file == readBytes(path)) // the change was to the parsed blocks
        file = parsed.Serialize();
    ASSERT_NE(file, readBytes(path));
    engine_testing::writeBytes(path, file);

    ConsoleRecorder console;
    engine_testing::HeapPeak heap;
    FormContainer form;
    EXPECT_EQ(form.LoadFile(path.c_str()), 0);
    if (heap.measured()) {
        EXPECT_LT(heap.bytes(), std::size_t{64} << 20);
    }
    EXPECT_EQ(form.TakeError(), GetParam().code);
    EXPECT_EQ(form.TakeError(), korvat::ER_NONE);
    EXPECT_FALSE(console.lines().empty()); // every refusal leaves a trace
    // Whatever was read stays safe to walk.
    for (int i = 0; i < form.Strings().GetCount(); ++i)
        EXPECT_NE(form.Strings().StrPtr(i), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FormFile, BrokenFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(FormFile, MissingFileGivesOpenError)
{
    ScratchDir dir;
    ConsoleRecorder console;
    FormContainer form;
    EXPECT_EQ(form.LoadFile(dir.file("nowhere.korvat").c_str()), 0);
    EXPECT_EQ(form.TakeError(), korvat::ER_OPEN);
}

TEST(FormFile, BlocksBeforeACutKeepTheirRecords)
{
    ScratchDir dir;
    const std::string path = WriteFixture(dir, "rich", "native");
    const FormBytes parsed = FormBytes::Parse(readBytes(path));
    Bytes file = readBytes(path);
    file.resize(parsed.CountWordAt(kLabels) + 4 + 100);
    engine_testing::writeBytes(path, file);

    ConsoleRecorder console;
    FormContainer form;
    ASSERT_EQ(form.LoadFile(path.c_str()), 0);
    EXPECT_EQ(form.TakeError(), korvat::ER_READ);
    EXPECT_EQ(form.Section<tagKorvatLine>().GetCurCnt(), 1);
    EXPECT_EQ(form.Section<tagKorvatLabel>().GetCurCnt(), 0);
}

// A save that cannot be finished leaves the old form as it was.
TEST(FormFile, FailedSaveKeepsTheOldFile)
{
    ScratchDir dir;
    const std::string path = WriteFixture(dir, "rich", "native");
    const Bytes before = readBytes(path);
    FormContainer form;
    ASSERT_EQ(form.LoadFile(path.c_str()), 1);
    form.SetModified();

    // Files may grow to 4000 bytes: the header fits, the blocks do not.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 4000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ConsoleRecorder console;
    const int saved = form.SaveFile(path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(saved, 0);
    EXPECT_EQ(form.TakeError(), korvat::ER_WRITE);
    EXPECT_EQ(form.IsModified(), 1);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
