// The font services measured on the Liberation faces that stand in for the
// forms' Windows faces. Figures are FreeType's unscaled values of fonts-
// liberation2 2.1.5 (Liberation Serif: 2048 units per em, usWinAscent 1825,
// usWinDescent 443, head box -1114 -621 2618 2010, xAvgCharWidth 1124) in
// thousandths of the em.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine_testing/font_folder.h"
#include "engine_testing/package_fonts.h"
#include "engine_testing/scoped_locale.h"
#include "engine_testing/scratch_dir.h"
#include "face_metrics.h"
#include "fonts/font_program.h"
#include "fonts/font_services.h"

namespace {

using namespace fonts;

using engine_testing::kLiberationFonts;
using engine_testing::packageFontBytes;

const std::string kSerifFile = "LiberationSerif-Regular.ttf";

// The default height of -1000 sets the em to 1000 units, so measured widths read directly as
// thousandths of the em. The struct starts zeroed and strncpy stops one short, so a long face name
// still ends in a zero.
LOGFONTA logFont(const char* face, LONG height = -1000, LONG weight = 400, BYTE italic = 0, BYTE charSet = 204)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = charSet;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// A display context with one font selected, put back and freed at the end.
class Selected {
public:
    explicit Selected(const LOGFONTA& font)
        : dc_(CreateDCA("DISPLAY", nullptr, nullptr, nullptr)), font_(CreateFontIndirectA(&font))
    {
        // previous_ is set only when context and font both exist and the selection worked, which
        // is why ok() needs to look at nothing else.
        if (dc_ && font_)
            previous_ = SelectObject(dc_, font_);
    }
    ~Selected()
    {
        // The old font goes back first because DeleteObject refuses a font that is still selected.
        // When construction failed, the handles may be null, and both delete calls answer FALSE to
        // that.
        if (previous_)
            SelectObject(dc_, previous_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    // A copy would select out and delete the same handles a second time.
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

    bool ok() const { return previous_ != nullptr; }
    HDC dc() const { return dc_; }

    OUTLINETEXTMETRICA outline() const
    {
        OUTLINETEXTMETRICA otm{};
        // The first call passes no record and learns the size; the second passes that size back
        // and must return it again.
        const UINT size = GetOutlineTextMetricsA(dc_, 0, nullptr);
        EXPECT_EQ(size, sizeof otm);
        EXPECT_EQ(GetOutlineTextMetricsA(dc_, size, &otm), size);
        return otm;
    }
    std::vector<INT> widths() const
    {
        // Filled with -1, so a code whose width was not written stands out from a real width of
        // zero.
        std::vector<INT> all(256, -1);
        EXPECT_TRUE(GetCharWidthA(dc_, 0, 255, all.data()));
        return all;
    }

private:
    // Declared before font_, so the constructor makes the context first.
    HDC dc_;
    HFONT font_;
    HFONT previous_ = nullptr;
};

struct EnumeratedFace {
    std::string family;
    std::string style;
    DWORD flags = 0;
    DWORD type = 0;
    LOGFONTA logFont{};
    NEWTEXTMETRICA metrics{};
};

// Collects what the enumeration reports, in its order. With firstOnly the callback answers 0 after
// one face, which ends the walk.
std::vector<EnumeratedFace> enumerate(const LOGFONTA& font, bool firstOnly = false)
{
    // The callback is handed over as a plain function pointer, so its lambda cannot capture. The
    // address of this struct travels through the caller value instead and is cast back inside.
    struct Walk {
        std::vector<EnumeratedFace> faces;
        bool firstOnly;
    } walk{{}, firstOnly};
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EnumFontFamiliesExA(
        dc, &font,
        [](const ENUMLOGFONTEXA* face, const NEWTEXTMETRICA* metrics, DWORD type, intptr_t value) {
            auto* seen = reinterpret_cast<Walk*>(value);
            seen->faces.push_back(
                {face->elfLogFont.lfFaceName, face->elfStyle, metrics->ntmFlags, type, face->elfLogFont, *metrics});
            return seen->firstOnly ? 0 : 1;
        },
        reinterpret_cast<intptr_t>(&walk), 0);
    DeleteDC(dc);
    return walk.faces;
}

std::string fileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fontconfig configuration that knows only the fonts of one folder, for the
// length of a test.
class PrivateFonts : public engine_testing::FontFolder {
public:
    explicit PrivateFonts(const engine_testing::ScratchDir& scratch) : FontFolder(scratch.path()) {}
    // The tests declare their ScratchDir before this object, so the configuration is switched away
    // from the folder before the ScratchDir is destroyed.
    ~PrivateFonts() { UseFontConfiguration(nullptr); }
    // Call after the files are in place: fontconfig scans the folder now.
    void use() const { ASSERT_TRUE(UseFontConfiguration(configuration().c_str())); }
};

std::string be16(uint16_t value)
{
    // The braces build a string of exactly two characters, so zero bytes are kept: 3 becomes 00
    // 03.
    return {char(value >> 8), char(value)};
}

std::string be32(uint32_t value)
{
    return be16(value >> 16) + be16(value & 0xFFFF);
}

uint16_t be16At(const std::string& bytes, std::size_t at)
{
    // The casts to unsigned char matter where char is signed: a low byte such as 0xC0 would
    // otherwise extend its sign over the high byte.
    return static_cast<uint16_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                 static_cast<unsigned char>(bytes[at + 1]));
}

uint32_t be32At(const std::string& bytes, std::size_t at)
{
    return (uint32_t(be16At(bytes, at)) << 16) | be16At(bytes, at + 2);
}

int sfntTables(const std::string& font)
{
    // The table count of an sfnt header is the 16-bit number at byte 4. The font must hold at
    // least its header, as no length is checked here.
    return be16At(font, 4);
}

// Where an sfnt font's table starts; 0 where it has none.
uint32_t tableOffset(const std::string& font, const char* tag)
{
    // Table records of 16 bytes follow the 12-byte header, each with its tag first and its offset
    // 8 bytes in. For the third record, i = 2, the tag is at byte 44 and the offset at 52.
    for (int i = 0; i < sfntTables(font); ++i)
        if (font.compare(12 + 16 * i, 4, tag) == 0)
            return be32At(font, 12 + 16 * i + 8);
    return 0;
}

// The single font of an sfnt file wrapped as a one-font collection: a ttcf
// header of 16 bytes in front, every table offset moved past it.
std::string asCollection(const std::string& sfnt)
{
    std::string font = sfnt;
    for (int i = 0; i < sfntTables(font); ++i) {
        const std::size_t at = 12 + 16 * i + 8;
        // Offsets in a collection count from the start of the file, not of the font, so a table at
        // 300 has to be recorded at 316 once the header stands in front.
        font.replace(at, 4, be32(be32At(font, at) + 16));
    }
    // Tag, version, a font count of 1 and the offset of that font, 16: four fields of four bytes,
    // which make up the 16 added above.
    return "ttcf" + be32(0x00010000) + be32(1) + be32(16) + font;
}

// The font as another version of it: a revision in its head table, which
// fontconfig prefers the higher of, and an average width in its OS/2 table,
// which tells the versions apart once measured.
std::string asVersion(std::string font, uint16_t revision, uint16_t averageWidth)
{
    // The revision is a 16.16 fixed-point number 4 bytes into head, so 3 is written as 0x00030000.
    // Both replacements keep their length, so the offsets of the other tables stay right.
    font.replace(tableOffset(font, "head") + 4, 4, be32(uint32_t(revision) << 16));
    font.replace(tableOffset(font, "OS/2") + 2, 2, be16(averageWidth));
    return font;
}

TEST(FaceMatching, WindowsFacesResolveToTheirLiberationTwins)
{
    struct Case {
        const char* face;
        LONG weight;
        BYTE italic;
        BYTE charSet;
        const char* family;
        const char* style;
    };
    // The row with weight 0 checks that an unspecified weight leads to the regular style.
    const Case cases[] = {
        {"Times New Roman", 400, 0, 204, "Liberation Serif", "Regular"},
        {"Times New Roman", 700, 0, 204, "Liberation Serif", "Bold"},
        {"Arial", 700, 1, 0, "Liberation Sans", "Bold Italic"},
        {"Arial", 0, 0, 204, "Liberation Sans", "Regular"},
        {"Courier New", 400, 1, 204, "Liberation Mono", "Italic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight));
        const std::vector<EnumeratedFace> faces = enumerate(logFont(c.face, -1000, c.weight, c.italic, c.charSet));
        // Asserted, not merely expected, because faces[0] is read next and an empty list has no
        // such element.
        ASSERT_EQ(faces.size(), 4u) << "the family's four styles";
        EXPECT_EQ(faces[0].family, c.family);
        EXPECT_EQ(faces[0].style, c.style) << "the face that would be measured comes first";
        for (const EnumeratedFace& face : faces) {
            EXPECT_EQ(face.family, c.family);
            EXPECT_EQ(face.flags & NTM_TYPE1, 0u);
            EXPECT_EQ(face.type, TRUETYPE_FONTTYPE);
        }
    }
}

// A desktop has more than the package list: here a second version of the
// family, newer than the package's in two styles and older in the others,
// and the package's files once more.
TEST(FaceMatching, EachStyleIsListedOnceAsTheFaceAFontOfThatStyleMeasures)
{
    // otherRevision and otherWidth describe the second version of the style's file. The four
    // widths differ, so a measured width tells which style's altered file was used.
    struct Style {
        const char* file;
        const char* name;
        LONG weight;
        BYTE italic;
        uint16_t otherRevision;
        uint16_t otherWidth;
    };
    const Style styles[] = {
        {"Regular", "Regular", 400, 0, 3, 1201},
        {"Bold", "Bold", 700, 0, 3, 1202},
        {"Italic", "Italic", 400, 1, 1, 1203},
        {"BoldItalic", "Bold Italic", 700, 1, 1, 1204},
    };
    engine_testing::ScratchDir scratch;
    PrivateFonts fonts(scratch);
    std::map<std::string, UINT> widthOfNewest;
    for (const Style& style : styles) {
        const std::string bytes =
            packageFontBytes(kLiberationFonts, std::string("LiberationSerif-") + style.file + ".ttf");
        fonts.add(std::string("a-") + style.file + ".ttf", bytes);
        // By file name the altered version sits between two identical package files, so it comes
        // neither first nor last in its style.
        fonts.add(std::string("b-") + style.file + ".ttf", asVersion(bytes, style.otherRevision, style.otherWidth));
        fonts.add(std::string("c-") + style.file + ".ttf", bytes);
        const UINT packageWidth = be16At(bytes, tableOffset(bytes, "OS/2") + 2);
        // The package's revision is taken to lie between 1 and 3. Regular and Bold are altered to
        // 3 and must win with widths 1201 and 1202; the italics are altered to 1 and must lose to
        // the package's own width.
        widthOfNewest[style.name] = style.otherRevision > 2 ? style.otherWidth : packageWidth;
    }
    fonts.use();

    for (const Style& asked : styles) {
        SCOPED_TRACE(asked.name);
        const std::vector<EnumeratedFace> faces =
            enumerate(logFont("Liberation Serif", -1000, asked.weight, asked.italic));
        ASSERT_EQ(faces.size(), 4u) << "each style once";
        EXPECT_EQ(faces[0].style, asked.name) << "the face that would be measured comes first";
        std::set<std::string> listed;
        for (const EnumeratedFace& face : faces) {
            // insert reports false for a style already in the set, which is how a duplicate shows.
            EXPECT_TRUE(listed.insert(face.style).second) << face.style << " twice";
            // ntmAvgWidth is in font units, so it can be compared with the table's number without
            // scaling.
            EXPECT_EQ(face.metrics.ntmAvgWidth, widthOfNewest[face.style]) << face.style;
            // Goes the full circle: the LOGFONT that the enumeration reported, used to create a
            // font, must lead to the same face and so to the same scaled average width.
            Selected font(face.logFont);
            ASSERT_TRUE(font.ok());
            EXPECT_EQ(font.outline().otmTextMetrics.tmAveCharWidth, face.metrics.tmAveCharWidth)
                << face.style << ": a font of the style measures another face";
        }
    }
}

TEST(FaceMatching, EnumerationStopsWhenTheCallbackSaysSoAndNeedsAFaceName)
{
    // The same family lists four faces when the callback lets it, so a count of one shows that the
    // 0 was obeyed.
    EXPECT_EQ(enumerate(logFont("Times New Roman"), true).size(), 1u);
    EXPECT_TRUE(enumerate(logFont("")).empty());
}

// The flag has two causes, tried one at a time: outlines of the wrong kind in a plain font file,
// and outlines of the right kind in a file that is a collection.
TEST(FaceMatching, FacesFontFile2CannotCarryAreMarkedType1)
{
    // CFF outlines in an OpenType file.
    const std::vector<EnumeratedFace> cff = enumerate(logFont("Nimbus Roman", -1000, 400, 0, 0), true);
    ASSERT_EQ(cff.size(), 1u);
    EXPECT_EQ(cff[0].family, "Nimbus Roman");
    EXPECT_EQ(cff[0].flags & NTM_TYPE1, NTM_TYPE1);

    // TrueType outlines, but inside a collection.
    engine_testing::ScratchDir scratch;
    PrivateFonts fonts(scratch);
    // The wrapped font is the one that passes unflagged as a plain file, so the collection around
    // it is all that can set the flag here.
    fonts.add("serif.ttc", asCollection(packageFontBytes(kLiberationFonts, kSerifFile)));
    fonts.use();
    const std::vector<EnumeratedFace> collection = enumerate(logFont("Liberation Serif"), true);
    ASSERT_EQ(collection.size(), 1u);
    EXPECT_EQ(collection[0].flags & NTM_TYPE1, NTM_TYPE1);
    // It still measures like the face it holds.
    Selected font(logFont("Liberation Serif"));
    ASSERT_TRUE(font.ok());
    EXPECT_EQ(font.widths()['A'], 722);
}

TEST(Metrics, TimesNewRomanAtEmThousand)
{
    Selected font(logFont("Times New Roman"));
    ASSERT_TRUE(font.ok());
    const OUTLINETEXTMETRICA otm = font.outline();
    const TEXTMETRICA& tm = otm.otmTextMetrics;
    // 1825 x 1000 / 2048 = 891.1, and for the descent 443 x 1000 / 2048 = 216.3; both round to the
    // nearest whole unit.
    EXPECT_EQ(tm.tmAscent, 891);
    EXPECT_EQ(tm.tmDescent, 216);
    // The cell is 891 + 216 = 1107 high, so the internal leading has to be 107 to leave the em.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 1000) << "the em";
    // 1124 x 1000 / 2048 = 548.8, which rounds up.
    EXPECT_EQ(tm.tmAveCharWidth, 549);
    EXPECT_EQ(tm.tmWeight, 400);
    EXPECT_EQ(tm.tmLastChar, 255);
    EXPECT_EQ(tm.tmItalic, 0);
    EXPECT_EQ(tm.tmCharSet, 204);
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_ROMAN);
    EXPECT_EQ(tm.tmPitchAndFamily & 0x0F, TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE);
    EXPECT_EQ(otm.otmEMSquare, 2048u);
    EXPECT_EQ(otm.otmItalicAngle, 0);
    EXPECT_EQ(otm.otmPanoseNumber.bSerifStyle, 2);
    EXPECT_EQ(otm.otmPanoseNumber.bFamilyType, 2);
    // -1114 x 1000 / 2048 = -543.9 rounds to -544, so negative values go to the nearest unit as
    // well. The y axis points up, which puts bottom below zero and top above it.
    EXPECT_EQ(otm.otmrcFontBox.left, -544);
    EXPECT_EQ(otm.otmrcFontBox.bottom, -303);
    EXPECT_EQ(otm.otmrcFontBox.right, 1278);
    EXPECT_EQ(otm.otmrcFontBox.top, 981);
    // sTypoAscender 1420, sTypoDescender -442.
    EXPECT_EQ(otm.otmAscent, 693);
    EXPECT_EQ(otm.otmDescent, -216);

    TEXTMETRICA plain{};
    ASSERT_TRUE(GetTextMetricsA(font.dc(), &plain));
    // The plain call must give the same record that the outline metrics embed; comparing the bytes
    // takes in the fields not checked one by one above.
    EXPECT_EQ(std::memcmp(&plain, &tm, sizeof plain), 0);
}

TEST(Metrics, ItalicAngleInTenthsAndFamilyNibble)
{
    struct Case {
        LOGFONTA font;
        int italicAngle;
        BYTE family;
        BYTE italic;
    };
    // Angles are in tenths of a degree and negative for a slant to the right: -120 is 12 degrees
    // and -163 is 16.3.
    const Case cases[] = {
        {logFont("Arial", -1000, 700, 1, 0), -120, FF_SWISS, 1},
        {logFont("Times New Roman", -1000, 400, 1), -163, FF_ROMAN, 1},
        {logFont("Courier New"), 0, FF_MODERN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.lfFaceName);
        Selected font(c.font);
        ASSERT_TRUE(font.ok());
        const OUTLINETEXTMETRICA otm = font.outline();
        EXPECT_EQ(otm.otmItalicAngle, c.italicAngle);
        EXPECT_EQ(otm.otmTextMetrics.tmPitchAndFamily & 0xF0, c.family);
        EXPECT_EQ(otm.otmTextMetrics.tmItalic, c.italic);
    }
    Selected mono(logFont("Courier New"));
    EXPECT_EQ(mono.outline().otmTextMetrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "set only for variable pitch";
}

TEST(Metrics, FamilyFromPanoseTakesScriptThenFixedPitchThenSerifStyle)
{
    struct Case {
        PANOSE panose;
        bool fixedPitch;
        BYTE family;
    };
    // The numbers are family type, serif style, weight and proportion, then six not used here. Row
    // one is script despite proportion 9 and the fixed-pitch flag. Rows two and three show that
    // proportion 9 or the flag alone is enough for FF_MODERN, whatever the serif style. The rest
    // probe the edges of the serif styles: 2 and 10 are roman, 11 and 13 swiss, 14 neither.
    const Case cases[] = {
        {{3, 2, 0, 9, 0, 0, 0, 0, 0, 0}, true, FF_SCRIPT},
        {{2, 2, 0, 9, 0, 0, 0, 0, 0, 0}, false, FF_MODERN},
        {{2, 11, 0, 3, 0, 0, 0, 0, 0, 0}, true, FF_MODERN},
        {{2, 2, 0, 3, 0, 0, 0, 0, 0, 0}, false, FF_ROMAN},
        {{2, 10, 0, 3, 0, 0, 0, 0, 0, 0}, false, FF_ROMAN},
        {{2, 11, 0, 3, 0, 0, 0, 0, 0, 0}, false, FF_SWISS},
        {{2, 13, 0, 3, 0, 0, 0, 0, 0, 0}, false, FF_SWISS},
        {{2, 14, 0, 3, 0, 0, 0, 0, 0, 0}, false, FF_DONTCARE},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, FF_DONTCARE},
    };
    for (const Case& c : cases) {
        // Built by hand with no font file behind it, as the family depends on the PANOSE numbers
        // and the pitch flag.
        detail::KnownFace face;
        face.data.panose = c.panose;
        face.data.fixedPitch = c.fixedPitch;
        EXPECT_EQ(detail::PitchAndFamilyOf(face) & 0xF0, c.family)
            << "family type " << int(c.panose.bFamilyType) << ", serif style " << int(c.panose.bSerifStyle);
    }
}

TEST(Widths, CodesGoThroughTheWindows1251TableAndTheCmap)
{
    Selected font(logFont("Times New Roman"));
    ASSERT_TRUE(font.ok());
    const std::vector<INT> widths = font.widths();
    EXPECT_EQ(widths[' '], 250);
    // The glyph is 1479 units wide: 1479 x 1000 / 2048 = 722.2.
    EXPECT_EQ(widths['A'], 722);
    EXPECT_EQ(widths['0'], 500);
    EXPECT_EQ(widths[0xC0], 722) << "А";
    EXPECT_EQ(widths[0xDB], 872) << "Ы";
    EXPECT_EQ(widths[0xB9], 954) << "№";
    EXPECT_EQ(widths[0x88], 500) << "€";
    // 0x98 has no character: glyph 0, .notdef, 1593 units.
    EXPECT_EQ(widths[0x98], 778);

    INT range[3] = {};
    // Both ends of the range count, so 0xC0 to 0xC2 fills three entries, and the first one lands
    // at index 0, not at 0xC0.
    ASSERT_TRUE(GetCharWidthA(font.dc(), 0xC0, 0xC2, range));
    EXPECT_THAT(range, ::testing::ElementsAre(widths[0xC0], widths[0xC1], widths[0xC2]));
    EXPECT_FALSE(GetCharWidthA(font.dc(), 2, 1, range));
    // 256 is no single-byte code. The call is refused before anything is written, so the seven
    // codes asked for cannot overrun the array of three.
    EXPECT_FALSE(GetCharWidthA(font.dc(), 250, 256, range));
}

TEST(Widths, HeightsScaleTheEmOrTheCell)
{
    // A negative height gives the em directly, so doubling it from -1000 to -2000 doubles the
    // scale.
    Selected em(logFont("Times New Roman", -2000));
    EXPECT_EQ(em.widths()['A'], 1444);  // 1479 x 2000 / 2048
    // A positive height is the cell: usWinAscent + usWinDescent = 2268 units.
    Selected cell(logFont("Times New Roman", 20));
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(cell.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 20);
    // 1825 x 20 / 2268 = 16.09, so the ascent is 16 and the remaining 4 of the cell's 20 are
    // descent.
    EXPECT_EQ(tm.tmAscent, 16);
    EXPECT_EQ(cell.widths()['A'], 13);  // 1479 x 20 / 2268
}

TEST(TextExtent, SumsTheAdvancesWithoutKerning)
{
    Selected font(logFont("Times New Roman"));
    ASSERT_TRUE(font.ok());
    const std::vector<INT> widths = font.widths();
    SIZE size{};
    // Liberation Serif kerns A and V; the extent must not.
    ASSERT_TRUE(GetTextExtentPointA(font.dc(), "AVAV\xC0", 5, &size));
    // The last byte, 0xC0, is negative where char is signed, so this also checks that text bytes
    // are turned into codes from 0 to 255 before their widths are looked up.
    EXPECT_EQ(size.cx, 2 * (widths['A'] + widths['V']) + widths[0xC0]);
    EXPECT_EQ(size.cy, 891 + 216);
    ASSERT_TRUE(GetTextExtentPointA(font.dc(), "", 0, &size));
    // An empty text is a valid request with no width. Missing text is refused below because its
    // count says there are characters to read.
    EXPECT_EQ(size.cx, 0);
    EXPECT_FALSE(GetTextExtentPointA(font.dc(), nullptr, 3, &size));
}

// The display's driver is named in any letter case, in every locale the
// program may start in: under a Turkish one the C library's case mapping
// takes "I" and "i" for no pair. (A sanitizer build's strcasecmp folds
// ASCII alone whatever the locale; the release build's does not.)
TEST(Handles, TheDisplayIsNamedInAnyLetterCaseInEveryLocale)
{
    for (const char* locale : {"C", "tr_TR.UTF-8"}) {
        const engine_testing::ScopedLocale scoped(engine_testing::ScopedLocale::Settings{{"LC_ALL", locale}});
        // Without the Turkish locale in force the loop would prove nothing about it, so the test
        // stops here and says why.
        ASSERT_TRUE(scoped.active()) << scoped.why();
        for (const char* display : {"DISPLAY", "display", "Display"}) {
            HDC dc = CreateDCA(display, nullptr, nullptr, nullptr);
            EXPECT_NE(dc, nullptr) << display << " in " << locale;
            // The condition passes when no context was made, so that failure is reported once, by
            // the line above.
            EXPECT_TRUE(!dc || DeleteDC(dc));
        }
        // Turkish capital dotted I and small dotless i are no ASCII letters.
        for (const char* other : {"D\xC4\xB0SPLAY", "d\xC4\xB1splay", "DISPLAY "})
            EXPECT_EQ(CreateDCA(other, nullptr, nullptr, nullptr), nullptr) << other << " in " << locale;
    }
}

// Walks one context and one font through their whole life. The order of the steps is the test:
// each expectation depends on which font is selected and what has been deleted by then.
TEST(Handles, KeepGdiRulesForContextsAndFonts)
{
    EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const LOGFONTA times = logFont("Times New Roman");
    HFONT font = CreateFontIndirectA(&times);
    ASSERT_NE(font, nullptr);
    // A new context already has the stock font selected, so the first selection returns that font
    // and not null.
    HFONT stock = SelectObject(dc, font);
    ASSERT_NE(stock, nullptr);
    EXPECT_FALSE(DeleteObject(font)) << "still selected";
    EXPECT_EQ(SelectObject(dc, stock), font);
    // The stock font is selected again at this point; the call still reports success, unlike the
    // refusal two steps earlier for an ordinary font.
    EXPECT_TRUE(DeleteObject(stock)) << "the default font is never freed";
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font)) << "already freed";
    // The handle now points to freed memory; it is looked up by address among the live fonts and
    // not read.
    EXPECT_EQ(SelectObject(dc, font), nullptr);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    // Any mode other than MM_TEXT is refused with 0, and the context keeps the mode it had.
    EXPECT_EQ(SetMapMode(dc, 8), 0);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    // Even the bare size query needs a live context.
    EXPECT_EQ(GetOutlineTextMetricsA(dc, 0, nullptr), 0u);
    // 1 << 17 is 131072, twice the largest height accepted in either direction.
    LOGFONTA huge = logFont("Arial", -(1 << 17));
    EXPECT_EQ(CreateFontIndirectA(&huge), nullptr);
}

