// TrueType fonts built from the Liberation faces that stand in for the forms'
// Windows faces, alone and on a page that the outside readers check.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fonts/font_program.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp1251_literal.h"
#include "engine_testing/font_folder.h"
#include "engine_testing/package_fonts.h"
#include "engine_testing/pdf_check.h"
#include "engine_testing/scratch_dir.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_indirect_objects.h"
#include "objects/pdf_strings.h"
#include "objects/pdf_ttf_font.h"
#include "test_document.h"

using namespace common::literals;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

using engine_testing::kLiberationFonts;
using engine_testing::packageFontBytes;

// Returns a zeroed record with only height, weight, italic, character set and face filled. Create
// writes into the record it is given, as the checks on lfHeight and lfWeight below show, so each
// font needs a record of its own.
LOGFONTA logFont(const char* face, BYTE charSet, LONG weight = 400, BYTE italic = 0)
{
    LOGFONTA font{};
    font.lfHeight = 11;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = charSet;
    // Copying at most LF_FACESIZE - 1 characters leaves the last byte of the zeroed array alone,
    // so the name stays terminated however long it is; a longer one is cut.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// A built font's objects as written, by number, cut at the positions the
// composite records.
struct BuiltFont {
    std::map<int, std::string> objects;
    int nextNumber = 0;

    // A number that was not written gives an empty text instead of an exception, so a HasSubstr
    // check on it fails readably. A Not(HasSubstr) check would pass on such an object, so pair it
    // with a check that the object exists. The text is static because the function returns a
    // reference.
    const std::string& at(int number) const
    {
        static const std::string none;
        const auto found = objects.find(number);
        return found == objects.end() ? none : found->second;
    }
};

// Creates the font under `number`, writes it to memory and cuts the bytes into its objects. The
// record is taken by value, so what Create changes in it does not reach the caller.
BuiltFont build(int number, LOGFONTA font, uint8_t embed)
{
    CPdfTtfFont composite(number);
    composite.Create("F1", &font, embed, 0);
    std::ostringstream out;
    composite.Write(out);
    const std::string bytes = out.str();
    const std::vector<int32_t>& offsets = composite.GetOffsets();
    BuiltFont built;
    built.nextNumber = composite.GetNextNumber();
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // An object ends where the next begins, and the last runs to the end of the bytes: offsets
        // 0, 900 and 1200 in 5000 bytes give 0-900, 900-1200 and 1200-5000. This relies on the
        // offsets being in ascending order.
        const std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : bytes.size();
        const std::string object = bytes.substr(offsets[i], end - offsets[i]);
        // The conversion stops at the first character that is no digit, so "11 0 obj" becomes key
        // 11. A piece that does not begin with a number makes std::stoi throw, which fails the
        // test.
        built.objects[std::stoi(object)] = object;
    }
    return built;
}

// The integers of the font dictionary's Widths array.
std::vector<int> widthsOf(const std::string& font)
{
    std::vector<int> widths;
    const auto at = font.find("/Widths [ ");
    if (at == std::string::npos)
        return widths;
    // The 10 skipped characters are "/Widths [ " itself. Reading stops at the first token that is
    // not an integer, so a fractional width would shorten the list and show up in the checks for
    // 256 entries.
    std::istringstream in(font.substr(at + 10, font.find(" ]", at) - at - 10));
    for (int width; in >> width;)
        widths.push_back(width);
    return widths;
}

// The width the Widths array gives `code`; -1 where it gives none.
int widthOf(const std::string& font, unsigned char code)
{
    // The code can serve as the index only because the dictionary is written with /FirstChar 0.
    const std::vector<int> widths = widthsOf(font);
    return code < widths.size() ? widths[code] : -1;
}

// Unpacks the stream of a written object. `size` is the room given to zlib: if the plain data
// needs more, uncompress fails and the result is empty, so callers pass the size of the font file
// they expect.
std::string inflate(const std::string& object, std::size_t size)
{
    const auto body = object.find("stream\r\n") + 8;
    std::string plain(size, '\0');
    uLongf plainSize = size;
    // The end marker is searched from the back because packed data may hold any bytes, even the
    // marker's own.
    const std::string packed = object.substr(body, object.rfind("\rendstream") - body);
    if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &plainSize,
                   reinterpret_cast<const Bytef*>(packed.data()), packed.size())
        != Z_OK)
        return {};
    // On success uncompress has stored the real length in plainSize, which may be less than the
    // room given.
    plain.resize(plainSize);
    return plain;
}

