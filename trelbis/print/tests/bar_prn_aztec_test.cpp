/*
 * Takes Aztec contexts through open, build and close, with encoder libraries loaded from several
 * folders, and checks the bitmaps, dumps, errors and handles that come out. Each test first sets
 * up an EncoderFolder, because opening a context loads the encoder from the folder set at that
 * moment. The library folder, the last error and the loaded encoder belong to the process and not
 * to a context, so a test has to close what it opens or the next one sees the encoder still
 * loaded. One encoder makes real symbols that can be read back; the drawing one turns characters
 * straight into modules, which makes exact sizes and pixels predictable.
 */
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <engine_testing/scratch_dir.h>
#include <trelbis/bar_error.h>
#include <trelbis/bar_prn.h>
#include <win/global_memory.h>

#include "support/bar_error_report.h"
#include "support/bar_library.h"
#include "tests/aztec_test_support.h"

namespace {

using namespace aztec_testing;
using namespace common::literals;
using engine_testing::ScratchDir;

// The library looks for its encoder in folder while it lives. Drive c:,
// where an encoder that draws pictures is given a path for its own, is a
// scratch folder of the object's, so that no test writes outside its own.
class EncoderFolder {
public:
    // The members are set up before this body runs, so the drive root is already in place when the
    // library folder changes.
    explicit EncoderFolder(const std::string& folder) { BarSetLibraryFolder(folder.c_str()); }
    ~EncoderFolder() { BarSetLibraryFolder(nullptr); }
    EncoderFolder(const EncoderFolder&) = delete;
    EncoderFolder& operator=(const EncoderFolder&) = delete;

