// The dynamic symbol table of libostrel.so, read by nm: the library's
// functions with their argument types and its one variable, and nothing else.

#include <engine_testing/tool_run.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace {

// The set is a function-local static returned by reference. Callers take begin() and end() from
// separate calls, which works only because both refer to the same object; a return by value would
// give iterators into two different temporaries.
const std::set<std::string>& ExpectedExports()
{
    // An entry has to match nm's demangled text character for character, blanks included, as in
    // "unsigned char const (*) [3]". Long names are split into adjacent literals that the compiler
    // joins, so a comma lost between two entries would merge them into one without an error.
    // Overloads, such as the two of DibCreate, need an entry for each signature. Return types are
    // not part of the demangled text, so a changed return type does not show here.
    static const std::set<std::string> names = {
        "DibBinarizeCommon(DibInfo*, int, int, int, int, bool, tagRect32*)",
        "DibBinarizeEx(DibInfo*&, DibInfo const*, int, int, int, int, bool, int, char const* const*, char const* "
        "const*, tagRect32 const*)",
        "DibBinarizeNiGlob(DibInfo*, int, int, int, bool, bool, tagRect32*)",
        "DibBinarizeNiblack(DibInfo*, int, int, int, bool, bool, bool, tagRect32*)",
        "DibBinarizeOtsu(DibInfo*, int, int, int, bool, tagRect32*)",
        "DibBinarizeOtsuR(DibInfo*, int, int, int, bool, tagRect32*)",
        "DibBinarizeSimple(DibInfo*, int, bool, tagRect32*)",
        "DibBinarizeStat(DibInfo*, int, int, int, bool, bool, tagRect32*)",
        "DibCalcFlowMap(DibInfo*&, DibInfo*, double, tagRect32*)",
        "DibCleanPimples(DibInfo*, DibInfo*)",
        "DibComputeCovariance(DibInfo*, tagRect32*, DibInfo*, tagRect32*, double*)",
        "DibComputeVariance(DibInfo*, tagRect32*, double*)",
        "DibCopyZone(DibInfo*&, DibInfo*, tagRect32*)",
        "DibCreate(int, int, int, int, int)",
        "DibCreate(DibInfo*, int)",
        "DibDeskew(DibInfo*, int, int, int)",
        "DibDeskewZoomed(DibInfo*, int, int, int)",
        "DibDetectDominantOrientation(DibInfo*, DibOrientation*, int*, int, int)",
        "DibDiffer(DibInfo*&, DibInfo*, DibInfo*, tagRect32*, tagRect32*, SDibDifferSetup const&)",
        "DibDiffer(DibInfo*, DibInfo*, tagRect32*, tagRect32*, SDibDifferSetup const&)",
        "DibDistanceTransform(DibInfo*, tagRect32*, int)",
        "DibDistort(DibInfo*, double, double, double, double, double, double)",
        "DibDownscale(DibInfo*&, DibInfo*, int, int, int, tagRect32*)",
        "DibErodeDilate(DibInfo*&, DibInfo*, int, tagRect32*)",
        "DibFilterGreyEx(DibInfo*&, DibInfo const*, int, int, int, int, int, char const* const*, char const* const*, "
        "tagRect32 const*)",
        "DibFree(DibInfo*&)",
        "DibGetOtsuLevels(int*, DibInfo*, int, tagRect32*)",
        "DibGetTexture(DibInfo*&, DibInfo*, int, int, int, tagRect32*)",
        "DibGradientMap(DibInfo*&, DibInfo*, bool, tagRect32*)",
        "DibGradientMorpho(void*, tagPoint32&, bool, tagPoint32&)",
        "DibHoughCompute(DibInfo*, int&, int&, int&, tagRect32*)",
        "DibHoughDone()",
        "DibHoughGetAngle(double&, DibInfo*, int, tagRect32*)",
        "DibHoughPrepare(int, bool, bool)",
        "DibHoughTransform(DibInfo*&, DibInfo*, int, int, tagRect32*)",
        "DibMakeZoom8(DibInfo*, int, int)",
        "DibMakeZoom(DibInfo*, int, int)",
        "DibMakeZoomDeskewed(DibInfo*, int, int, int)",
        "DibMatchColor(DibInfo*, DibInfo*, tagRect32*, tagRect32*)",
        "DibMatchZone(SDibMatch*, int, DibInfo*, DibInfo*, tagRect32*, tagRect32*, SDibMatchSetup const&)",
        "DibMorphCommon(DibInfo*, int, int, int, int, tagRect32*)",
        "DibMorphEx(DibInfo*&, DibInfo const*, int, int, int, int, int, char const* const*, char const* const*, "
        "tagRect32 const*)",
        "DibPreSegment(DibInfo*&, DibInfo*, bool, tagRect32*)",
        "DibRGB2Grey(DibInfo*, unsigned char const (*) [3], tagRect32*)",
        "DibRGB2GreyN(DibInfo*, unsigned char const (*) [3], tagRect32*)",
        "DibRGB2GreyX(DibInfo*, unsigned char const (*) [3], int, tagRect32*)",
        "DibRePresegment(DibInfo*&, DibInfo*, DibInfo*, tagRect32*)",
        "DibRegSkarbo(SkarboTreeNode*)",
        "DibRotate3Skew(DibInfo*&, DibInfo*, double, unsigned char*, tagRect32*)",
        "DibRotateAccurate(DibInfo*&, DibInfo*, double, unsigned char*, int, tagRect32*)",
        "DibSegmentLev1(DibInfo*&, DibInfo*, double, bool, tagRect32*)",
        "DibSegmentLev1Hier(DibInfo*&, DibInfo*, int, double, bool, tagRect32*)",
        "DibSeparate(void*, tagRGBQUAD*, void**, void**)",
        "DibSkelet(void*, int)",
        "DibSkeletWeak(void*, int)",
        "DibSkeletize(DibInfo*&, DibInfo*, tagRect32*, int)",
        "DibSkew(DibInfo*&, DibInfo*, double, bool, unsigned char*, tagRect32*)",
        "DibSmartGetAngle(int&, DibInfo*, int, int, tagRect32*)",
        "DibSmooth(DibInfo*, DibInfo**, int, int)",
        "DibSprintBW(char*, int, void*, int, int, int, int)",
        "DibSprintGrey(char*, int, void*, int, int, int, int)",
        "DibSqueeze(DibInfo*)",
        "DibSuppress(DibInfo*, tagRect32*, tagRGBQUAD*, tagRGBQUAD*, int, int)",
        "DibSuppressColorsEx(DibInfo*&, DibInfo const*, int, int, unsigned char const (*) [3], int, unsigned char "
        "const (*) [3], int, char const* const*, char const* const*, tagRect32 const*)",
        "DibSupressColor(DibInfo*, unsigned char const (*) [3], tagRect32*)",
        "DibSupressColors(DibInfo*, int, unsigned char const (*) [3], int, unsigned char const (*) [3], tagRect32*)",
        "DibSupressColorsCommon(DibInfo*, int, int, unsigned char const (*) [3], int, unsigned char const (*) [3], "
        "tagRect32*)",
        "DibTransformColorsEx(DibInfo*&, DibInfo const*, int, int, unsigned char const (*) [3], int, unsigned char "
        "const (*) [3], int, char const* const*, char const* const*, tagRect32 const*)",
        "DibWaterSegment(DibInfo*&, DibInfo*, int, tagRect32*)",
        "skarboCompSkew",
    };
    return names;
}

