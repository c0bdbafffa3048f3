// The debug tree layer: everything skipped until a handler is installed, and
// every call handed over once one is.

#include "skarbo/recording_handler.h"
#include "skarbo/skarbo.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

TEST(Skarbo, SkipsEverythingWithoutAHandler)
{
    SkarboTreeNode node;
    EXPECT_EQ(SkarboAddNode("root", nullptr), nullptr);
    EXPECT_EQ(SkarboLog("%d", 5), 0);
    EXPECT_TRUE(SkarboSkip(&node));
    EXPECT_TRUE(SkarboSkip(nullptr));
    POINT point{7, 7};
    SkarboGetUserPoint(&point);
    EXPECT_EQ(point.x, -1);
    EXPECT_EQ(point.y, -1);
    EXPECT_EQ(SkarboWaitUserInput(&node), 0);
    SkarboDrawLine({0, 0}, {1, 1}, 0, RGB(100, 0, 100), -10, &node, nullptr, nullptr, 0);
    SkarboGetUserPoint(nullptr);
}

TEST(Skarbo, AnInstalledHandlerSeesEveryCallAndIsRemovedAfter)
{
    {
        RecordingSkarbo recording;
        SkarboTreeNode* root = SkarboAddNode("root", nullptr);
        ASSERT_NE(root, nullptr);
        SkarboTreeNode* child = SkarboAddNode("child", root);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent, root);
        EXPECT_EQ(recording.names, (std::vector<std::string>{"root", "child"}));

        EXPECT_EQ(SkarboLog("\n*** file: %s; line: %d;", "a.h", 45), 25);
        ASSERT_EQ(recording.log.size(), 1u);
        EXPECT_EQ(recording.log[0], "\n*** file: a.h; line: 45;");

        EXPECT_FALSE(SkarboSkip(child));
        child->off = 1;
        EXPECT_TRUE(SkarboSkip(child));
        EXPECT_TRUE(SkarboSkip(nullptr)); // answered by the layer

        SkarboDrawLine({1, 2}, {3, 4}, 0, 6553700, -10, root, nullptr, nullptr, 0);
        SkarboDrawLine({1, 2}, {3, 4}, 0, 6553700, -10, nullptr, nullptr, nullptr, 0);
        ASSERT_EQ(recording.lines.size(), 1u);
        EXPECT_EQ(recording.lines[0].to.y, 4);
        EXPECT_EQ(recording.lines[0].colour, RGB(100, 0, 100));

        recording.userPoint = {12, 34};
        POINT point{};
        SkarboGetUserPoint(&point);
        EXPECT_EQ(point.x, 12);
        EXPECT_EQ(point.y, 34);
        EXPECT_EQ(SkarboWaitUserInput(root), 1);
    }
    EXPECT_EQ(SkarboAddNode("after", nullptr), nullptr);
    EXPECT_EQ(SkarboLog("x"), 0);
}

// A library's pointer to a node is cleared whenever the handler that made
// the node gives way, in whatever order handlers come and go, and only then.
TEST(Skarbo, ANodeKeptByALibraryIsForgottenWhenTheHandlerChanges)
{
    static SkarboTreeNode* kept = nullptr; // a library's static
    SkarboClearOnHandlerChange(nullptr); // ignored: no handler change writes through it
    SkarboClearOnHandlerChange(&kept);
    SkarboClearOnHandlerChange(&kept); // as a library does on each registration
    {
        RecordingSkarbo first;
        kept = SkarboAddNode("first", nullptr);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(SkarboSetHandler(&first), &first); // the same handler again is no change
        EXPECT_EQ(kept, &first.nodes[0]);
        {
            RecordingSkarbo second; // over the first, which stays alive
            EXPECT_EQ(kept, nullptr);
            kept = SkarboAddNode("second", nullptr);
            ASSERT_EQ(kept, &second.nodes[0]);
        }
        EXPECT_EQ(kept, nullptr); // back to the first: the second's node went with the second
        kept = SkarboAddNode("first again", nullptr);
        ASSERT_NE(kept, nullptr);
    }
    EXPECT_EQ(kept, nullptr); // no handler at all
}

// A library that gave its slot and was unloaded by whoever loaded it stays
// mapped: the layer writes through the slot at the next change of handler.
TEST(Skarbo, ALibraryThatGaveASlotOutlivesItsUnloading)
{
    RecordingSkarbo viewer;
    void* library = dlopen(SLOT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Register = SkarboTreeNode** (*)(SkarboTreeNode*);
    const auto slotLibraryRegister = reinterpret_cast<Register>(dlsym(library, "SlotLibraryRegister"));
    ASSERT_NE(slotLibraryRegister, nullptr);
    SkarboTreeNode** slot = slotLibraryRegister(nullptr);
    EXPECT_EQ(*slot, &viewer.nodes.back());
    dlclose(library);

    {
        RecordingSkarbo next;
    }
    EXPECT_EQ(*slot, nullptr);
    void* still = dlopen(SLOT_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr);
    if (still)
        dlclose(still);
}

} // namespace
