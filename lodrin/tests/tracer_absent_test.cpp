// Without a tracer on the library search path every hook keeps its default:
// nothing is printed and every node reads as switched off.

#include <gtest/gtest.h>

#include "dmelk.h"

namespace {

TEST(LodrinTracerAbsent, HooksGiveTheirDefaults)
{
    EXPECT_EQ(LDMelk_Init(0, 0), 0);
    EXPECT_EQ(LDMelk_RegisterNode("LodrinVocs", "title", nullptr), 1);
    EXPECT_NE(LDMelk_IsNodeOff("LodrinVocs"), 0);
    EXPECT_EQ(LDMelk_Print("%s", "text"), 0);
    EXPECT_EQ(LDMelk_PrintLine("%s", "text"), 0);
    EXPECT_EQ(LDMelk_TimeStamp("stamp", 0), 0);
    EXPECT_EQ(LDMelk_CreateSnap(), 0);
    EXPECT_EQ(LDMelk_DestroySnap(), 0);
    EXPECT_EQ(LDMelk_Done(), 0);
}

} // namespace
