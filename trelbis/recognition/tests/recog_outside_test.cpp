// The outside recognizer: libQuillan.so over zxing-cpp reading pages that
// zint drew, and fakes that fail on purpose.

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zint.h>

#include <engine_testing/scratch_dir.h>
#include <imagekit/imagekit.h>
#include <trelbis/recog.h>

#include "bar_error.h"
#include "bar_library.h"
#include "outside/fake_quillan_state.h"
#include "outside_recognizer.h"
#include "recog_test_support.h"

namespace {

using namespace recog_testing;
using engine_testing::ScratchDir;

// ---- Pages drawn by zint ------------------------------------------------

struct Drawn {
    imagekit::Image image;
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1; // the dark pixels' box
};

void FindDark(Drawn& drawn, int x0, int y0, int width, int height)
{
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            if (drawn.image.row(y)[3 * x] < 128) {
                drawn.left = std::min(drawn.left, x);
                drawn.right = std::max(drawn.right, x);
                drawn.top = std::min(drawn.top, y);
                drawn.bottom = std::max(drawn.bottom, y);
            }
}

// Symbols drawn by zint one below the other on a white 24-bit page, each
// with a quiet zone around it. The box is that of the first symbol.
Drawn DrawSymbols(const std::vector<std::pair<int, std::string>>& symbols, bool binary = false)
{
    struct Bitmap {
        int width, height;
        std::vector<uint8_t> rgb;
    };
    std::vector<Bitmap> bitmaps;
    int width = 0, height = 0;
    for (const auto& [symbology, data] : symbols) {
        std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
        symbol->symbology = symbology;
        symbol->show_hrt = 0;
        symbol->whitespace_width = 10;
        symbol->whitespace_height = 10;
        symbol->scale = 1.5f;
        if (binary)
            symbol->input_mode = DATA_MODE;
        const int encoded = ZBarcode_Encode_and_Buffer(
            symbol.get(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()), 0);
        EXPECT_LT(encoded, ZINT_ERROR) << symbol->errtxt;
        const size_t bytes = static_cast<size_t>(symbol->bitmap_width) * symbol->bitmap_height * 3;
        bitmaps.push_back({symbol->bitmap_width, symbol->bitmap_height,
                           std::vector<uint8_t>(symbol->bitmap, symbol->bitmap + bytes)});
        width = std::max(width, symbol->bitmap_width);
        height += symbol->bitmap_height;
    }
    Drawn drawn;
    drawn.image = imagekit::Image::create(width, height, 24).value();
    drawn.image.setResolution(300, 300);
    for (int y = 0; y < height; ++y)
        std::fill(drawn.image.row(y).begin(), drawn.image.row(y).end(), uint8_t{255});
    int top = 0;
    for (const Bitmap& bitmap : bitmaps) {
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x) {
                const uint8_t* rgb = &bitmap.rgb[(static_cast<size_t>(y) * bitmap.width + x) * 3];
                uint8_t* bgr = &drawn.image.row(top + y)[3 * x];
                bgr[0] = rgb[2];
                bgr[1] = rgb[1];
                bgr[2] = rgb[0];
            }
        if (top == 0)
            FindDark(drawn, 0, 0, bitmap.width, bitmap.height);
        top += bitmap.height;
    }
    return drawn;
}

std::string SaveBmp(const ScratchDir& dir, const std::string& name, const Drawn& drawn)
{
    const std::string path = dir.file(name);
    EXPECT_TRUE(imagekit::saveImage(path, drawn.image, imagekit::format::Bmp).ok());
    return path;
}

tagBarField Field(const char* name, const char* imagePath)
{
    tagBarField field{};
    std::strncpy(field.name, name, sizeof field.name - 1);
    field.imagePath = imagePath;
    return field;
}

tagBarResult Untouched()
{
    tagBarResult result;
    std::memset(&result, 'Z', sizeof result);
    return result;
}

bool IsUntouched(const tagBarResult& result)
{
    const tagBarResult marks = Untouched();
    return std::memcmp(&result, &marks, sizeof result) == 0;
}

