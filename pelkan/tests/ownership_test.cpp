// The use-count protocol: Release never deletes; an owner deletes the
// elements nobody else holds and only releases the others.

#include <gtest/gtest.h>

#include <streambuf>

#include "objects/pdf_array.h"
#include "objects/pdf_composite.h"
#include "objects/pdf_dictionary.h"
#include "objects/pdf_indirect_objects.h"
#include "objects/pdf_numbers.h"
#include "pdf_testing.h"

using pelkan_testing::bytesOf;
using pelkan_testing::Probe;

namespace {

// A numbered object that counts its own destruction.
class NumberedProbe : public CPdfObject {
public:
    NumberedProbe(int number, int& deaths) : CPdfObject(number), deaths_(deaths) {}
    ~NumberedProbe() override { ++deaths_; }

private:
    int& deaths_;
};

TEST(UseCount, AddRefAndReleaseNeverGoBelowZero)
{
    int deaths = 0;
    Probe value(deaths);
    EXPECT_TRUE(value.IsUnused());
    value.AddRef();
    EXPECT_FALSE(value.IsUnused());
    value.Release();
    EXPECT_TRUE(value.IsUnused());
    value.Release();
    EXPECT_TRUE(value.IsUnused());
    value.AddRef();
    EXPECT_FALSE(value.IsUnused()) << "a Release at 0 must not have left the count negative";
    EXPECT_EQ(deaths, 0);

    CPdfObject numbered(1);
    numbered.AddRef();
    numbered.AddRef();
    numbered.Release();
    EXPECT_FALSE(numbered.IsUnused());
    numbered.Release();
    EXPECT_TRUE(numbered.IsUnused());
}

TEST(UseCount, ValueCopiesTakeTheCountAndContainerCopiesStartUnused)
{
    CPdfInteger value(5);
    value.AddRef();
    value.AddRef();
    CPdfInteger copy(value);
    copy.Release();
    EXPECT_FALSE(copy.IsUnused());
    copy.Release();
    EXPECT_TRUE(copy.IsUnused());

    CPdfArray array;
    array.AddRef();
    EXPECT_TRUE(CPdfArray(array).IsUnused());
    CPdfDictionary dictionary;
    dictionary.AddRef();
    EXPECT_TRUE(CPdfDictionary(dictionary).IsUnused());

    // The container's own copy of a value in use belongs to the container
    // alone; the leak checker sees it deleted with the array.
    CPdfArray holder;
    holder.Add(value);
    EXPECT_EQ(bytesOf(holder), "[ 5 ]");
    EXPECT_FALSE(value.IsUnused());
}

TEST(Containers, DeleteTheUnusedAndReleaseTheOthers)
{
    int deaths = 0;
    auto* unused = new Probe(deaths);
    auto* held = new Probe(deaths);
    held->AddRef();
    {
        CPdfArray array;
        array.Append(unused);
        array.Append(held);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(held->IsUnused());
    delete held;
}

TEST(Containers, CopiesShareTheirValues)
{
    int deaths = 0;
    auto* source = new CPdfDictionary;
    source->Insert(CPdfName("P"), new Probe(deaths));
    {
        CPdfDictionary copy(*source);
        EXPECT_EQ(bytesOf(copy), "<< /P probe >>");
    }
    EXPECT_EQ(deaths, 0) << "destroying the copy must leave the source's value alive";
    delete source;
    EXPECT_EQ(deaths, 1);

    // Nested: the dictionary keeps a copy of the array, sharing its elements;
    // later additions to the array do not reach that copy.
    auto* array = new CPdfArray;
    array->Append(new Probe(deaths));
    CPdfDictionary outer;
    outer.Add(CPdfName("A"), *array);
    array->AddInteger(2);
    delete array;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(bytesOf(outer), "<< /A [ probe ] >>");
}

TEST(Containers, NumberedObjectsDisposeOfTheirHeldValue)
{
    int deaths = 0;
    {
        CPdfDictionary dictionary;
        dictionary.Insert(CPdfName("P"), new Probe(deaths));
        CPdfDictionaryObject object(1);
        object.SetDictionary(dictionary);
        object.SetDictionary(dictionary);
        EXPECT_EQ(bytesOf(object), "1 0 obj\r<< /P probe >> \rendobj\r");
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Composite, DeletesItsChildrenExceptThoseHeldElsewhere)
{
    int deaths = 0;
    auto* held = new NumberedProbe(2, deaths);
    {
        CPdfCompositObject composite(1);
        composite.AddObject(new NumberedProbe(1, deaths));
        composite.AddObject(held);
        composite.AddObject(new NumberedProbe(3, deaths));
        held->AddRef();
    }
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(held->IsUnused());
    delete held;
}

// Counts the flushes that reach the stream buffer.
class SyncCounter : public std::streambuf {
public:
    int syncs = 0;

protected:
    int overflow(int c) override { return c; }
    int sync() override
    {
        ++syncs;
        return 0;
    }
};

TEST(WritingPrimitive, FlushesAfterEachObject)
{
    SyncCounter buffer;
    std::ostream os(&buffer);
    CPdfInteger one(1);
    os << one;
    EXPECT_EQ(buffer.syncs, 1);
    os << CPdfInteger(2) << one;
    EXPECT_EQ(buffer.syncs, 3);
}

} // namespace