    const std::filesystem::path& drives() const { return drives_.path(); }

private:
    // Must be declared before driveRoot_, whose initializer reads its path. Destruction runs the
    // other way, so the variable goes before the folder it names.
    ScratchDir drives_;
    ScopedEnv driveRoot_{"BASLO_DRIVE_ROOT", drives_.path().string()};
};

// Tells whether the encoder is in the process without loading it: RTLD_NOLOAD yields a handle only
// for a library that is already there. That handle adds a reference, so it is closed again;
// otherwise the probe itself would keep the encoder loaded and spoil later checks.
bool EncoderLoaded(const std::string& folder)
{
    void* module = dlopen((folder + "/libazten32.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != nullptr;
}

// Repeats the sentence and cuts it to exactly length bytes, perhaps in mid-word. In code page 1251
// a Cyrillic letter is one byte, so the cut cannot split a character.
std::string Cp1251Text(size_t length)
{
    constexpr auto kSentence = "Заявление о выдаче паспорта, ФИО: Иванов Иван Иванович; "_cp1251;
    std::string text;
    while (text.size() < length)
        text += kSentence.view();
    text.resize(length);
    return text;
}

// Cycles through the values 1 to 255: index 254 gives 255 and index 255 gives 1 again. Zero is
// left out because it would end the text. At 960 bytes each value occurs at least three times.
std::string Bytes1To255(size_t length)
{
    std::string bytes;
    for (size_t i = 0; i < length; ++i)
        bytes += static_cast<char>(1 + i % 255);
    return bytes;
}

// ---- symbols read back -----------------------------------------------------

struct Payload {
    const char* name;
    std::string bytes;
};

// Found by GoogleTest through its name; it keeps the raw payload bytes out of the test output.
void PrintTo(const Payload& payload, std::ostream* out) { *out << payload.name; }

class AztecReadBack : public testing::TestWithParam<Payload> {};

// Builds the same context twice, first as packed modules and then as a bitmap, and compares the
// two pixel by pixel before a reader decodes the image. A failure thus shows whether the modules,
// their conversion or the encoded text went wrong.
TEST_P(AztecReadBack, ZxingReadsTheBitmapOfAFullRangeSymbol)
{
    EncoderFolder folder(AZTEN_FOLDER);
    const std::string& data = GetParam().bytes;
    tagBarPrnAztec context;
    OpenWith(context, data);
    // The two resolutions differ so that swapped axes would show in the header.
    context.xResolution = 11811;
    context.yResolution = 5906;

    tagAztecBitmap bitmap{};
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    const Symbol symbol(bitmap);
    EXPECT_TRUE(symbol.fullRange()) << symbol.width << " modules";
    EXPECT_EQ(context.params.length, static_cast<int32_t>(data.size()));

    DibInfo* dib = nullptr;
    ASSERT_TRUE(BAR_PRN_BuildAztec_DIB(&context, &dib));
    ASSERT_NE(dib, nullptr);
    const Dib image(dib);
    EXPECT_EQ(image.header.biWidth, AztecRowBytes(symbol.width) * 8);
    EXPECT_EQ(image.header.biHeight, symbol.height);
    EXPECT_EQ(image.header.biXPelsPerMeter, 11811);
    EXPECT_EQ(image.header.biYPelsPerMeter, 5906);
    // Runs over the full image width, not just the symbol: the columns from symbol.width on are
    // row padding and must come out white.
    for (int y = 0; y < symbol.height; ++y)
        for (int x = 0; x < image.header.biWidth; ++x)
            ASSERT_EQ(image.white(x, y), x >= symbol.width || !symbol.dark(x, y)) << x << "," << y;
    EXPECT_EQ(image.read(), data);

    Release(dib);
    BAR_PRN_CloseAztec(&context);
}

// The name becomes part of the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Payloads, AztecReadBack,
                         testing::Values(Payload{"Hello", "HELLO"}, Payload{"Cp1251Text", Cp1251Text(300)},
                                         Payload{"Bytes1To255", Bytes1To255(960)}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- failures ----------------------------------------------------------------

struct FailureCase {
    // Only a trace label, so blanks and commas are allowed, unlike in a payload name.
    const char* name;
    std::string folder;
    int32_t format;
    bool viaBitmap;    // BAR_PRN_BuildAztec_DIB rather than BAR_PRN_BuildAztec
    size_t blockLimit; // of the standard services' memory; SIZE_MAX for none
    int16_t code;
    std::string text;
    // Reports expected on the console. A failure inside BAR_PRN_BuildAztec_DIB gives two, one from
    // the inner build and one from the bitmap call.
    size_t consoleLines;
};

// The folder is static so that it outlives the call: the table below keeps only its path, and the
// tests use that later.
std::string EmptyFolder()
{
    static ScratchDir dir;
    return dir.path().string();
}

// The first four rows open well and fail in the build; the last three already fail in the open.
// With format 0 the plain build leaves code 2, while the bitmap call reports again on top of it
// and leaves code 1 and its own text.
const FailureCase kFailures[] = {
    {"format 0", AZTEN_FOLDER, 0, false, SIZE_MAX, 2, "BAR_PRN_BuildAztec unknown barcode format", 1},
    {"format 2", AZTEN_FOLDER, 2, false, SIZE_MAX, 1,
     std::string("BAR_PRN_BuildAztec ") + "пока не реализовано"_cp1251.c_str(), 1},
    {"format 7", AZTEN_FOLDER, 7, false, SIZE_MAX, 2, "BAR_PRN_BuildAztec unknown barcode format", 1},
    {"format 0, bitmap", AZTEN_FOLDER, 0, true, SIZE_MAX, 1, "BAR_PRN_BuildAztec_DIB BAR_PRN_BuildAztec failed",
     2},
    {"no libazten32.so", EmptyFolder(), 1, false, SIZE_MAX, 2, "BAR_PRN_OpenAztec LoadLibrary failed(azten32.dll)",
     1},
    {"no waAztecEncode", AZTEN_NO_ENTRY_FOLDER, 1, false, SIZE_MAX, 3,
     "BAR_PRN_OpenAztec cannot load entry point waAztecEncode", 1},
    {"no memory", AZTEN_FOLDER, 1, false, 100, 1, "BAR_PRN_OpenAztec malloc failed", 1},
};

// Goes through the table with a fresh context each time and checks the code, text and console
// lines, and then that closing after the failure leaves no encoder loaded.
TEST(AztecFailures, ReportCodeTextAndConsoleLine)
{
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        EncoderFolder folder(c.folder);
        // The error code outlives a case, so it is cleared; otherwise a case that reported nothing
        // could pass on the code of the one before.
        BarSetErrorCode(0);
        tagBarPrnAztec context;
        // Opening must cope with a context full of garbage and not take its bytes for pointers it
        // owns.
        std::memset(&context, 0x5A, sizeof context);
        ConsoleLines console;

        // The limit covers the open alone and is put back before anything is checked, so that the
        // test's own allocations and the later cases are not cut short.
        const size_t oldLimit = basloSetBlockLimit(c.blockLimit);
        const bool opened = BAR_PRN_OpenAztec(&context);
        basloSetBlockLimit(oldLimit);
        if (opened) {
            std::strcpy(context.params.text, "HELLO");
            context.format = c.format;
            if (c.viaBitmap) {
                // A pointer that is not null at the start proves that the failing call clears it.
                DibInfo* dib = reinterpret_cast<DibInfo*>(&context);
                EXPECT_FALSE(BAR_PRN_BuildAztec_DIB(&context, &dib));
                EXPECT_EQ(dib, nullptr);
            } else {
                tagAztecBitmap bitmap{};
                EXPECT_FALSE(BAR_PRN_BuildAztec(&context, &bitmap));
            }
        } else {
            EXPECT_EQ(context.params.text, nullptr); // nothing kept from the failed open
        }
        EXPECT_EQ(BAR_GetErrorCode(), c.code);
        EXPECT_EQ(BarErrorText(), c.text);
        ASSERT_EQ(console.lines().size(), c.consoleLines);
        for (const std::string& line : console.lines())
            EXPECT_TRUE(line.starts_with("*** File bar_prn, line ")) << line;
        // Closing succeeds even after a failed open.
        EXPECT_TRUE(BAR_PRN_CloseAztec(&context));
        EXPECT_FALSE(EncoderLoaded(c.folder));
    }
}

// Format is checked before openness, which decides the code: a closed context with format 0 gives
// 2, and only with a valid format does the build get as far as code 3.
TEST(AztecFailures, AClosedOrNeverOpenedContextDoesNotBuild)
{
    EncoderFolder folder(AZTEN_FOLDER);
    tagBarPrnAztec context{};
    // Set by hand so that the missing open, and not the format, is what gets refused.
    context.format = BAR_FORMAT_AZTEC;
    tagAztecBitmap bitmap{};
    EXPECT_FALSE(BAR_PRN_BuildAztec(&context, &bitmap));
    EXPECT_EQ(BAR_GetErrorCode(), 3);
    EXPECT_STREQ(BarErrorText(), "BAR_PRN_BuildAztec context is not open");

    OpenWith(context, "HELLO");
    EXPECT_TRUE(BAR_PRN_CloseAztec(&context));
    EXPECT_EQ(context.format, 0); // closing clears the format: the next build is refused for it
    EXPECT_FALSE(BAR_PRN_BuildAztec(&context, &bitmap));
    EXPECT_EQ(BAR_GetErrorCode(), 2);
    context.format = BAR_FORMAT_AZTEC;
    EXPECT_FALSE(BAR_PRN_BuildAztec(&context, &bitmap));
    EXPECT_EQ(BAR_GetErrorCode(), 3);
}

// ---- sizes, dumps and the picture file ------------------------------------------

TEST(AztecSizes, FifteenModulesGiveThreeByteRowsAndTwentyFourPixelImages)
{
    EncoderFolder folder(AZTEN_DRAWING_FOLDER);
    ScratchDir dir;
    tagBarPrnAztec context;
    const std::string text = "XX X   X  XXX X"; // the drawing encoder: one module a character
    OpenWith(context, text);
    context.params.layers = 4; // and four rows, odd ones the negative
    context.dump = 1;
    std::strcpy(context.dumpPath, dir.file("symbol.tif").c_str());

    tagAztecBitmap bitmap{};
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    EXPECT_EQ(bitmap.width, 15);
    EXPECT_EQ(bitmap.height, 4);
    // The block holds the packed rows and nothing else: 12 bytes for 4 rows.
    EXPECT_EQ(GlobalSize(context.result), 4u * 3); // rows of 3 bytes

    TIFF* tiff = TIFFOpen(context.dumpPath, "r");
    ASSERT_NE(tiff, nullptr);
    uint32_t tiffWidth = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &tiffWidth);
    TIFFClose(tiff);
    EXPECT_EQ(tiffWidth, 24u);

    DibInfo* dib = nullptr;
    ASSERT_TRUE(BAR_PRN_BuildAztec_DIB(&context, &dib));
    const Dib image(dib);
    EXPECT_EQ(image.header.biWidth, 24);
    EXPECT_EQ(image.header.biHeight, 4);
    // Bitmap lines are padded to 4 bytes, so the 3-byte rows cannot be copied as one run.
    EXPECT_EQ(image.header.biSizeImage, 4u * 4); // 4-byte lines
    EXPECT_EQ(image.palette[0].rgbRed, 0);       // colour 0 black
    EXPECT_EQ(image.palette[1].rgbRed, 255);
    // Dark modules black, light ones white, the top row on top; the encoder
    // set its padding bits, and they are white all the same.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 24; ++x) {
            // The second half flips the odd rows: column 2 is a blank in the text, so it is light
            // in row 0 and dark in row 1. The test of x comes first and keeps text[x] within the
            // 15 characters.
            const bool dark = x < 15 && (text[x] == 'X') != (y % 2 == 1);
            EXPECT_EQ(image.white(x, y), !dark) << x << "," << y;
        }
    Release(dib);
    BAR_PRN_CloseAztec(&context);
}

// Asks the loaded encoder itself which picture path it was given, and compares it with the mapping
// of the c: path. The context must still be open here, since RTLD_NOLOAD finds only a loaded
// library.
TEST(AztecSizes, AnEncoderThatDrawsPicturesGetsTheMappedPath)
{
    EncoderFolder folder(AZTEN_DRAWING_FOLDER);
    tagBarPrnAztec context;
    OpenWith(context, "X X");
    tagAztecBitmap bitmap{};
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));

    void* module = dlopen(AZTEN_DRAWING_FOLDER "/libazten32.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto picturePath = reinterpret_cast<const char* (*)()>(dlsym(module, "testAztenPicturePath"));
    ASSERT_NE(picturePath, nullptr);
    char mapped[4096];
    ASSERT_GT(basloNormalizePath("c:\\temp\\aztec.bmp", mapped, sizeof mapped), 0);
    // The text is the encoder's own, so it is compared before the module handle is closed.
    EXPECT_STREQ(picturePath(), mapped);
    EXPECT_TRUE(std::string(mapped).starts_with(folder.drives().string()));
    // The encoder may write there at once, so the folder has to exist by the time the build
    // returns.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(mapped).parent_path()));
    dlclose(module);
    BAR_PRN_CloseAztec(&context);
}