TEST(Faces, AreReadOncePerProcess)
{
    { Selected first(logFont("Times New Roman")); }
    // Taken after a first font has come and gone. That step also made the first context's stock
    // font, whose own face may have been opened, so neither can raise the count from here on.
    const int64_t opened = GetFontServiceCounters().facesOpened;
    Selected again(logFont("Times New Roman", -12));
    // Another height and the weight 300 still lead to the regular face, so the kept figures are
    // used and no file is opened.
    Selected sameFace(logFont("Times New Roman", 30, 300));
    EXPECT_TRUE(again.ok() && sameFace.ok());
    EXPECT_EQ(GetFontServiceCounters().facesOpened, opened);
}

// With no fonts in the configured folder, creation fails outright instead of handing out a font
// that cannot be measured. A context can still be made, so the empty enumeration comes from the
// missing faces and not from a refused context.
TEST(Faces, NoMatchingFaceGivesNoFont)
{
    engine_testing::ScratchDir scratch;
    PrivateFonts fonts(scratch);
    fonts.use();
    const LOGFONTA times = logFont("Times New Roman");
    EXPECT_EQ(CreateFontIndirectA(&times), nullptr);
    EXPECT_TRUE(enumerate(times).empty());
}

TEST(FontData, IsTheWholeFile)
{
    const std::string file = packageFontBytes(kLiberationFonts, kSerifFile);
    Selected font(logFont("Times New Roman"));
    ASSERT_TRUE(font.ok());
    // A null buffer turns the call into a size query.
    const DWORD size = GetFontData(font.dc(), 0, 0, nullptr, 0);
    ASSERT_EQ(size, file.size());
    std::string copy(size, '\0');
    ASSERT_EQ(GetFontData(font.dc(), 0, 0, copy.data(), size), size);
    EXPECT_TRUE(copy == file);
    char tail[8] = {};
    // Eight bytes are asked for with three left, so the call copies three and returns that number.
    EXPECT_EQ(GetFontData(font.dc(), 0, size - 3, tail, sizeof tail), 3u);
    EXPECT_EQ(std::string(tail, 3), file.substr(size - 3));
    // Table 0 stands for the whole file and is the one value served; a single table is refused
    // even though the font has it.
    EXPECT_EQ(GetFontData(font.dc(), 0x64616568 /* head */, 0, nullptr, 0), GDI_ERROR);
    // One past the end is an error, whereas an offset equal to the size would return 0 bytes.
    EXPECT_EQ(GetFontData(font.dc(), 0, size + 1, tail, sizeof tail), GDI_ERROR);
}