TEST(TtfFont, CyrillicTimesNewRomanIsEmbedded)
{
    LOGFONTA font = logFont("Times New Roman", 204);
    CPdfTtfFont composite(10);
    // Create is expected to return false here although four objects come out, so this result
    // cannot be read as "nothing was built".
    EXPECT_FALSE(composite.Create("F1", &font, 0, 0));
    // The height of 11 passed in has been overwritten. A negative lfHeight asks for the em height,
    // and an em of 1000 makes measured widths match the thousandths of text space that PDF widths
    // use.
    EXPECT_EQ(font.lfHeight, -1000);
    EXPECT_EQ(composite.GetObjectCount(), 4);

    const BuiltFont built = build(10, logFont("Times New Roman", 204), 0);
    // The numbers run on without gaps: font 10, descriptor 11, program 12, ToUnicode map 13, so 14
    // is the next free one.
    EXPECT_EQ(built.nextNumber, 14);
    const std::string& dictionary = built.at(10);
    EXPECT_THAT(dictionary, HasSubstr("/Type /Font \r/Subtype /TrueType \r/Name /F1 \r/BaseFont /TimesNewRomanCyr \r"
                                      "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding "));
    EXPECT_THAT(dictionary, HasSubstr("/FirstChar 0 \r/LastChar 255 \r/FontDescriptor 11 0 R \r"
                                      "/ToUnicode 13 0 R \r/Widths [ "));
    const std::vector<int> widths = widthsOf(dictionary);
    // An assertion that stops the test, since the lines after it index the vector without a range
    // check.
    ASSERT_EQ(widths.size(), 256u);
    EXPECT_EQ(widths[' '], 250);
    EXPECT_EQ(widths['A'], 722);
    // 0xC0 is the Cyrillic А in cp1251, as wide as the Latin A.
    EXPECT_EQ(widths[0xC0], 722);

    // In the PDF flags, 34 is 2 for serif plus 32 for nonsymbolic.
    EXPECT_EQ(built.at(11), "11 0 obj\r<< \r/Type /FontDescriptor \r/Ascent 891 \r/CapHeight 891 \r/Descent -216 \r"
                            "/FontName /F1 \r/ItalicAngle 0 \r/FontBBox [ -544 -303 1278 981 ] \r/Flags 34 \r"
                            "/StemV 150 \r/FontFile2 12 0 R \r>> \rendobj\r");

    const std::string file = packageFontBytes(kLiberationFonts, "LiberationSerif-Regular.ttf");
    const std::string& program = built.at(12);
    // The matches keep iterators into `program`, which refers to a string inside `built`; both
    // must live as long as `lengths` is read.
    std::smatch lengths;
    ASSERT_TRUE(std::regex_search(program, lengths, std::regex("^12 0 obj\r<< \r/Length1 (\\d+) \r"
                                                               "/Filter /FlateDecode \r/Length (\\d+) \r>> \r")));
    // /Length1 is the size of the unpacked font file, while /Length counts the packed bytes
    // between the stream markers.
    EXPECT_EQ(std::stoul(lengths[1]), file.size());
    const auto body = program.find("stream\r\n") + 8;
    EXPECT_EQ(std::stoul(lengths[2]), program.rfind("\rendstream") - body);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole font files.
    EXPECT_TRUE(inflate(program, file.size()) == file);

    EXPECT_THAT(built.at(13), HasSubstr("/CMapName /TimesNewRomanCyr def"));
}