// Writes the same symbol first as TIFF and then as text, and compares both with the modules. The
// TIFF rows are compared whole, padding bits included, while the text has symbol.width characters
// a line.
TEST(AztecDumps, TiffAndTextShowTheEncodersBits)
{
    EncoderFolder folder(AZTEN_FOLDER);
    ScratchDir dir;
    tagBarPrnAztec context;
    OpenWith(context, "HELLO");
    context.dump = 1;
    context.xResolution = context.yResolution = 300;

    std::strcpy(context.dumpPath, dir.file("symbol.tif").c_str());
    tagAztecBitmap bitmap{};
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    const Symbol symbol(bitmap);
    TIFF* tiff = TIFFOpen(context.dumpPath, "r");
    ASSERT_NE(tiff, nullptr);
    std::vector<unsigned char> line(TIFFScanlineSize(tiff));
    ASSERT_EQ(line.size(), static_cast<size_t>(AztecRowBytes(symbol.width)));
    for (int y = 0; y < symbol.height; ++y) {
        ASSERT_EQ(TIFFReadScanline(tiff, line.data(), y), 1);
        EXPECT_TRUE(std::equal(line.begin(), line.end(), symbol.bits.begin() + y * line.size())) << y;
    }
    TIFFClose(tiff);

    context.dumpAsText = 1;
    std::strcpy(context.dumpPath, dir.file("symbol.txt").c_str());
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    // Opened as binary so that line ends are seen as written. The '\n' after the last row adds no
    // empty line with getline, so the count equals the height.
    std::ifstream text(context.dumpPath, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(text, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), static_cast<size_t>(symbol.height));
    for (int y = 0; y < symbol.height; ++y) {
        std::string expected;
        for (int x = 0; x < symbol.width; ++x)
            expected += symbol.dark(x, y) ? 'X' : ' ';
        EXPECT_EQ(lines[y], expected) << y;
    }
    BAR_PRN_CloseAztec(&context);
}

