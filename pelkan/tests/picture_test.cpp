// Pictures as image XObjects: the placeholder, 1-bit rows, JPEG bodies,
// the temporary files behind them, and the JPEG header reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <korvat/atom_records.h>
#include <korvat/form_info.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_testing.h"
#include "engine_testing/scoped_env.h"
#include "engine_testing/scratch_dir.h"
#include "objects/pdf_box_picture.h"
#include "objects/pdf_dib_image.h"
#include "objects/pdf_jpeg_header.h"
#include "objects/pdf_page_transform.h"
#include "pdf_testing.h"
#include "picture_testing.h"

using ::testing::HasSubstr;
using ::testing::Not;
using pelkan_testing::bytesOf;
using pelkan_testing::Picture;
using pelkan_testing::Rgb;

namespace {

// The system temp folder for one test: a scratch folder, so that what the
// pictures leave behind can be counted.
class TempFolder {
public:
    // Has to be a named object made before the picture: the picture settles its temporary path
    // while it is built, and the setting lasts as long as this object.
    explicit TempFolder(const std::string& folder) : tmpdir_("TMPDIR", folder) {}

private:
    engine_testing::ScopedEnv tmpdir_;
};

// Gives bare names, of this folder alone and in no fixed order, so callers compare a count or a
// list of at most one name.
std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A form at 300 dpi: a form pixel is 0.24 points.
const CPdfPageTransform& transform()
{
    // Built once and kept to the end of the program, so the address handed to Build stays valid.
    // 2480 x 3508 pixels times 72 / 300 give 595.2 x 841.92 points, an A4 page.
    static const CPdfPageTransform page = [] {
        tagKorvatInfo info{};
        info.xDpi = info.yDpi = 300;
        return CPdfPageTransform(info, tagRect32{0, 0, 2480, 3508});
    }();
    return page;
}

// A picture atom of `form` showing the file `name`.
tagKorvatPict pictureAtom(KorvatHandle form, const char* id, uint32_t token, const char* name = "C:\\pics\\a.bmp")
{
    // Starts zeroed, so the fields not set below are 0.
    tagKorvatPict atom{};
    // The name is stored in the form and the atom holds only what KorvatAddStr returned for it, so
    // the atom belongs with this one form.
    atom.fileName = static_cast<uint32_t>(KorvatAddStr(form, name, -1));
    atom.head.tp = FT_PICT;
    std::strncpy(atom.head.id, id, sizeof atom.head.id);
    // The placement expected below follows from these edges: left 100 * 0.24 = 24, width (199 -
    // 100) * 0.24 = 23.76, height (149 - 100) * 0.24 = 11.76. PDF counts from the bottom, so the
    // lower edge is 841.92 - 149 * 0.24 = 806.16.
    atom.head.rect = {100, 100, 199, 149};
    atom.imageToken = token;
    return atom;
}

// Cuts the body out of a written object, which must hold a stream. The start is the first marker,
// 8 bytes long; the end is searched from the back, because a JPEG body may hold any bytes, even
// those of the end marker.
std::string streamBody(const std::string& written)
{
    const std::size_t start = written.find("stream\r\n") + 8;
    const std::size_t end = written.rfind("\rendstream\r");
    return written.substr(start, end - start);
}

TEST(PictureObject, WithoutAnImageIsThePlaceholderFormAndItsLength)
{
    for (const bool emptyImage : {false, true}) {
        // An image that holds no picture has depth 0: the placeholder too.
        UDRAK* empty = UdrakNew();
        pelkan_testing::Forms forms;
        const KorvatHandle form = forms.create();
        CPdfImg picture(7);
        picture.Build(form, pictureAtom(form, "PIC", emptyImage ? UdrakGetImageToken(empty) : 0), &transform(),
                      "PIC");
        // The picture takes two numbers, 7 for the stream and 8 for the object with its length.
        EXPECT_EQ(picture.GetNextNumber(), 9);
        EXPECT_EQ(picture.GetImage()->GetTempPath(), std::string());
        std::ostringstream out;
        // One byte goes ahead of the picture so that its offsets are seen to count from the start
        // of the stream: object 7 begins at 1, not at 0.
        out << "%";
        picture.Write(out);
        // A red square and a blue triangle drawn inside the unit square of /BBox, which the
        // placement then scales to the picture's box. The text is 91 bytes long, the number
        // written in object 8.
        const std::string placeholder =
            "q 1 0 0 RG 0.03 w 0.1 0.3 0.5 0.5 re s 0 0 1 RG 0.4 0.1 m 0.9 0.2 l 0.5 0.5 l 0.4 0.1 l s Q";
        EXPECT_EQ(out.str(), "%7 0 obj\r<< \r/Type /XObject \r/Subtype /Form \r/BBox [ 0 0 1 1 ] \r"
                             "/Resources << /ProcSet [ /PDF ] >> \r/Length 8 0 R \r>> \rstream\r\n" +
                                 placeholder + "\rendstream\rendobj\r8 0 obj\r91\rendobj\r");
        EXPECT_EQ(picture.GetOffsets(), (std::vector<int32_t>{1, static_cast<int32_t>(out.str().find("8 0 obj"))}));
        // A 100 x 50 pixel box at (100, 100) from the top of an A4 page.
        EXPECT_EQ(std::string(picture.GetPlacement().GetBody()),
                  "\rq 0 w 0 G  24 806.16 23.76 11.76 re s Q\rq 23.76 0 0 11.76 24 806.16 cm /PIC Do Q\r");
        UdrakDelete(empty);
    }
}

TEST(PictureObject, OneBitRowsHaveZeroForBlackWhateverThePaletteOrder)
{
    engine_testing::ScratchDir scratch;
    const TempFolder temp(scratch.path().string());
    // Row 0 all black, row 1 black on even columns, row 2 black in column 9.
    auto black = [](int x, int y) { return y == 0 || (y == 1 && x % 2 == 0) || (y == 2 && x == 9); };
    // A set bit is white, and the six unused bits of each second byte are taken as 1. Row 0 is ten
    // zeros: 00, then 00 + 111111 = 3F. Row 1 alternates from black: 01010101 = 55, then 01 +
    // 111111 = 7F. Row 2 has only column 9 black: FF, then 10 + 111111 = BF.
    const std::string expected = {'\x00', '\x3F', '\x55', '\x7F', '\xFF', '\xBF'};
    const std::vector<Rgb> whiteFirst = {{255, 255, 255}, {0, 0, 0}};
    const std::vector<Rgb> blackFirst = {{0, 0, 0}, {255, 255, 255}};
    for (const bool white : {true, false}) {
        const std::string file = scratch.file(white ? "white-first.bmp" : "black-first.bmp");
        // Turns a colour into its palette index. With white first, a black pixel gets index 1 and
        // a white one 0; with black first it is the other way round. Both files thus show the same
        // picture with opposite bits.
        pelkan_testing::writeBmp(file, 10, 3, 1, white ? whiteFirst : blackFirst,
                                 [&](int x, int y) -> uint32_t { return black(x, y) == white ? 1 : 0; });
        const Picture image(file);
        ASSERT_NE(image.get(), nullptr);
        pelkan_testing::Forms forms;
        const KorvatHandle form = forms.create();
        CPdfImg picture(3);
        picture.Build(form, pictureAtom(form, "BW", image.token()), &transform(), "BW");
        ASSERT_EQ(picture.GetImage()->GetMode(), PdfImageMode::Rows);
        const std::string written = bytesOf(picture);
        EXPECT_THAT(written, HasSubstr("/Subtype /Image \r/Width 10 \r/Height 3 \r/ColorSpace /DeviceGray \r"
                                       "/BitsPerComponent 1 \r/Length 4 0 R \r"));
        // The rows go out as they are, without compression, which is why the body can be compared
        // bit by bit.
        EXPECT_THAT(written, Not(HasSubstr("/Filter")));
        std::string body = streamBody(written);
        // Ten pixels need 2 bytes, and three rows make 6: the rows are not filled up to 4 bytes as
        // they are in the BMP. The check also has to stop the test here, since the lines below
        // index up to body[5].
        ASSERT_EQ(body.size(), 6u);
        // Only the ten pixels of a row count; the rest of its last byte is padding.
        body[1] = static_cast<char>(body[1] | 0x3F);
        body[3] = static_cast<char>(body[3] | 0x3F);
        body[5] = static_cast<char>(body[5] | 0x3F);
        EXPECT_EQ(body, expected) << (white ? "white first" : "black first");
        EXPECT_EQ(picture.GetImage()->GetStreamLength(), 6);
        EXPECT_THAT(written, HasSubstr("4 0 obj\r6\rendobj\r"));
    }
}

TEST(PictureObject, JpegBodyIsTheTemporaryFileByteForByte)
{
    engine_testing::ScratchDir scratch;
    const TempFolder temp(scratch.path().string());
    const std::string file = scratch.file("colour.bmp");
    // A colour ramp that stays within a byte: red reaches 39 * 6 = 234 and blue 29 * 8 = 232.
    pelkan_testing::writeBmp(file, 40, 30, 24, {}, [](int x, int y) -> uint32_t { return (x * 6) << 16 | y * 8; });
    const Picture image(file);
    ASSERT_NE(image.get(), nullptr);
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.create();
    CPdfImg picture(3);
    // The name in the atom mixes both kinds of slash and differs from the path loaded. The pixels
    // come through the token; the name only serves to form the temporary file's name, with its
    // folders cut off at either slash.
    picture.Build(form, pictureAtom(form, "RGB", image.token(), "..\\pics/colour.bmp"), &transform(), "RGB");
    ASSERT_EQ(picture.GetImage()->GetMode(), PdfImageMode::Jpeg);
    const std::string temporary = picture.GetImage()->GetTempPath();
    EXPECT_THAT(temporary, ::testing::EndsWith("pdf_colour.bmp")) << "the picture's file name and extension";
    // Read while the picture is alive, since its temporary file goes away with it.
    const std::string jpeg = pelkan_testing::fileBytes(temporary);
    // Keeps the comparison below from passing on two empty strings.
    ASSERT_GT(jpeg.size(), 100u);
    const std::string written = bytesOf(picture);
    EXPECT_THAT(written, HasSubstr("/Width 40 \r/Height 30 \r/ColorSpace /DeviceRGB \r/BitsPerComponent 8 \r"
                                   "/Filter [ /DCTDecode ] \r/Length 4 0 R \r"));
    EXPECT_EQ(streamBody(written), jpeg);
    EXPECT_EQ(picture.GetImage()->GetStreamLength(), static_cast<int32_t>(jpeg.size()));
    EXPECT_THAT(written, HasSubstr("4 0 obj\r" + std::to_string(jpeg.size()) + "\rendobj\r"));
}

TEST(PictureObject, TemporaryFilesAreUniqueAndRemoved)
{
    engine_testing::ScratchDir scratch;
    const std::string file = scratch.file("logo.bmp");
    pelkan_testing::writeBmp(file, 8, 8, 24, {}, [](int, int) -> uint32_t { return 0x204080; });
    const Picture image(file);
    ASSERT_NE(image.get(), nullptr);
    // A folder of its own, so that logo.bmp, the source picture, does not count among the files
    // left behind. It has to exist before a picture is built, or the picture would turn into a
    // placeholder.
    const std::filesystem::path folder = scratch.path() / "tmp";
    std::filesystem::create_directory(folder);
    const TempFolder temp(folder.string());
    {
        // The same file name twice, as two forms' pictures from two folders.
        const CPPdfRect rect(0, 0, 10, 10);
        // The objects are numbered 3 and 5 because each also takes the number after its own for
        // its length.
        CPdfInlineImgObj first(3, rect, 8, CPdfName("A"), CPdfName("DeviceRGB"), PdfImageMode::Jpeg, image.get(),
                               "logo.bmp", 0);
        CPdfInlineImgObj second(5, rect, 8, CPdfName("B"), CPdfName("DeviceRGB"), PdfImageMode::Jpeg, image.get(),
                                "logo.bmp", 0);
        const std::string a = first.GetTempPath();
        const std::string b = second.GetTempPath();
        EXPECT_NE(a, b);
        EXPECT_EQ(std::filesystem::path(a).parent_path(), folder);
        EXPECT_THAT(a, ::testing::EndsWith("pdf_logo.bmp"));
        EXPECT_THAT(b, ::testing::EndsWith("pdf_logo.bmp"));
        // Both pictures are still alive here, so both files are there; the end of the block
        // destroys the pictures, and their destructors remove the files.
        EXPECT_EQ(filesIn(folder).size(), 2u);
    }
    EXPECT_THAT(filesIn(folder), ::testing::IsEmpty());
}

TEST(PictureObject, TwoProcessesWithEquallyNamedPicturesEachGetTheirOwnFile)
{
    engine_testing::ScratchDir scratch;
    const std::string file = scratch.file("logo.bmp");
    pelkan_testing::writeBmp(file, 8, 8, 24, {}, [](int, int) -> uint32_t { return 0x204080; });
    const Picture image(file);
    ASSERT_NE(image.get(), nullptr);
    const TempFolder temp(scratch.path().string());
    const CPPdfRect rect(0, 0, 10, 10);
    CPdfInlineImgObj mine(3, rect, 8, CPdfName("A"), CPdfName("DeviceRGB"), PdfImageMode::Jpeg, image.get(),
                          "logo.bmp", 0);
    // Kept from before the fork, to compare with the file after the other process has finished.
    const std::string before = pelkan_testing::fileBytes(mine.GetTempPath());
    ASSERT_FALSE(before.empty());

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The other conversion: its own picture of the same name, then gone.
        {
            // The inner block makes the destructor run, and with it the removal of the file,
            // before the child leaves. The exit call that follows runs no destructors, so the
            // child's copies of the parent's picture and scratch folder do not delete the parent's
            // files.
            CPdfInlineImgObj theirs(3, rect, 8, CPdfName("A"), CPdfName("DeviceRGB"), PdfImageMode::Jpeg, image.get(),
                                    "logo.bmp", 0);
            const std::string path = theirs.GetTempPath();
            (void)!::write(pipeEnds[1], path.data(), path.size());
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // Zeroed and read one byte short of its size, so the path is terminated although the child
    // sends no zero byte.
    char theirs[512] = {};
    // The parent has closed its own writing end first; otherwise a child that died without writing
    // would leave this read waiting forever.
    const ssize_t got = ::read(pipeEnds[0], theirs, sizeof theirs - 1);
    ::close(pipeEnds[0]);
    // The child must have ended before the checks below, as its file is only sure to be removed by
    // then.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(got, 0);
    EXPECT_NE(std::string(theirs), std::string(mine.GetTempPath()));
    EXPECT_THAT(std::string(theirs), ::testing::EndsWith("pdf_logo.bmp"));
    EXPECT_FALSE(std::filesystem::exists(theirs)) << "removed by the other process";
    EXPECT_EQ(pelkan_testing::fileBytes(mine.GetTempPath()), before) << "this one untouched";
}

TEST(PictureObject, APictureThatCannotBeWrittenBecomesThePlaceholder)
{
    engine_testing::ScratchDir scratch;
    const std::string file = scratch.file("logo.bmp");
    pelkan_testing::writeBmp(file, 8, 8, 24, {}, [](int, int) -> uint32_t { return 0x204080; });
    const Picture image(file);
    ASSERT_NE(image.get(), nullptr);
    const CPPdfRect rect(0, 0, 10, 10);
    struct Case {
        const char* what;
        std::string folder;
        std::string suffix;
    };
    const Case cases[] = {
        {"a temp folder that does not exist", scratch.file("missing"), "logo.bmp"},
        {"a path beyond the record", scratch.path().string(), std::string(250, 'n') + ".bmp"},
    };
    // JPEG mode is asked for in each case, but the temporary file cannot be made, so the object
    // changes its mode in the constructor and writes the 91 bytes of the placeholder.
    for (const Case& c : cases) {
        const TempFolder temp(c.folder);
        CPdfInlineImgObj object(3, rect, 8, CPdfName("A"), CPdfName("DeviceRGB"), PdfImageMode::Jpeg, image.get(),
                                c.suffix, 0);
        EXPECT_EQ(object.GetMode(), PdfImageMode::Placeholder) << c.what;
        const std::string written = bytesOf(object);
        EXPECT_THAT(written, HasSubstr("/Subtype /Form")) << c.what;
        EXPECT_EQ(object.GetStreamLength(), 91) << c.what;
    }
    // A failed attempt leaves nothing behind: neither a partial file nor the missing folder.
    EXPECT_EQ(filesIn(scratch.path()), std::vector<std::string>{"logo.bmp"});
}

TEST(PictureObject, OneBitFileGoneBeforeWritingGivesWhiteRowsOfTheDeclaredSize)
{
    engine_testing::ScratchDir scratch;
    const TempFolder temp(scratch.path().string());
    const std::string file = scratch.file("bw.bmp");
    // Every pixel is black, so white rows in the result cannot have come from the picture.
    pelkan_testing::writeBmp(file, 10, 3, 1, {{0, 0, 0}, {255, 255, 255}}, [](int, int) -> uint32_t { return 0; });
    const Picture image(file);
    const CPPdfRect rect(0, 0, 10, 10);
    CPdfInlineImgObj object(3, rect, 1, CPdfName("A"), CPdfName("DeviceGray"), PdfImageMode::Rows, image.get(),
                            "bw.bmp", 0);
    ASSERT_EQ(object.GetMode(), PdfImageMode::Rows);
    // The file is removed between building and writing. By then the size is settled, and the body
    // must still fill it: 2 bytes for each of 3 rows, all bits 1 for white.
    std::filesystem::remove(object.GetTempPath());
    const std::string body = streamBody(bytesOf(object));
    EXPECT_EQ(body, std::string(6, '\xFF'));
    EXPECT_EQ(object.GetStreamLength(), 6);
}

// A bitmap header with its palette right behind it, as SetDib reads it.
struct DibWithPalette {
    // The palette has to follow the 40 bytes of the header without a gap. Its members are single
    // bytes, which need no alignment, so none arises.
    BITMAPINFOHEADER header{};
    uint8_t palette[2][4] = {{0x10, 0x20, 0x30, 0}, {0xA0, 0xB0, 0xC0, 0}}; // blue, green, red
};

TEST(DibImage, GivesRedGreenBlueTopRowFirstAndRefusesOtherBitmaps)
{
    DibWithPalette dib;
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 2;
    dib.header.biHeight = 2;
    dib.header.biBitCount = 24;
    // Bottom row first: (1,2,3) (4,5,6) below, (7,8,9) (10,11,12) on top, as blue, green, red.
    const uint8_t rgbRows[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    CPdfImgObject colour(4);
    // Each source row is 6 bytes of pixels and 2 of padding, as bitmap rows are multiples of 4
    // bytes. The padding is dropped, the rows change places and each pixel is reversed: 7, 8, 9
    // from the top row comes out first, as 9, 8, 7.
    ASSERT_TRUE(colour.SetDib(&dib.header, rgbRows));
    EXPECT_EQ(std::string(colour.GetBody()), std::string({9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
    EXPECT_THAT(bytesOf(colour), HasSubstr("/Type /XObject \r/Subtype /Image \r/Width 2 \r/Height 2 \r"
                                           "/ColorSpace /DeviceRGB \r/BitsPerComponent 8 \r"));

    dib.header.biBitCount = 1;
    dib.header.biHeight = 1;
    dib.header.biClrUsed = 2;
    const uint8_t bitRow[4] = {0x40, 0, 0, 0}; // pixel 0 index 0, pixel 1 index 1
    CPdfImgObject indexed(4);
    ASSERT_TRUE(indexed.SetDib(&dib.header, bitRow));
    // Indexed pixels are expanded to three bytes through the palette: index 0, stored as 10 20 30,
    // gives 30 20 10, and index 1 gives C0 B0 A0.
    EXPECT_EQ(std::string(indexed.GetBody()), "\x30\x20\x10\xC0\xB0\xA0");

    struct Refused {
        const char* what;
        uint16_t bits;
        uint32_t compression;
    };
    for (const Refused& refused : {Refused{"16 bits", 16, 0}, Refused{"RLE", 8, 1}}) {
        dib.header.biBitCount = refused.bits;
        dib.header.biCompression = refused.compression;
        CPdfImgObject other(4);
        // Taken before the refused call, to show that a refusal leaves the object as it was.
        const std::string before = bytesOf(other);
        EXPECT_FALSE(other.SetDib(&dib.header, rgbRows)) << refused.what;
        EXPECT_EQ(bytesOf(other), before) << refused.what;
    }
}

// Takes int so that values such as 0xFF and letters can stand in one list; zero bytes are kept, as
// the string is built byte by byte.
std::string jpegBytes(std::initializer_list<int> bytes)
{
    std::string data;
    for (const int byte : bytes)
        data += static_cast<char>(byte);
    return data;
}

TEST(JpegHeader, ReadsTheFrameAndRefusesWhatIsNoFrame)
{
    // A segment's length counts its own two bytes: 0x10 = 16 is 2 + 14 bytes of data.
    const std::string jfif = jpegBytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1,
                                        0, 0});
    // The frame gives the height before the width: 0x0020 = 32 lines of 0x0010 = 16 pixels,
    // expected below as {16, 32, 8, 3}. Its length is 8 + 3 for each component, here 17.
    const std::string colourFrame =
        jpegBytes({0xFF, 0xC0, 0x00, 0x11, 8, 0x00, 0x20, 0x00, 0x10, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    const std::string greyProgressive = jpegBytes({0xFF, 0xC2, 0x00, 0x0B, 8, 0x00, 0x04, 0x00, 0x05, 1, 1, 0x11, 0});
    // C4 lies among the frame markers' numbers but brings Huffman tables, so a test of the range
    // alone would take it for a frame.
    const std::string huffman = jpegBytes({0xFF, 0xC4, 0x00, 0x04, 0x00, 0x00});
    const std::string scan = jpegBytes({0xFF, 0xDA, 0x00, 0x08, 1, 1, 0, 0, 0x3F, 0});
    struct Case {
        const char* what;
        std::string data;
        bool read;
        tagJpegHeader header;
    };
    // The refused frames fail on their numbers: a length of 11 suits one component, not the 3
    // declared, which need 17; a segment length of 1 cannot even cover its own two bytes. The cut
    // ones end early: 12 bytes of the JFIF start hold 8 of the 16 its segment claims.
    const Case cases[] = {
        {"baseline colour after JFIF", jfif + colourFrame, true, {16, 32, 8, 3}},
        {"progressive grey, fill bytes before the marker", jpegBytes({0xFF, 0xD8, 0xFF, 0xFF}) + greyProgressive,
         true, {5, 4, 8, 1}},
        {"Huffman tables are no frame", jfif + huffman + greyProgressive, true, {5, 4, 8, 1}},
        {"restart marker stands alone", jfif + jpegBytes({0xFF, 0xD0}) + colourFrame, true, {16, 32, 8, 3}},
        {"scan before any frame", jfif + scan + colourFrame, false, {}},
        {"end of image first", jfif + jpegBytes({0xFF, 0xD9}) + colourFrame, false, {}},
        {"no start of image", colourFrame, false, {}},
        {"cut inside a segment", jfif.substr(0, 12), false, {}},
        {"cut inside the frame", jfif + colourFrame.substr(0, 9), false, {}},
        {"segment length below 2", jpegBytes({0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01}) + colourFrame, false, {}},
        {"frame length not of its components", jpegBytes({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 8, 0, 1, 0, 1, 3}),
         false, {}},
        {"zero width", jpegBytes({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 8, 0, 1, 0, 0, 1, 1, 0x11, 0}), false, {}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.data);
        tagJpegHeader header;
        ASSERT_EQ(ReadJpegHeader(in, header), c.read) << c.what;
        // After a refusal the header's fields are not looked at, so nothing is promised about
        // them.
        if (!c.read)
            continue;
        EXPECT_EQ(header.width, c.header.width) << c.what;
        EXPECT_EQ(header.height, c.header.height) << c.what;
        EXPECT_EQ(header.precision, c.header.precision) << c.what;
        EXPECT_EQ(header.components, c.header.components) << c.what;
    }
    // The component count read from the frame picks the PDF colour space; PDF has no device colour
    // space of 2 components, so that count gets no name.
    EXPECT_STREQ(JpegColorSpace(1), "DeviceGray");
    EXPECT_STREQ(JpegColorSpace(3), "DeviceRGB");
    EXPECT_STREQ(JpegColorSpace(4), "DeviceCMYK");
    EXPECT_STREQ(JpegColorSpace(2), "");
}

} // namespace