// The library started on a folder.
class Started {
public:
    explicit Started(const char* folder)
    {
        BarSetLibraryFolder(folder);
        BarSetErrorCode(0);
        result = BAR_Init();
    }
    ~Started()
    {
        BAR_RegisterSkarboTree(nullptr, nullptr);
        BAR_Done();
        BarSetLibraryFolder(nullptr);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    int result;
};

// ---- libQuillan.so ------------------------------------------------------

TEST(RecogOutside, ACode128PageReadsThroughTheOutsideRecognizer)
{
    ScratchDir dir;
    const Drawn drawn = DrawSymbols({{BARCODE_CODE128, "Abc123"}});
    const std::string page = SaveBmp(dir, "page.bmp", drawn);
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    ASSERT_TRUE(BarOutsideLoaded());

    tagBarField field = Field("code128", page.c_str());
    tagBarResult result = Untouched();
    ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1);
    EXPECT_STREQ(result.text, "Abc123");
    // zxing-cpp places a linear symbol from its first bar to its last, on
    // the lines it scanned.
    EXPECT_NEAR(result.rect.left, drawn.left, 2);
    EXPECT_NEAR(result.rect.right, drawn.right, 2);
    EXPECT_GE(result.rect.top, drawn.top);
    EXPECT_LE(result.rect.bottom, drawn.bottom);
    EXPECT_LE(result.rect.top, result.rect.bottom);

    auto list = std::make_unique<tagBarResultList>();
    field.code = BAR_CODE128;
    ASSERT_EQ(BarOutsideRead(field, list.get()), 0);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->entries[0].code, BAR_CODE128);
    EXPECT_EQ(list->entries[0].pieceCount, 1);
    EXPECT_EQ(list->entries[0].pieceBytes[0], 0);
}

TEST(RecogOutside, TheFieldsSymbologyChoosesWhatIsRead)
{
    ScratchDir dir;
    const std::string page = SaveBmp(dir, "page.bmp",
                                     DrawSymbols({{BARCODE_CODE128, "C128|two"},
                                                  {BARCODE_EANX, "4006381333931"},
                                                  {BARCODE_CODE39, "CODE39"},
                                                  {BARCODE_CODABAR, "A123456B"}}));
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, std::string>> read; // code and piece 1 of each symbol, any order
    };
    const Case cases[] = {
        {"CODE128", {{4, "C128"}}},
        {"EAN", {{2, "4006381333931"}}},
        {"CODE39", {{3, "CODE39"}}},
        {"CODABAR", {{1, "A123456B"}}},
        {"ANYTHING", {{1, "A123456B"}, {2, "4006381333931"}, {3, "CODE39"}, {4, "C128"}}},
        {"IND2OF5", {}},
        {"I2OF5", {}},
        {"PDF417", {}},
        {"AZTEC", {}},
    };
    for (const Case& c : cases) {
        tagBarField field = Field(c.name, page.c_str());
        tagBarResult result = Untouched();
        ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1) << c.name;
        auto list = std::make_unique<tagBarResultList>();
        ASSERT_EQ(BarOutsideRead(field, list.get()), 0) << c.name;
        std::vector<std::pair<int32_t, std::string>> read;
        for (int i = 0; i < list->count; ++i)
            read.emplace_back(list->entries[i].code, list->entries[i].pieces[0]);
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, c.read) << c.name;
        if (c.read.empty()) {
            EXPECT_TRUE(IsUntouched(result)) << c.name;
        }
    }
    // A text with '|' comes in pieces; the caller gets the first.
    tagBarField field = Field("CODE128", page.c_str());
    auto list = std::make_unique<tagBarResultList>();
    field.code = BAR_CODE128;
    ASSERT_EQ(BarOutsideRead(field, list.get()), 0);
    ASSERT_EQ(list->entries[0].pieceCount, 2);
    EXPECT_STREQ(list->entries[0].pieces[1], "two");
}