// The demangled names of the defined dynamic symbols, as nm lists them.
std::set<std::string> ListedExports()
{
    // A set gives the sorted order that the comparison in the test relies on, and symbols that
    // demangle to the same text count once.
    std::set<std::string> names;
    // -D reads the dynamic table instead of the ordinary one, -C demangles, and --defined-only
    // drops the symbols the library merely imports, which would otherwise turn up as strangers.
    const engine_testing::ToolRun nm = engine_testing::runTool({"nm", "-DC", "--defined-only", OSTREL_SHARED_LIBRARY});
    // ASSERT_TRUE needs a function returning void, so a failed run is recorded here and parsing
    // goes on. If nm left no output, the test would also list all 70 names as missing.
    EXPECT_TRUE(engine_testing::succeeded(nm));
    std::istringstream lines(nm.out);
    for (std::string text; std::getline(lines, text);) {
        // Cuts carriage returns off the end. Without one the erase starts at size() and removes
        // nothing; on an empty line the search gives npos, npos + 1 wraps to 0, and the text stays
        // empty.
        text.erase(text.find_last_not_of("\r") + 1);
        // "<address> <type> <name>"
        const size_t type = text.find(' ');
        // Only the first blank is looked for, because the names contain blanks themselves. With a
        // 16-digit address it is at index 16, the type letter at 17, another blank at 18, and the
        // name starts at 19, which is 16 + 3. The length check keeps substr from throwing on a
        // shorter line. The type letter is dropped, so a weak symbol counts like a strong one.
        if (type != std::string::npos && type + 3 <= text.size())
            names.insert(text.substr(type + 3));
    }
    return names;
}

// Puts a line break and two blanks before a name, so the list starts below the failure message; an
// empty set gives an empty string.
std::string Listing(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "\n  " + name;
    return text;
}

// The shared library exports the table's functions and the variable, and
// nothing else: no template instance or helper leaks past the version script.
TEST(ExportTable, ListsExactlyTheLibrarysFunctionsAndTheVariable)
{
    // Guards the table itself before nm is run: 69 function signatures and one variable. A
    // duplicate entry, which the set would swallow, or two entries merged by a lost comma bring
    // the count to 69. Adding or removing an export means changing this number too.
    ASSERT_EQ(ExpectedExports().size(), 70u);
    // Kept in a local so that nm runs once and the iterators used below belong to one set.
    const std::set<std::string> listed = ListedExports();
    std::set<std::string> missing, strangers;
    // set_difference requires both ranges in the same order, which two std::set of strings
    // provide.
    std::set_difference(ExpectedExports().begin(), ExpectedExports().end(), listed.begin(), listed.end(),
                        std::inserter(missing, missing.end()));
    // The same with the ranges swapped. A changed argument type fails on both sides: if DibFree
    // took a DibInfo*, the entry with DibInfo*& would be missing and the new text would be a
    // stranger.
    std::set_difference(listed.begin(), listed.end(), ExpectedExports().begin(), ExpectedExports().end(),
                        std::inserter(strangers, strangers.end()));
    // Neither check is fatal, so one run shows both lists.
    EXPECT_TRUE(missing.empty()) << "not exported:" << Listing(missing);
    EXPECT_TRUE(strangers.empty()) << "exported but not the library's:" << Listing(strangers);
}

} // namespace
