// libtrelbis.so as a client links it: the encoder is found beside the
// library, with no folder set by the test.

#include <gtest/gtest.h>

#include <trelbis/bar_prn.h>

#include "aztec_test_support.h"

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