TEST(TtfFont, NonCyrillicFontIsEmbeddedOnlyWhenAsked)
{
    // Character set 0 with embed 0 gives three objects: font 20, descriptor 21 and ToUnicode map
    // 22. With embed 1 below, the program takes 22 and pushes the map to 23, so the references in
    // the font and descriptor must move along.
    const BuiltFont plain = build(20, logFont("Arial", 0, 700, 1), 0);
    EXPECT_EQ(plain.nextNumber, 23);
    EXPECT_EQ(plain.objects.size(), 3u);
    EXPECT_THAT(plain.at(20), HasSubstr("/BaseFont /Arial,ItalicBold \r"));
    EXPECT_THAT(plain.at(20), HasSubstr("/ToUnicode 22 0 R \r"));
    EXPECT_THAT(plain.at(21), HasSubstr("/ItalicAngle -12 \r"));
    // 96 is 32 for nonsymbolic plus 64 for italic; bold has no part in this number.
    EXPECT_THAT(plain.at(21), HasSubstr("/Flags 96 \r"));
    EXPECT_THAT(plain.at(21), Not(HasSubstr("FontFile2")));
    EXPECT_THAT(plain.at(22), HasSubstr("/CMapName /Arial,ItalicBold def"));

    const BuiltFont embedded = build(20, logFont("Arial", 0, 700, 1), 1);
    EXPECT_EQ(embedded.nextNumber, 24);
    EXPECT_THAT(embedded.at(21), HasSubstr("/FontFile2 22 0 R \r"));
    EXPECT_THAT(embedded.at(20), HasSubstr("/ToUnicode 23 0 R \r"));
    // The file size, written as /Length1, ties the program to the bold italic face, so weight and
    // slant must both have reached the font lookup.
    EXPECT_THAT(embedded.at(22),
                HasSubstr(std::to_string(packageFontBytes(kLiberationFonts, "LiberationSans-BoldItalic.ttf").size())));
}

TEST(TtfFont, WeightZeroIsRegular)
{
    // A weight of 0 means "don't care" in a LOGFONT. Create has to turn it into 400 in the
    // caller's record, and no ",Bold" may appear in the font's name.
    LOGFONTA font = logFont("Courier New", 0, 0);
    CPdfTtfFont composite(1);
    composite.Create("F3", &font, 0, 0);
    EXPECT_EQ(font.lfWeight, 400);
    const BuiltFont built = build(1, logFont("Courier New", 0, 0), 0);
    EXPECT_THAT(built.at(1), HasSubstr("/BaseFont /CourierNew \r"));
    // 33 is 32 for nonsymbolic plus 1 for fixed pitch.
    EXPECT_THAT(built.at(2), HasSubstr("/Flags 33 \r"));  // fixed pitch
    EXPECT_EQ(widthOf(built.at(1), 'M'), 600);
}

TEST(TtfFont, FaceThatCannotBeATrueTypeProgramIsNotEmbedded)
{
    // Nimbus Roman has CFF outlines.
    const BuiltFont built = build(5, logFont("Nimbus Roman", 204), 1);
    // Numbers 5 to 7 are used and none goes to a program, although both the character set 204 and
    // the embed argument ask for one.
    EXPECT_EQ(built.nextNumber, 8);
    EXPECT_THAT(built.at(6), Not(HasSubstr("FontFile2")));
    EXPECT_THAT(built.at(5), HasSubstr("/ToUnicode 7 0 R \r"));
    EXPECT_EQ(widthsOf(built.at(5)).size(), 256u) << "still measured";
}

// A fontconfig configuration over one folder of fonts, with or without the
// system's rules (which map Arial and Times New Roman to Liberation).
class PrivateFonts : public engine_testing::FontFolder {
public:
    PrivateFonts(const engine_testing::ScratchDir& scratch, bool systemRules)
        : FontFolder(scratch.path()), systemRules_(systemRules)
    {
    }
    // The configuration is shared by the whole process. Without this reset later tests would look
    // for their fonts in this test's folder. Declare the object after its ScratchDir, so that it
    // is destroyed before the folder.
    ~PrivateFonts() { fonts::UseFontConfiguration(nullptr); }
    // The assertion leaves only this function, not the test that called it: a failure is recorded
    // and the test goes on.
    void use() const { ASSERT_TRUE(fonts::UseFontConfiguration(configuration(systemRules_).c_str())); }

private:
    bool systemRules_;
};

TEST(TtfFont, FaceThatDoesNotLoadFallsBackToTimesNewRoman)
{
    engine_testing::ScratchDir scratch;
    PrivateFonts fonts(scratch, true);
    const std::string serif = fonts.add("serif.ttf", packageFontBytes(kLiberationFonts, "LiberationSerif-Regular.ttf"));
    const std::string sans = fonts.add("sans.ttf", packageFontBytes(kLiberationFonts, "LiberationSans-Regular.ttf"));
    // The configuration is taken while sans.ttf is still a whole font. Emptying the file earlier
    // would test a face that is not found rather than one that is found but does not load.
    fonts.use();
    // fontconfig still knows the face; FreeType can no longer open it.
    std::filesystem::resize_file(sans, 0);

    const BuiltFont built = build(1, logFont("Arial", 204), 0);
    EXPECT_EQ(built.nextNumber, 5);
    // Only the glyphs are replaced: the base font name and the map's registry still say Arial,
    // while widths and program come from the serif file.
    EXPECT_THAT(built.at(1), HasSubstr("/BaseFont /ArialCyr \r"));
    EXPECT_EQ(widthOf(built.at(1), 'A'), 722) << "Liberation Serif's A, not Sans' 667";
    EXPECT_THAT(built.at(3), HasSubstr("/Length1 " + std::to_string(std::filesystem::file_size(serif)) + " \r"));
    EXPECT_THAT(built.at(4), HasSubstr("/Registry (Arial) "));
}