// A dump is only an extra: three ways of failing, too wide for text, a missing folder and a path
// without an end, each leave the build's result true.
TEST(AztecDumps, ADumpThatCannotBeWrittenLeavesTheBuildStanding)
{
    EncoderFolder folder(AZTEN_DRAWING_FOLDER);
    ScratchDir dir;
    tagBarPrnAztec context;
    OpenWith(context, std::string(1100, 'X')); // wider than a text line may be
    context.dump = context.dumpAsText = 1;
    std::strcpy(context.dumpPath, dir.file("wide.txt").c_str());
    tagAztecBitmap bitmap{};
    EXPECT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    EXPECT_EQ(bitmap.width, 1100);
    EXPECT_FALSE(std::filesystem::exists(context.dumpPath));

    std::strcpy(context.dumpPath, dir.file("no/such/folder/x.tif").c_str());
    context.dumpAsText = 0;
    EXPECT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    // From here on dumpPath is not a C string and must not be passed to anything that looks for a
    // terminator.
    std::memset(context.dumpPath, 'a', sizeof context.dumpPath); // no terminator
    EXPECT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    BAR_PRN_CloseAztec(&context);
}

// The drawing encoder makes one module a character, so the bitmap width shows how many characters
// it was really given. Both it and the stored length must stop at the buffer size although no zero
// byte marks the end.
TEST(AztecText, AFullBufferIsReadToItsEndAndNoFurther)
{
    EncoderFolder folder(AZTEN_DRAWING_FOLDER);
    tagBarPrnAztec context;
    ASSERT_TRUE(BAR_PRN_OpenAztec(&context));
    std::memset(context.params.text, 'X', BAR_AZTEC_TEXT_SIZE); // no terminator
    context.format = BAR_FORMAT_AZTEC;
    tagAztecBitmap bitmap{};
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    EXPECT_EQ(context.params.length, BAR_AZTEC_TEXT_SIZE);
    EXPECT_EQ(bitmap.width, BAR_AZTEC_TEXT_SIZE);
    BAR_PRN_CloseAztec(&context);
}