TEST(RecogOutside, ABinaryPdf417IsOnePieceWithItsByteCount)
{
    std::string payload;
    for (int i = 1; i <= 256; ++i)
        payload += static_cast<char>(i & 0xFF); // every byte value, the zero last
    ScratchDir dir;
    const std::string page = SaveBmp(dir, "pdf.bmp", DrawSymbols({{BARCODE_PDF417, payload}}, true));
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);

    tagBarField field = Field("PDF417", page.c_str());
    tagBarResult result = Untouched();
    ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1);
    EXPECT_EQ(std::string(result.text), payload.substr(0, 255)); // to its first zero byte

    auto list = std::make_unique<tagBarResultList>();
    ASSERT_EQ(BarOutsideRead(field, list.get()), 0);
    ASSERT_EQ(list->count, 1);
    const tagBarResultEntry& entry = list->entries[0];
    EXPECT_EQ(entry.code, BAR_PDF417);
    ASSERT_EQ(entry.pieceCount, 1);
    ASSERT_EQ(entry.pieceBytes[0], 256);
    EXPECT_EQ(std::string(entry.pieces[0], 256), payload);
}

TEST(RecogOutside, AnImageThatCannotBeReadFailsTheField)
{
    ScratchDir dir;
    WriteText(dir.file("junk.bmp"), "BM not a bitmap");
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    struct Case {
        const char* path;
        int16_t error;
    };
    const std::string junk = dir.file("junk.bmp");
    const std::string missing = dir.file("missing.bmp");
    for (const Case& c : {Case{junk.c_str(), -2}, Case{missing.c_str(), -2}, Case{nullptr, -1}}) {
        tagBarField field = Field("CODE128", c.path);
        tagBarResult result = Untouched();
        EXPECT_EQ(BAR_RecogField(nullptr, &field, &result), 0) << (c.path ? c.path : "null");
        EXPECT_EQ(BAR_GetErrorCode(), c.error);
    }
}

TEST(RecogOutside, TheOutsideRecognizerJoinsTheDebugTree)
{
    ScratchDir dir;
    const std::string page = SaveBmp(dir, "page.bmp", DrawSymbols({{BARCODE_CODE128, "Tree"}}));
    const Started started(QUILLAN_FOLDER);
    ASSERT_EQ(started.result, 1);
    SkarboTreeNode parent{};
    SkarboServices services = RecordingServices();
    BAR_RegisterSkarboTree(&parent, &services);
    SkarboTreeNode* root = parent.firstChild;
    ASSERT_NE(root, nullptr);
    SkarboTreeNode* quillan = root->next;
    ASSERT_NE(quillan, nullptr);
    EXPECT_STREQ(quillan->title, "Quillan");
    EXPECT_EQ(quillan->parent, &parent);

    Recording() = Recorded{};
    quillan->state = 1;
    tagBarField field = Field("CODE128", page.c_str());
    tagBarResult result = Untouched();
    ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1);
    EXPECT_EQ(Recording().calls, (std::vector<std::string>{"active Quillan", "log Quillan: 1 symbol(s) of code 4\n"}));
    BAR_RegisterSkarboTree(nullptr, nullptr);
}

// ---- Fakes that fail -----------------------------------------------------

std::string FakePath(const char* folder) { return std::string(folder) + "/libQuillan.so"; }