// Catalog 1, pages 2, page 3, content 4, fonts from 5 on; one line of text
// per entry of `lines`, each in the font given.
void buildTextPage(pelkan_testing::TestDocument& document, const std::vector<CPdfTtfFont*>& fonts,
                   const std::vector<std::pair<int, std::string>>& lines)
{
    auto* catalog = new CPdfObject(1, "", "Catalog");
    catalog->Add(CPdfName("Pages"), CPdfReference(2, 0, "R"));
    document.Add(catalog);
    auto* pages = new CPdfObject(2, "", "Pages");
    pages->Add(CPdfName("Kids"), "[ 3 0 R ]");
    pages->Add(CPdfName("Count"), CPdfInteger(1));
    document.Add(pages);
    auto* page = new CPdfObject(3, "", "Page");
    page->Add(CPdfName("Parent"), CPdfReference(2, 0, "R"));
    page->Add(CPdfName("MediaBox"), "[ 0 0 595 842 ]");
    std::string resources = "<< /Font << ";
    // Resource names follow the position in `fonts`, so the first must have been created as F1 and
    // the second as F2, and the numbers in `lines` count from 1. Fonts 5 and 9 give "/F1 5 0 R /F2
    // 9 0 R ".
    for (std::size_t i = 0; i < fonts.size(); ++i)
        resources += "/F" + std::to_string(i + 1) + " " + std::to_string(fonts[i]->GetNumber()) + " 0 R ";
    page->Add(CPdfName("Resources"), resources + ">> >>");
    page->Add(CPdfName("Contents"), CPdfReference(4, 0, "R"));
    document.Add(page);

    auto* content = new CPdfCompressedObject(4);
    *content << "BT 20 TL 50 780 Td\r";
    // T* moves down by the leading of 20 set above, so the lines stand at y = 780, 760, 740 and so
    // on.
    for (const auto& [font, text] : lines)
        *content << "/F" << std::to_string(font).c_str() << " 16 Tf " << CPdfSimpleString(text) << " Tj T*\r";
    *content << "ET";
    document.Add(content);
    // Adding one font adds its three or four objects, so the callers must give the fonts number
    // ranges that do not overlap.
    for (CPdfTtfFont* font : fonts)
        document.Add(font);
    document.SetRoot(1);
}

// pdffonts' line for a base font name: name, type, encoding, emb, sub, uni,
// object number and generation.
std::vector<std::string> pdffontsLine(const std::string& table, const std::string& name)
{
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        // Splitting at blanks gives eight fields only while name, type and encoding are one word
        // each; the object number and generation are the last two. The callers check for eight
        // before they index. An unknown name gives an empty vector.
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        if (!fields.empty() && fields[0] == name)
            return fields;
    }
    return {};
}

// The literal holds cp1251 bytes, the codes the text is drawn with, while the checks look for the
// same words in UTF-8, as the readers return them.
constexpr auto kGreeting = "Привет, мир! 123 № Ёлка"_cp1251;
// A line of single letters alone would come back without blanks: pdftotext
// tells words apart by the gaps within the line.
constexpr auto kOtherLetters = "Прочие: Ђ Ѓ ѓ € Љ Њ Ќ Ћ Џ ђ љ њ ќ ћ џ Ў ў Ј Ґ Є Ї І і ґ є ј Ѕ ѕ ї"_cp1251;

