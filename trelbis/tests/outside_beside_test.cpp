// libtrelbis.so with the outside recognizer libQuillan.so beside it, loaded
// by name as a client with a debug viewer loads it, and reached through its
// exported calls only: the nodes both link into the viewer's tree stay
// readable whatever the library unloads, and registering again under the
// same node never reads what an unloaded module left.

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <common/cp1251_literal.h>
#include <skarbo/skarbo.h>
#include <trelbis/recog.h>

namespace {

using namespace common::literals;

// The library of the folder, opened by name; its entries as the headers
// declare them.
class Library {
public:
    Library() : handle_(dlopen(BESIDE_FOLDER "/libtrelbis.so", RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            ADD_FAILURE() << dlerror();
        Find(init, "BAR_Init");
        Find(done, "BAR_Done");
        Find(registerTree, "BAR_RegisterSkarboTree");
        Find(recogField, "BAR_RecogField");
    }
    ~Library()
    {
        if (handle_)
            dlclose(handle_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    decltype(&BAR_Init) init = nullptr;
    decltype(&BAR_Done) done = nullptr;
    decltype(&BAR_RegisterSkarboTree) registerTree = nullptr;
    decltype(&BAR_RecogField) recogField = nullptr;

private:
    template <typename Fn>
    void Find(Fn& entry, const char* name)
    {
        entry = handle_ ? reinterpret_cast<Fn>(dlsym(handle_, name)) : nullptr;
        if (!entry)
            ADD_FAILURE() << "no " << name;
    }
    void* handle_;
};

// What a viewer shows: every node's title, depth first, each child after
// its parent and indented by its depth. Reading a node that lies in
// unmapped memory stops the process.
void Walk(const SkarboTreeNode* node, int depth, std::vector<std::string>& titles)
{
    for (int seen = 0; node && seen < 1000; node = node->next, ++seen) {
        titles.push_back(std::string(size_t(depth), ' ') + node->title);
        Walk(node->firstChild, depth + 1, titles);
    }
}

std::vector<std::string> TopTitles(const SkarboTreeNode& viewer)
{
    std::vector<std::string> all, top;
    Walk(viewer.firstChild, 0, all);
    for (const std::string& title : all)
        if (title.front() != ' ')
            top.push_back(title);
    EXPECT_GT(all.size(), top.size()); // the modules' nodes under the root
    return top;
}

// The viewer's own node with a child of its own before the library's.
struct Viewer {
    SkarboTreeNode node{};
    SkarboTreeNode child{};
    SkarboServices services{};
    Viewer()
    {
        std::strcpy(node.title, "viewer");
        std::strcpy(child.title, "pages");
        child.parent = &node;
        node.firstChild = &child;
    }
};

const std::vector<std::string> kTop = {"pages", "Детали баркодов"_cp1251.c_str(), "Quillan"};

// The documented order twice over, another library loaded between.
TEST(TrelbisBesideOutside, TheViewersTreeStaysWholeThroughDoneAndAnotherStart)
{
    Viewer viewer;
    Library library;
    ASSERT_EQ(library.init(), 1);
    library.registerTree(&viewer.node, &viewer.services);
    EXPECT_EQ(TopTitles(viewer.node), kTop);
    EXPECT_EQ(library.done(), 0);
    EXPECT_EQ(TopTitles(viewer.node), kTop);

    void* other = dlopen(OTHER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(other, nullptr) << dlerror();
    ASSERT_EQ(library.init(), 1);
    library.registerTree(&viewer.node, &viewer.services);
    EXPECT_EQ(TopTitles(viewer.node), kTop);
    // The recognizer started again reads a page made outside the project.
    tagBarField field{};
    std::strcpy(field.name, "CODE128");
    field.imagePath = TRELBIS_TEST_DATA "/outside/quillan-code128-4.png";
    tagBarResult result{};
    EXPECT_EQ(library.recogField(nullptr, &field, &result), 1);
    EXPECT_STREQ(result.text, "123456");

    library.registerTree(nullptr, nullptr);
    EXPECT_EQ(library.done(), 0);
    dlclose(other);
}

// A viewer closed before the library is ended: neither BAR_Done nor the
// next registration, under another viewer, touches the freed tree.
TEST(TrelbisBesideOutside, ATreeFreedBeforeDoneIsLeftAlone)
{
    Library library;
    auto closed = std::make_unique<Viewer>();
    ASSERT_EQ(library.init(), 1);
    library.registerTree(&closed->node, &closed->services);
    closed.reset();
    EXPECT_EQ(library.done(), 0);

    Viewer next;
    ASSERT_EQ(library.init(), 1);
    library.registerTree(&next.node, &next.services);
    EXPECT_EQ(TopTitles(next.node), kTop);
    library.registerTree(nullptr, nullptr);
    EXPECT_EQ(library.done(), 0);
}

// A client that unloads the library itself, its nodes still in its tree.
TEST(TrelbisBesideOutside, TheLibrarysNodesOutliveItsUnloading)
{
    Viewer viewer;
    {
        Library library;
        ASSERT_EQ(library.init(), 1);
        library.registerTree(&viewer.node, &viewer.services);
        EXPECT_EQ(library.done(), 0);
    }
    EXPECT_EQ(TopTitles(viewer.node), kTop);
    const Library again;
    again.registerTree(nullptr, nullptr);
}

// Every node of a tree below parent, depth first, each with the node whose
// chain holds it; a chain that loops or whose back links disagree fails.
using Hung = std::vector<std::pair<const SkarboTreeNode*, const SkarboTreeNode*>>;
void Collect(const SkarboTreeNode* parent, Hung& nodes)
{
    const SkarboTreeNode* previous = nullptr;
    int seen = 0;
    for (const SkarboTreeNode* node = parent->firstChild; node; node = node->next) {
        ASSERT_LT(++seen, 1000) << "the chain under " << parent->title << " loops";
        EXPECT_EQ(node->previous, previous) << node->title << " under " << parent->title;
        nodes.push_back({node, parent});
        Collect(node, nodes);
        previous = node;
    }
}

// A live viewer whose own nodes lie around the library's: one before, one
// added after, and one under the first.
struct LiveViewer : Viewer {
    SkarboTreeNode notes{};
    SkarboTreeNode sheet{};
    explicit LiveViewer(const char* title)
    {
        std::strcpy(node.title, title);
        std::strcpy(notes.title, "notes");
        std::strcpy(sheet.title, "sheet");
        sheet.parent = &child;
        child.firstChild = &sheet;
    }
    // The viewer adds its last node after whatever its node holds.
    void AddNotes()
    {
        SkarboTreeNode* last = node.firstChild;
        while (last->next)
            last = last->next;
        last->next = &notes;
        notes.previous = last;
        notes.parent = &node;
    }
};

// Registered under one node, another viewer's, back, none, a node deeper in
// the first tree and so on, the library moves its nodes while both viewers
// live: each viewer's tree walks whole, its own nodes all in place, every
// node in one chain only and naming that chain's node as its parent, and
// the library's root with its readers' nodes, and the recognizer's node,
// under the node last given.
TEST(TrelbisBesideOutside, MovedBetweenLiveTreesTheNodesLeaveEachTreeWhole)
{
    LiveViewer first("first"), second("second");
    Library library;
    ASSERT_EQ(library.init(), 1);
    library.registerTree(&first.node, &first.services);
    first.AddNotes();
    library.registerTree(&second.node, &second.services);
    second.AddNotes();
    const std::string rootTitle = "Детали баркодов"_cp1251.c_str();
    for (SkarboTreeNode* parent : {&first.node, &second.node, &first.node, static_cast<SkarboTreeNode*>(nullptr),
                                   &first.child, &second.node, &first.sheet, &first.node}) {
        SCOPED_TRACE(parent ? parent->title : "no parent");
        library.registerTree(parent, &first.services);
        Hung hung;
        for (const LiveViewer* viewer : {&first, &second}) {
            hung.push_back({&viewer->node, nullptr});
            Collect(&viewer->node, hung);
        }
        std::set<const SkarboTreeNode*> once;
        int roots = 0, recognizers = 0;
        for (const auto& [node, above] : hung) {
            EXPECT_TRUE(once.insert(node).second) << node->title << " is in two chains";
            EXPECT_EQ(node->parent, above) << node->title;
            if (node->firstChild && rootTitle == node->title) {
                ++roots;
                EXPECT_EQ(node->parent, parent);
                EXPECT_STREQ(node->firstChild->title, "Histogram");
            }
            if (above == parent && std::string(node->title) == "Quillan")
                ++recognizers;
        }
        for (const LiveViewer* viewer : {&first, &second})
            for (const SkarboTreeNode* own : {&viewer->child, &viewer->notes, &viewer->sheet})
                EXPECT_EQ(once.count(own), 1u) << viewer->node.title << "'s " << own->title << " is lost";
        EXPECT_EQ(roots, parent ? 1 : 0);
        EXPECT_EQ(recognizers, parent ? 1 : 0);
    }
    library.registerTree(nullptr, nullptr);
    EXPECT_EQ(library.done(), 0);
}

} // namespace
