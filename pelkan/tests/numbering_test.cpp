// Numbers and recorded positions, from which the cross-reference table is built.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "objects/pdf_composite.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_indirect_objects.h"
#include "objects/pdf_numbered_object.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Where each "n 0 obj" line of the written text begins.
std::vector<int32_t> headerPositions(const std::string& written, std::initializer_list<int> numbers)
{
    std::vector<int32_t> positions;
    for (int number : numbers) {
        // The first match counts, so a number must not be the tail of one written earlier: "2 0
        // obj" would also be found inside "12 0 obj". A header that is missing gives -1, which no
        // real position equals.
        const std::string header = std::to_string(number) + " 0 obj\r";
        const auto at = written.find(header);
        positions.push_back(at == std::string::npos ? -1 : static_cast<int32_t>(at));
    }
    return positions;
}

TEST(NumberedObjects, RecordWhereTheyBeganAndNumberOnByOne)
{
    std::vector<int> kids = {3};
    CPdfObject plain(2, "", "Pages");
    CPdfInderectRefsArray refs(3, kids);
    CPdfCompressedObject packed(4);
    CPdfDictionaryObject held(5);
    std::vector<INumPdfObject*> objects = {&plain, &refs, &packed, &held};

    std::ostringstream out;
    // These eight bytes move the first object to position 8, so an object that recorded 0, or
    // counted from its own start, would fail.
    out << "%header\r";
    for (INumPdfObject* object : objects)
        object->Write(out);
    const std::vector<int32_t> expected = headerPositions(out.str(), {2, 3, 4, 5});
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_THAT(objects[i]->GetOffsets(), ElementsAre(expected[i])) << "object " << i + 2;
        EXPECT_EQ(objects[i]->GetObjectCount(), 1);
        EXPECT_EQ(objects[i]->GetNextNumber(), objects[i]->GetNumber() + 1);
    }

    // A fresh stream starts at 0, so the old position has to be dropped and not kept beside the
    // new one.
    std::ostringstream again;
    plain.Write(again);
    EXPECT_THAT(plain.GetOffsets(), ElementsAre(0)) << "a second write replaces the positions";
}

TEST(NumberedObjects, SetNumberMovesTheReferenceToo)
{
    CPdfObject object(2);
    object.SetNumber(9);
    EXPECT_EQ(object.GetNumber(), 9);
    // The reference holds a number of its own, and SetNumber has to change both; otherwise other
    // objects would go on pointing to 2.
    EXPECT_EQ(object.GetReference().GetNumber(), 9);
    EXPECT_EQ(object.GetNextNumber(), 10);
}

TEST(Composite, WritesChildrenInNumberOrderWithOnePositionPerObject)
{
    // Children arrive as 12, 10, 11; the nested composite holds 13 to 15.
    CPdfCompositObject outer(10);
    // An accepted child passes to the composite, so the test does not delete it.
    outer.AddObject(new CPdfObject(12));
    outer.AddObject(new CPdfObject(10));
    auto* nested = new CPdfCompositObject(13);
    for (int number : {15, 13, 14})
        nested->AddObject(new CPdfObject(number));
    outer.AddObject(nested);
    outer.AddObject(new CPdfObject(11));
    // The nested composite counts by its contents: three children of its own and three inside it
    // make 6, and the next free number is 10 + 6 = 16.
    EXPECT_EQ(outer.GetObjectCount(), 6);
    EXPECT_EQ(outer.GetNextNumber(), 16);
    EXPECT_EQ(outer.GetReference().GetNumber(), 10);

    std::ostringstream out;
    // The two bytes before the composite show that positions count from the start of the stream:
    // the first object begins at 2.
    out << "xx";
    outer.Write(out);
    const std::string written = out.str();
    const std::vector<int32_t> positions = headerPositions(written, {10, 11, 12, 13, 14, 15});
    // The positions form one flat list in number order, those of the nested children included, so
    // each entry can be matched to its object number when the cross-reference table is built.
    EXPECT_EQ(outer.GetOffsets(), positions);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << written;
    EXPECT_EQ(positions.front(), 2);

    std::ostringstream again;
    outer.Write(again);
    EXPECT_EQ(outer.GetOffsets().front(), 0) << "a second write replaces the positions";
    // Still six: the second write does not append to the positions of the first.
    EXPECT_EQ(outer.GetOffsets().size(), 6u);
}

TEST(Composite, RefusesASecondChildUnderOneNumber)
{
    CPdfCompositObject composite(1);
    EXPECT_TRUE(composite.AddObject(new CPdfObject(1, "", "First")));
    auto* second = new CPdfObject(1, "", "Second");
    // A refused child stays with the caller, which has to delete it, and the child added first
    // keeps its place, as the written type "First" shows.
    EXPECT_FALSE(composite.AddObject(second));
    delete second;

    std::ostringstream out;
    composite.Write(out);
    EXPECT_EQ(out.str(), "1 0 obj\r<< \r/Type /First \r>> \rendobj\r");
}

TEST(Composite, WithoutChildrenWritesNothing)
{
    CPdfCompositObject composite(7);
    std::ostringstream out;
    composite.Write(out);
    EXPECT_EQ(out.str(), "");
    EXPECT_THAT(composite.GetOffsets(), IsEmpty());
    EXPECT_EQ(composite.GetObjectCount(), 0);
    // An empty composite uses up no number: the next free one is its own 7, so whatever follows
    // leaves no gap.
    EXPECT_EQ(composite.GetNextNumber(), 7);
}

} // namespace