TEST(TtfFontPage, ReadersDrawAndExtractTheCyrillicText)
{
    engine_testing::ScratchDir scratch;
    const std::string path = scratch.file("cyrillic.pdf");
    {
        pelkan_testing::TestDocument document;
        auto* times = new CPdfTtfFont(5);
        LOGFONTA timesFont = logFont("Times New Roman", 204);
        times->Create("F1", &timesFont, 0, 0);
        // Times takes the numbers 5 to 8, so Arial starts at 9; a fixed number here would collide
        // as soon as a font wrote more objects.
        auto* arial = new CPdfTtfFont(times->GetNextNumber());
        LOGFONTA arialFont = logFont("Arial", 0, 700);
        arial->Create("F2", &arialFont, 0, 0);
        buildTextPage(document, {times, arial},
                      {{1, std::string(kGreeting.view())}, {1, std::string(kOtherLetters.view())},
                       {2, "Latin (plain) 0123"}});
        document.Save(path);
    }
    const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
    EXPECT_THAT(check.findings, IsEmpty());
    EXPECT_THAT(check.text, HasSubstr("Привет, мир! 123 № Ёлка"));
    EXPECT_THAT(check.text, HasSubstr("Прочие: Ђ Ѓ ѓ € Љ Њ Ќ Ћ Џ ђ љ њ ќ ћ џ Ў ў Ј Ґ Є Ї І і ґ є ј Ѕ ѕ ї"));
    EXPECT_THAT(check.text, HasSubstr("Latin (plain) 0123"));

    const std::vector<std::string> times = pdffontsLine(check.fonts, "TimesNewRomanCyr");
    ASSERT_EQ(times.size(), 8u) << check.fonts;
    EXPECT_EQ(times[1], "TrueType");
    EXPECT_EQ(times[3], "yes") << "emb";
    EXPECT_EQ(times[5], "yes") << "uni";
    // Arial is not embedded with character set 0, yet it must still carry a ToUnicode map.
    const std::vector<std::string> arial = pdffontsLine(check.fonts, "Arial,Bold");
    ASSERT_EQ(arial.size(), 8u) << check.fonts;
    EXPECT_EQ(arial[3], "no") << "emb";
    EXPECT_EQ(arial[5], "yes") << "uni";
}

TEST(TtfFontPage, FontWithoutAnyFaceStillMakesAValidDocument)
{
    engine_testing::ScratchDir scratch;
    PrivateFonts fonts(scratch, false);
    // No font was added and the system's rules are off, so the lookup finds no face at all.
    fonts.use();
    const std::string path = scratch.file("faceless.pdf");
    {
        pelkan_testing::TestDocument document;
        auto* font = new CPdfTtfFont(5);
        LOGFONTA logical = logFont("Times New Roman", 204);
        font->Create("F1", &logical, 0, 0);
        // Font, descriptor and ToUnicode map remain; there is no program to write.
        EXPECT_EQ(font->GetObjectCount(), 3);
        buildTextPage(document, {font}, {{1, std::string(kGreeting.view())}});
        document.Save(path);
    }
    // The destructor makes this call again when the test ends, so a second reset has to be
    // accepted.
    fonts::UseFontConfiguration(nullptr);
    const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
    EXPECT_THAT(check.findings, IsEmpty());
    // With no program in the file, the text can be read back through the codes and the map alone.
    EXPECT_THAT(check.text, HasSubstr("Привет"));
    const std::vector<std::string> times = pdffontsLine(check.fonts, "TimesNewRomanCyr");
    ASSERT_EQ(times.size(), 8u) << check.fonts;
    EXPECT_EQ(times[3], "no") << check.fonts;
}

TEST(TtfFontPage, SecondDocumentReusesTheCompressedProgram)
{
    // Builds the same document from nothing on each call, so that only what the font service keeps
    // can carry over from one call to the next.
    auto documentBytes = [] {
        pelkan_testing::TestDocument document;
        auto* font = new CPdfTtfFont(5);
        LOGFONTA logical = logFont("Times New Roman", 204);
        font->Create("F1", &logical, 0, 0);
        buildTextPage(document, {font}, {{1, std::string(kGreeting.view())}});
        return document.Bytes();
    };
    const std::string first = documentBytes();
    // The counters are read after the first document because they belong to the process and
    // earlier tests have moved them. The first call makes sure the program is kept; the second may
    // then compress nothing, open no face and reuse exactly one program.
    const fonts::FontServiceCounters before = fonts::GetFontServiceCounters();
    const std::string second = documentBytes();
    const fonts::FontServiceCounters after = fonts::GetFontServiceCounters();
    EXPECT_EQ(after.programsCompressed, before.programsCompressed);
    EXPECT_EQ(after.programsReused, before.programsReused + 1);
    EXPECT_EQ(after.facesOpened, before.facesOpened);
    EXPECT_TRUE(first == second) << "the same bytes from the kept program";
}

} // namespace
