// libtrelbis.so as a client links it: the encoder is found beside the
// library, with no folder set by the test.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include <trelbis/bar_prn.h>
#include <trelbis/recog.h>

#include "tests/aztec_test_support.h"

namespace {

using namespace aztec_testing;

TEST(TrelbisLibrary, FindsItsEncoderBesideItself)
{
    tagBarPrnAztec context;
    OpenWith(context, "HELLO");
    DibInfo* dib = nullptr;
    ASSERT_TRUE(BAR_PRN_BuildAztec_DIB(&context, &dib));
    EXPECT_EQ(Dib(dib).read(), "HELLO");
    Release(dib);
    EXPECT_TRUE(BAR_PRN_CloseAztec(&context));
}

} // namespace

namespace {

// The parameter file lies beside the library, and the outside recognizer,
// built elsewhere, does not: the library starts on its own recognizers.
TEST(TrelbisLibrary, StartsWithItsParametersAndWithoutTheOutsideRecognizer)
{
    const std::string beside = std::string(TRELBIS_FOLDER) + "/struct.ini";
    std::ifstream copy(beside, std::ios::binary);
    std::ifstream source(TRELBIS_STRUCT_INI, std::ios::binary);
    ASSERT_TRUE(copy.good()) << beside;
    const std::string copied((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    const std::string shipped((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copied, shipped);
    EXPECT_FALSE(std::filesystem::exists(std::string(TRELBIS_FOLDER) + "/libQuillan.so"));

    EXPECT_EQ(BAR_Init(), 1);
    tagBarPage page{};
    page.dpi = 300;
    EXPECT_EQ(BAR_PageStart(&page), 1);
    tagBarField field{};
    std::strcpy(field.name, "CODE128");
    tagBarResult result{};
    // The line extractor has no page: no fragment, nothing found.
    EXPECT_EQ(BAR_RecogField(nullptr, &field, &result), 1);
    const tagBarResult untouched{};
    EXPECT_EQ(std::memcmp(&result, &untouched, sizeof result), 0);
    BAR_PageFinish();
    EXPECT_EQ(BAR_Done(), 0);
}

} // namespace