// ---- contexts and handles --------------------------------------------------

TEST(AztecContexts, EachBuildFreesThePreviousHandle)
{
    // GlobalFlags answers GMEM_INVALID_HANDLE for a freed handle. The test therefore keeps its own
    // copy of each handle before the next build replaces or clears context.result.
    EncoderFolder folder(AZTEN_FOLDER);
    tagBarPrnAztec context;
    OpenWith(context, "HELLO");
    tagAztecBitmap bitmap{};
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    HGLOBAL first = context.result;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GlobalHandle(bitmap.bits), first);

    context.format = 0; // even a failing build frees it first
    EXPECT_FALSE(BAR_PRN_BuildAztec(&context, &bitmap));
    EXPECT_EQ(GlobalFlags(first), GMEM_INVALID_HANDLE);
    EXPECT_EQ(context.result, nullptr);
    // The caller's bitmap is cleared as well, so it does not keep pointing into the freed block.
    EXPECT_EQ(bitmap.bits, nullptr);

    context.format = BAR_FORMAT_AZTEC;
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    HGLOBAL second = context.result;
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    EXPECT_EQ(GlobalFlags(second), GMEM_INVALID_HANDLE);
    HGLOBAL third = context.result;
    EXPECT_TRUE(BAR_PRN_CloseAztec(&context));
    EXPECT_EQ(GlobalFlags(third), GMEM_INVALID_HANDLE);
    EXPECT_EQ(context.result, nullptr);
}