TEST(FontData, RefusesFilesThatAreNotSfntOrTooLargeOrGone)
{
    engine_testing::ScratchDir scratch;
    PrivateFonts fonts(scratch);
    fonts.add("type1.t1", packageFontBytes(engine_testing::kUrwType1Fonts, "NimbusRoman-Regular.t1"));
    const std::string large = fonts.add("large.ttf", packageFontBytes(kLiberationFonts, "LiberationSans-Regular.ttf"));
    // Extends the file with zero bytes to 67,108,865, one more than the limit. The font at its
    // front stays intact, so the face can still be opened and selected.
    ASSERT_EQ(::truncate(large.c_str(), (64 << 20) + 1), 0);
    const std::string gone = fonts.add("gone.ttf", packageFontBytes(kLiberationFonts, "LiberationMono-Regular.ttf"));
    // Comes after the truncation, so the folder is scanned with the files in their final state.
    fonts.use();

    struct Case {
        const char* face;
        const char* why;
    };
    for (const Case& c : {Case{"Nimbus Roman", "Type 1"}, Case{"Liberation Sans", "above 64 MiB"}}) {
        Selected font(logFont(c.face));
        // The font has to be usable in all other respects, so that the errors below come from
        // reading the file's bytes and not from a missing face.
        ASSERT_TRUE(font.ok()) << c.why;
        EXPECT_EQ(GetFontData(font.dc(), 0, 0, nullptr, 0), GDI_ERROR) << c.why;
        EXPECT_EQ(GetFontProgram(font.dc()), nullptr) << c.why;
    }
    Selected mono(logFont("Liberation Mono"));
    ASSERT_TRUE(mono.ok());
    EXPECT_NE(GetFontData(mono.dc(), 0, 0, nullptr, 0), GDI_ERROR);
    // The face's figures are already in memory, so the font outlives its file. The bytes are read
    // anew for each GetFontData call and are therefore gone at once.
    ASSERT_EQ(::unlink(gone.c_str()), 0);
    EXPECT_EQ(GetFontData(mono.dc(), 0, 0, nullptr, 0), GDI_ERROR);
    // The file's stamp is taken before the cache is searched, so a file that has vanished gives
    // NULL on this path as well.
    EXPECT_EQ(GetFontProgram(mono.dc()), nullptr);
}

