// Printed pages recorded in the pack, read back through the pack calls.

#include "barcode_text.h"
#include "print_ex_fixture.h"

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <engine_testing/scoped_env.h>
#include <zandor/zandor.h>

#include <array>
#include <cstring>
#include <map>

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

// The caption page type `type` names: the text whose handle its
// description holds at 288, "<none>" when it names none.
std::string CaptionOf(ZandorPack* pack, uint32_t type)
{
    std::array<char, 1024> descr{};
    if (!ZandorGetPageTypeDescr(pack, type, descr.data()))
        return "<no type>";
    uint32_t handle;
    std::memcpy(&handle, descr.data() + 288, sizeof handle);
    uint32_t length = 0;
    const char* text = handle == 0 ? nullptr : ZandorTextGet(pack, handle, &length);
    return text ? std::string(text, length) : "<none>";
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
    EXPECT_EQ(CaptionOf(pack, 1), "Application");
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

// Two forms printed into the pack give two page types, each naming its
// form's caption; a merge of the pack into another carries every caption.
TEST_F(PrintFormExPack, EveryPageTypesCaptionSurvivesAMergeOfThePack)
{
    using namespace common::literals;
    const std::string caption("Заявление о выдаче паспорта (ZP21), оборотная сторона"_cp1251.view());
    KorvatHandle form = KorvatNew();
    ASSERT_NE(form, 0u);
    tagKorvatInfo* info = KorvatGetInfo(form, nullptr);
    std::memcpy(info->pageId, "P21", 3);
    std::memcpy(info->form.id, "F9", 2);
    std::memcpy(info->caption, caption.data(), caption.size());
    AddTextAtom(form, "City", "Town", 1, {100, 100, 900, 160});
    const std::string path = dir_.file("second.korvat");
    ASSERT_EQ(KorvatSave(form, path.c_str()), 1);
    KorvatClose(&form);
    const int second = Sevrin_RegisterFormType(path.c_str());
    ASSERT_GE(second, 0);
    const char* names[] = {"Town", "IMAGE"};
    const char* texts[] = {"Kursk", "scan2.tif"};
    ASSERT_EQ(Sevrin_SetFormRecvs(second, names, 2, texts, 2), 1);
    SetValues({{"Name", "Smith"}, {"IMAGE", "scan1.tif"}});
    ASSERT_EQ(Call(0, kPrintAndRecord), 1);
    const int printed = Sevrin_PrintFormEx(dc_.get(), second, Params(0, kPrintAndRecord));
    Sevrin_UnRegisterFormType(second);
    ASSERT_EQ(printed, 1);

    const std::map<std::string, std::string> captions = {{"P12.F7", "Application"}, {"P21.F9", caption}};
    auto expectCaptions = [&](ZandorPack* pack) {
        ASSERT_EQ(ZandorGetPageTypesCount(pack), 2);
        for (uint32_t type = 1; type <= 2; ++type) {
            std::array<char, 1024> descr{};
            ASSERT_EQ(ZandorGetPageTypeDescr(pack, type, descr.data()), 1);
            ASSERT_EQ(captions.count(descr.data()), 1u) << descr.data();
            EXPECT_EQ(CaptionOf(pack, type), captions.at(descr.data())) << descr.data();
        }
    };
    const std::array<char, 1024> unused{};
    ZandorPack* printedPack = ZandorPackOpen(Pack().c_str(), unused.data());
    ASSERT_NE(printedPack, nullptr);
    expectCaptions(printedPack);
    const fs::path merged = fs::path(dir_.file("merged")) / "merged.zandor";
    fs::create_directories(merged.parent_path());
    ZandorPack* destination = ZandorPackCreate(merged.c_str(), 1);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(ZandorAppend(destination, printedPack, 0), 1);
    ZandorPackClose(printedPack);
    ZandorPackClose(destination);
    destination = ZandorPackOpen(merged.c_str(), unused.data());
    ASSERT_NE(destination, nullptr);
    expectCaptions(destination);
    EXPECT_EQ(ZandorGetPagesCount(destination, 0, 0), 2);
    ZandorPackClose(destination);
}

// A pack the converter wrote before it kept captions in the pack's texts,
// with the caption's bytes at 288 of the page type: printing adds pages to
// its type, and a merge carries the caption as a text.
TEST_F(PrintFormExPack, APackWithACaptionWrittenAsBytesTakesPagesAndMergesItsCaption)
{
    fs::create_directories(base_);
    ZandorPack* old = ZandorPackCreate(Pack().c_str(), 1);
    ASSERT_NE(old, nullptr);
    std::array<char, 1024> descr{};
    std::strcpy(descr.data(), "P12.F7");
    std::strcpy(descr.data() + 288, "Application");
    ASSERT_EQ(ZandorAddPageType(old, descr.data()), 1u);
    ZandorPackClose(old);
    for (const char* image : {"scan1.tif", "scan2.tif"}) {
        SetValues({{"Name", "Smith"}, {"IMAGE", image}});
        ASSERT_EQ(Call(0, kPrintAndRecord), 1);
    }
    const std::array<char, 1024> unused{};
    ZandorPack* printed = ZandorPackOpen(Pack().c_str(), unused.data());
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(ZandorGetPageTypesCount(printed), 1) << "the pages went to the type there";
    EXPECT_EQ(ZandorGetPagesCount(printed, 0, 0), 2);
    const fs::path merged = fs::path(dir_.file("merged")) / "merged.zandor";
    fs::create_directories(merged.parent_path());
    ZandorPack* destination = ZandorPackCreate(merged.c_str(), 1);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(ZandorAppend(destination, printed, 0), 1);
    ZandorPackClose(printed);
    EXPECT_EQ(CaptionOf(destination, 1), "Application");
    EXPECT_EQ(ValueOf(destination, 2, "Surname"), "Smith");
    ZandorPackClose(destination);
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
