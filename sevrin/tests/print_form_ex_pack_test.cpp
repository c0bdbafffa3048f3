// Printed pages recorded in the pack, read back through the pack calls.

#include "barcode_text.h"
#include "print_ex_fixture.h"

#include <baslo/baslo.h>
#include <engine_testing/scoped_env.h>
#include <zandor/zandor.h>

#include <array>

namespace {

namespace fs = std::filesystem;
using namespace sevrin_testing;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr int kPrintAndRecord = PRNEX_PRINT | PRNEX_PACK;

class PrintFormExPack : public PrintFormEx {
protected:
    fs::path RenameList() const { return drives_ / "c" / "temp" / "list_rename.bat"; }
    fs::path Pack() const { return base_ / "ideal.zandor"; }

    fs::path drives_ = dir_.file("drives");
    engine_testing::ScopedEnv driveRoot_{"BASLO_DRIVE_ROOT", drives_.string()};
};

// The pack's field named `name` (its description's first text), or 0.
uint32_t FieldNamed(ZandorPack* pack, const std::string& name)
{
    std::array<char, 256> descr{};
    for (uint32_t field = ZandorGetNextField(pack, 0, 0, 0); field != 0; field = ZandorGetNextField(pack, field, 0, 0))
        if (ZandorGetFieldDescr(pack, field, descr.data()) && name == descr.data())
            return field;
    return 0;
}

std::string ValueOf(ZandorPack* pack, uint32_t page, const std::string& field, int16_t* edges = nullptr)
{
    std::array<int16_t, 8> geometry{};
    const char* text = ZandorGetFieldValue(pack, page, FieldNamed(pack, field), geometry.data());
    if (edges)
        std::copy_n(geometry.begin(), 4, edges);
    return text ? text : "<none>";
}

int FramesOfPage(ZandorPack* pack, uint32_t page)
{
    const tagZandorFrameQuery query{2, 1, page, 0, 0};
    return ZandorGetFramesCount(pack, &query);
}

TEST_F(PrintFormExPack, TwoPrintsMakeOnePackWithTwoLinkedPagesAndTheirValues)
{
    std::vector<std::string> barcodes;
    for (const char* image : {"scan1.tif", "scan2.tif"}) {
        SetValues({{"IMAGE", image}});
        ASSERT_EQ(Call(0, kPrintAndRecord), 1);
        barcodes.emplace_back(sevrin::BarcodeText());
    }
    EXPECT_THAT(log_.lines("DrawText"), Contains(HasSubstr("\"Smith\""))) << "flags 0 still print the form";
    EXPECT_THAT(barcodes[0], HasSubstr("Smith|")) << "the barcode of the first print";
    EXPECT_THAT(barcodes[1], HasSubstr("scan2.tif|"));
    EXPECT_EQ(ReadFile(RenameList()), "ren doc_page_0001.tif scan1.tif\r\nren doc_page_0002.tif scan2.tif\r\n");

    const std::array<char, 1024> unused{};
    ZandorPack* pack = ZandorPackOpen(Pack().c_str(), unused.data());
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(ZandorGetPagesCount(pack, 0, 0), 2) << "the second print reused the pack";
    ASSERT_EQ(ZandorGetPageTypesCount(pack), 1);
    std::array<char, 1024> typeDescr{};
    ASSERT_EQ(ZandorGetPageTypeDescr(pack, 1, typeDescr.data()), 1);
    EXPECT_STREQ(typeDescr.data(), "P12.F7");
    EXPECT_STREQ(typeDescr.data() + 288, "Application");
    EXPECT_EQ(ZandorGetFieldsCount(pack, 0, 0), 3) << "the fields are added once";
    std::array<uint8_t, 256> fieldDescr{};
    ASSERT_EQ(ZandorGetFieldDescr(pack, FieldNamed(pack, "Bar"), fieldDescr.data()), 1);
    EXPECT_EQ(fieldDescr[18], FT_TEXT);
    EXPECT_EQ(fieldDescr[19], sevrin::kBarcodeSubtype);
    ASSERT_EQ(ZandorGetFieldDescr(pack, FieldNamed(pack, "Agree"), fieldDescr.data()), 1);
    EXPECT_EQ(fieldDescr[18], FT_MARK);
    EXPECT_STREQ(reinterpret_cast<const char*>(fieldDescr.data()) + 24, "Yes");

    uint32_t page = 0;
    for (int i = 0; i < 2; ++i) {
        page = ZandorGetNextPage(pack, page, 0, 0);
        SCOPED_TRACE(i);
        const uint32_t image = ZandorGetPageImage(pack, page);
        ASSERT_NE(image, 0u);
        EXPECT_STREQ(ZandorGetImageName(pack, image, 1), i == 0 ? "scan1.tif" : "scan2.tif");
        int16_t edges[4] = {};
        EXPECT_EQ(ValueOf(pack, page, "Surname", edges), "Smith");
        EXPECT_THAT(edges, ElementsAre(100, 100, 900, 160));
        EXPECT_EQ(ValueOf(pack, page, "Bar"), barcodes[static_cast<std::size_t>(i)]);
        EXPECT_NE(ValueOf(pack, page, "Agree"), "<none>") << "the checked mark";
        EXPECT_EQ(FramesOfPage(pack, page), 3) << "a frame for each value";
    }
    ZandorPackClose(pack);
}

TEST_F(PrintFormExPack, HostileOrEmptyImageNamesWriteNoRenameLine)
{
    std::vector<std::string> console;
    basloSetConsoleHandler(CollectLine, &console, BASLO_CONSOLE_HANDLER_ONLY);
    SetValues({{"IMAGE", "x.tif & del *.*"}});
    const int hostile = Call(0, kPrintAndRecord);
    SetValues({{"IMAGE", ""}});
    const int empty = Call(0, kPrintAndRecord);
    basloSetConsoleHandler(nullptr, nullptr, 0);
    EXPECT_EQ(hostile, 1);
    EXPECT_EQ(empty, 1);
    EXPECT_FALSE(fs::exists(RenameList()));
    EXPECT_THAT(console, Contains(HasSubstr("no plain file name")));
    EXPECT_THAT(console, Contains(HasSubstr("without an image")));

    const std::array<char, 1024> unused{};
    ZandorPack* pack = ZandorPackOpen(Pack().c_str(), unused.data());
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(ZandorGetPagesCount(pack, 0, 0), 2);
    const uint32_t second = ZandorGetNextPage(pack, ZandorGetNextPage(pack, 0, 0, 0), 0, 0);
    EXPECT_EQ(ZandorGetPageImage(pack, second), 0u) << "no image was named";
    EXPECT_EQ(ValueOf(pack, second, "Surname"), "Smith") << "the values are recorded all the same";
    ZandorPackClose(pack);
}

TEST_F(PrintFormExPack, APackThatCannotBeMadeOrOpenedIsReported)
{
    fs::create_directories(base_);
    std::ofstream(Pack()) << "not a pack";
    SetValues({{"IMAGE", "scan1.tif"}});
    EXPECT_EQ(Call(0, kPrintAndRecord), -20) << "the converter refuses a damaged pack";
    fs::remove(Pack());
    EXPECT_EQ(Call(0, kPrintAndRecord), 1);
    fs::remove(Pack());
    EXPECT_EQ(Call(0, kPrintAndRecord), -10) << "once a pack opened, it is not made again";
    EXPECT_EQ(Call(0, PRNEX_PRINT), 1) << "mode 1 never touches the pack";
}

} // namespace