bool Loaded(const char* folder)
{
    void* self = dlopen(FakePath(folder).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (self)
        dlclose(self);
    return self != nullptr;
}

// What the loaded fake has been asked; a copy, so no handle is kept.
FakeQuillanState StateOf(const char* folder)
{
    void* self = dlopen(FakePath(folder).c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(self, nullptr);
    if (!self)
        return {};
    auto stateOf = reinterpret_cast<FakeQuillanStateOfFn>(dlsym(self, "FakeQuillanStateOf"));
    const FakeQuillanState state = *stateOf();
    dlclose(self);
    return state;
}

TEST(RecogOutside, ARecognizerWithoutAllNineEntriesIsRefusedAndUnloaded)
{
    const Started started(FAKE_QUILLAN_NO_ENTRY_FOLDER);
    EXPECT_EQ(started.result, 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_ENTRY);
    EXPECT_FALSE(BarOutsideLoaded());
    EXPECT_FALSE(Loaded(FAKE_QUILLAN_NO_ENTRY_FOLDER));
}

TEST(RecogOutside, ARecognizerThatFailsToStartIsUnloadedAndStaysRefused)
{
    const Started started(FAKE_QUILLAN_INIT_FAILS_FOLDER);
    EXPECT_EQ(started.result, 0);
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_START);
    EXPECT_FALSE(Loaded(FAKE_QUILLAN_INIT_FAILS_FOLDER));
    EXPECT_EQ(BAR_Init(), 0); // tried afresh, not taken as started
    EXPECT_EQ(BAR_GetErrorCode(), BAR_ERR_START);
    EXPECT_FALSE(BarOutsideLoaded());
}

TEST(RecogOutside, TheOutsideRoadStepByStep)
{
    {
        const Started started(FAKE_QUILLAN_FULL_FOLDER);
        ASSERT_EQ(started.result, 1);
        EXPECT_EQ(BAR_Init(), 1); // already loaded: not started twice
        EXPECT_EQ(StateOf(FAKE_QUILLAN_FULL_FOLDER).inits, 1);

        tagBarField field = Field("Code39", "c:\\scans\\page.tif");
        tagBarResult result = Untouched();
        ASSERT_EQ(BAR_RecogField(nullptr, &field, &result), 1);
        EXPECT_STREQ(result.text, "Fake");
        EXPECT_EQ(result.rect.left, 11);
        EXPECT_EQ(result.rect.bottom, 44);
        FakeQuillanState state = StateOf(FAKE_QUILLAN_FULL_FOLDER);
        EXPECT_STREQ(state.path, "c:\\scans\\page.tif");
        EXPECT_EQ(state.openFlags, 0);
        EXPECT_TRUE(state.readWhileOpen);
        EXPECT_EQ(state.closes, 1);
        const int32_t code = state.parm.code, options = state.parm.options, limit = state.parm.limit;
        EXPECT_EQ(code, BAR_CODE39);
        EXPECT_EQ(options, 2);
        EXPECT_EQ(limit, INT_MAX);
        EXPECT_EQ(std::count(state.parm.zero, state.parm.zero + sizeof state.parm.zero, 0),
                  static_cast<long>(sizeof state.parm.zero));

        // The recognizer's failures are the field's, with their values.
        tagBarField opening = Field("Code39", "open-fails");
        result = Untouched();
        EXPECT_EQ(BAR_RecogField(nullptr, &opening, &result), 0);
        EXPECT_EQ(BAR_GetErrorCode(), -21);
        EXPECT_EQ(StateOf(FAKE_QUILLAN_FULL_FOLDER).closes, 1); // nothing was opened
        tagBarField reading = Field("Code39", "read-fails");
        EXPECT_EQ(BAR_RecogField(nullptr, &reading, &result), 0);
        EXPECT_EQ(BAR_GetErrorCode(), -22);
        EXPECT_EQ(StateOf(FAKE_QUILLAN_FULL_FOLDER).closes, 2); // closed after the failed read
        EXPECT_TRUE(IsUntouched(result));

        SkarboTreeNode parent{};
        SkarboServices services = RecordingServices();
        BAR_RegisterSkarboTree(&parent, &services);
        state = StateOf(FAKE_QUILLAN_FULL_FOLDER);
        EXPECT_EQ(state.treeParent, &parent);
        EXPECT_EQ(state.treeServices, &services);
        BAR_RegisterSkarboTree(nullptr, nullptr);
    }
    // BAR_Done ended and unloaded it.
    EXPECT_FALSE(Loaded(FAKE_QUILLAN_FULL_FOLDER));
    EXPECT_FALSE(BarOutsideLoaded());
}

} // namespace