TEST(FontProgram, IsCompressedOncePerFileVersion)
{
    engine_testing::ScratchDir scratch;
    PrivateFonts fonts(scratch);
    const std::string path = fonts.add("serif.ttf", packageFontBytes(kLiberationFonts, kSerifFile));
    fonts.use();
    Selected font(logFont("Liberation Serif"));
    ASSERT_TRUE(font.ok());

    // The counters run for the whole process and include other tests' work, so only differences
    // from this point are compared.
    const FontServiceCounters before = GetFontServiceCounters();
    const auto program = GetFontProgram(font.dc());
    ASSERT_NE(program, nullptr);
    const std::string file = fileBytes(path);
    EXPECT_EQ(program->length1, file.size());
    // Compresses the same bytes independently with the same zlib call; equal output means the
    // level and the input both match.
    std::string fresh(compressBound(file.size()), '\0');
    uLongf freshSize = fresh.size();
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(fresh.data()), &freshSize,
                       reinterpret_cast<const Bytef*>(file.data()), file.size()),
              Z_OK);
    fresh.resize(freshSize);
    EXPECT_TRUE(program->packed == fresh) << "the bytes a fresh compress gives";

    const auto again = GetFontProgram(font.dc());
    FontServiceCounters after = GetFontServiceCounters();
    // Compares the pointers, not the contents: the second request must return the very same
    // object.
    EXPECT_EQ(again, program);
    EXPECT_EQ(after.programsCompressed - before.programsCompressed, 1);
    EXPECT_EQ(after.programsReused - before.programsReused, 1);

    // A file changed in place is compressed anew.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const auto renewed = GetFontProgram(font.dc());
    ASSERT_NE(renewed, nullptr);
    // program still holds the old object, so its address cannot have been reused and the two
    // pointers differ only if a new object was made.
    EXPECT_NE(renewed, program);
    EXPECT_EQ(GetFontServiceCounters().programsCompressed - before.programsCompressed, 2);
}

} // namespace
