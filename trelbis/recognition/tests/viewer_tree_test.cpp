// A debug viewer that makes its nodes from the one node declaration and
// hangs the bitmap library and the barcode library under one node of its
// own, as a front end serving the whole engine does.

#include <gtest/gtest.h>

#include <common/cp1251_literal.h>
#include <ostrel/ostrel.h>
#include <skarbo/recording_handler.h>
#include <skarbo/skarbo.h>
#include <trelbis/recog.h>

#include <cstring>
#include <string>

namespace {

using namespace common::literals;

TEST(ViewerTree, BothLibrariesHangUnderOneViewerNodeAndLeaveItsFieldsAlone)
{
    RecordingSkarbo viewer;
    SkarboTreeNode* engine = viewer.AddNode("engine", nullptr);
    std::strcpy(engine->title, "engine");
    engine->state = 1;
    engine->count = 7;
    engine->threshold = 3;

    DibRegSkarbo(engine);
    SkarboServices services{};
    BAR_RegisterSkarboTree(engine, &services);

    // The viewer links none of its own children: the barcode library's root
    // is the first, and the bitmap library's nodes name the node as parent.
    const SkarboTreeNode* barcodes = engine->firstChild;
    ASSERT_NE(barcodes, nullptr);
    EXPECT_EQ(std::string(barcodes->title), "Детали баркодов"_cp1251.c_str());
    EXPECT_EQ(barcodes->parent, engine);
    EXPECT_EQ(barcodes->previous, nullptr);
    EXPECT_EQ(barcodes->next, nullptr);
    ASSERT_NE(skarboCompSkew, nullptr);
    ASSERT_NE(skarboCompSkew->parent, nullptr);
    EXPECT_EQ(skarboCompSkew->parent->parent, engine);

    // What the viewer set on its node is as it left it.
    EXPECT_STREQ(engine->title, "engine");
    EXPECT_EQ(engine->state, 1);
    EXPECT_EQ(engine->count, 7u);
    EXPECT_EQ(engine->off, 0u);
    EXPECT_EQ(engine->threshold, 3u);
    EXPECT_EQ(engine->parent, nullptr);
    EXPECT_FALSE(SkarboSkip(engine));

    // The skew node is on until the viewer switches it off.
    EXPECT_FALSE(SkarboSkip(skarboCompSkew));
    skarboCompSkew->off = 1;
    EXPECT_TRUE(SkarboSkip(skarboCompSkew));

    BAR_RegisterSkarboTree(nullptr, nullptr);
}

} // namespace