// Two opens hold the encoder twice. The first close gives back one hold, the repeated close gives
// back none, and only closing the second context unloads it. If the repeat counted, the encoder
// would be gone while the second context still needs it.
TEST(AztecContexts, TheEncoderStaysLoadedUntilTheLastContextCloses)
{
    EncoderFolder folder(AZTEN_FOLDER);
    tagBarPrnAztec first, second;
    OpenWith(first, "FIRST");
    OpenWith(second, "SECOND");
    EXPECT_TRUE(EncoderLoaded(AZTEN_FOLDER));

    EXPECT_TRUE(BAR_PRN_CloseAztec(&first));
    EXPECT_TRUE(BAR_PRN_CloseAztec(&first)); // counts once
    EXPECT_TRUE(EncoderLoaded(AZTEN_FOLDER));
    DibInfo* dib = nullptr;
    // Building after the first context has closed proves that the encoder still works, not just
    // that it is loaded.
    ASSERT_TRUE(BAR_PRN_BuildAztec_DIB(&second, &dib));
    EXPECT_EQ(Dib(dib).read(), "SECOND");
    Release(dib);

    EXPECT_TRUE(BAR_PRN_CloseAztec(&second));
    EXPECT_FALSE(EncoderLoaded(AZTEN_FOLDER));
    EXPECT_TRUE(BAR_PRN_CloseAztec(&second));
}

// Two opens and a single close must leave the encoder unloaded, which holds only if the second
// open first gave back what the first one held.
TEST(AztecContexts, OpeningAnOpenContextClosesItFirst)
{
    EncoderFolder folder(AZTEN_FOLDER);
    tagBarPrnAztec context;
    OpenWith(context, "ONE");
    tagAztecBitmap bitmap{};
    ASSERT_TRUE(BAR_PRN_BuildAztec(&context, &bitmap));
    HGLOBAL built = context.result;
    OpenWith(context, "TWO"); // the first buffer and block are freed, not lost
    EXPECT_EQ(GlobalFlags(built), GMEM_INVALID_HANDLE);
    EXPECT_EQ(context.result, nullptr);
    EXPECT_TRUE(BAR_PRN_CloseAztec(&context));
    EXPECT_FALSE(EncoderLoaded(AZTEN_FOLDER));
}

// The garbage fill makes each zero below something that opening has written. Just two options
// start with another value: errorCorrection at 4 and fullRange at 1.
TEST(AztecContexts, OpeningSetsTheOptionsAndClearsTheRest)
{
    EncoderFolder folder(AZTEN_FOLDER);
    tagBarPrnAztec context;
    std::memset(&context, 0x77, sizeof context);
    ASSERT_TRUE(BAR_PRN_OpenAztec(&context));
    EXPECT_EQ(context.format, 0);
    EXPECT_EQ(context.params.length, 0);
    EXPECT_EQ(context.params.errorCorrection, 4);
    EXPECT_EQ(context.params.layers, 0);
    EXPECT_EQ(context.params.reserved16, 0);
    EXPECT_EQ(context.params.reserved20, 0);
    EXPECT_EQ(context.params.fullRange, 1);
    EXPECT_EQ(context.params.reserved28, 0);
    EXPECT_EQ(context.params.reserved56, 0);
    EXPECT_EQ(context.result, nullptr);
    EXPECT_EQ(context.dump, 0);
    EXPECT_EQ(context.xResolution, 0);
    EXPECT_EQ(context.dumpPath[0], '\0');
    // The whole buffer is checked, because a text may fill it completely and then ends only at the
    // buffer's size.
    for (int i = 0; i < BAR_AZTEC_TEXT_SIZE; ++i)
        ASSERT_EQ(context.params.text[i], '\0');
    BAR_PRN_CloseAztec(&context);
}

} // namespace
