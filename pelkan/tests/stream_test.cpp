// Stream bodies, zlib compression and the compressed object.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "baslo/baslo.h"
#include "objects/pdf_compressed_object.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_stream.h"
#include "pdf_testing.h"

using pelkan_testing::bytesOf;

namespace {

// Read by compress below and switched by FailingCompression. It is global because compress has a
// fixed C signature with no room for a test's state.
bool failCompression = false;

} // namespace

// The library's calls to zlib's compress land here, as this program defines
// it: it is zlib's own compress unless a test asks it to fail.
extern "C" int compress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen)
{
    // Returns before touching dest or destLen, so a caller finds no partial output.
    if (failCompression)
        return Z_MEM_ERROR;
    // compress2 does the work because calling compress here would recurse.
    return compress2(dest, destLen, source, sourceLen, Z_DEFAULT_COMPRESSION);
}

namespace {

// Handles content of up to 65536 bytes. Anything longer does not fit the buffer and yields the
// same marker text as damaged data.
std::string inflated(std::string_view packed)
{
    std::string out(1 << 16, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size())
        != Z_OK)
        return "<not zlib data>";
    // uncompress has replaced the capacity in size with the real length, so the unused tail is cut
    // off.
    out.resize(size);
    return out;
}

// The bytes between "stream" CR LF and CR "endstream".
std::string_view streamBytes(std::string_view written)
{
    const auto begin = written.find("stream\r\n");
    const auto end = written.rfind("\rendstream\r");
    // begin + 8 skips "stream" and its CR LF. An end before that point would make the length below
    // wrap around.
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin + 8)
        return {};
    // The view points into the caller's text, which must outlive it.
    return written.substr(begin + 8, end - begin - 8);
}

// While one of these lives, compress fails and console lines are collected instead of printed. The
// handler keeps the address of lines, so the object must stay where it was built.
class FailingCompression {
public:
    FailingCompression()
    {
        failCompression = true;
        basloSetConsoleHandler(
            [](const char* line, void* lines) { static_cast<std::vector<std::string>*>(lines)->push_back(line); },
            &lines, BASLO_CONSOLE_HANDLER_ONLY);
    }
    ~FailingCompression()
    {
        // Both settings outlast a test, so leaving them on would affect the tests that follow.
        failCompression = false;
        basloSetConsoleHandler(nullptr, nullptr, 0);
    }
    std::vector<std::string> lines;
};

TEST(PdfStream, WritesNothingWhenEmptyAndItsBodyBetweenKeywordsOtherwise)
{
    CPdfStream stream;
    EXPECT_EQ(bytesOf(stream), "");
    stream << "abc";
    EXPECT_EQ(bytesOf(stream), "stream\r\nabc\rendstream\r");
    EXPECT_EQ(bytesOf(stream), "stream\r\nabc\rendstream\r") << "writing must not consume the body";
}

TEST(PdfStream, LengthFollowsTheBodyOnlyWhenUpdated)
{
    CPdfStream stream;
    stream << "ab";
    EXPECT_EQ(stream.GetLength(), 2);
    stream << CPdfReal(0.5) << std::string("cd");
    stream.WriteBytes(3, "xyz");
    EXPECT_EQ(stream.GetLength(), 2);
    // "ab", "0.5", "cd" and "xyz" make 2 + 3 + 2 + 3 = 10 bytes, though GetLength still said 2
    // just before. The single character below raises it to 11 without another update.
    EXPECT_EQ(stream.UpdateLength(), 10);
    stream << 'q';
    EXPECT_EQ(stream.GetLength(), 11);
    EXPECT_EQ(stream.GetBody(), "ab0.5cdxyzq");
}

TEST(PdfStream, AppendCopiesTheOtherBody)
{
    CPdfStream stream;
    CPdfStream other;
    stream << "ab";
    stream.Append(other);
    EXPECT_EQ(stream.GetBody(), "ab");
    other << "cd";
    stream.Append(other);
    EXPECT_EQ(stream.GetBody(), "abcd");
    EXPECT_EQ(other.GetBody(), "cd");
    // The source is the very body being extended, so it must be doubled once and not read while it
    // grows.
    stream.Append(stream);
    EXPECT_EQ(stream.GetBody(), "abcdabcd");
}

TEST(PdfStream, WriteCompressedAppendsTheZlibForm)
{
    CPdfCompressedStream stream;
    // The return value counts the plain bytes taken in, not the packed ones appended: 0 here and
    // 5000 below. Even empty input appends a valid zlib form.
    EXPECT_EQ(stream.WriteCompressed(0, ""), 0);
    const std::string_view empty = stream.GetBody();
    EXPECT_FALSE(empty.empty());
    EXPECT_EQ(inflated(empty), "");

    const std::string text(5000, 'x');
    CPdfCompressedStream other;
    EXPECT_EQ(other.WriteCompressed(static_cast<int32_t>(text.size()), text.data()), 5000);
    EXPECT_LT(other.GetBody().size(), text.size());
    EXPECT_EQ(inflated(other.GetBody()), text);
}

TEST(PdfStream, WriteCompressedAppendsNothingWhenZlibFails)
{
    FailingCompression failing;
    CPdfStream stream;
    stream << "kept";
    EXPECT_EQ(stream.WriteCompressed(3, "abc"), -1);
    EXPECT_EQ(stream.GetBody(), "kept");
}

TEST(PdfCompressedObject, AddsFilterAndLengthAfterItsEntriesAtEveryWriteAlike)
{
    CPdfCompressedObject object(4);
    object.AddName("Type", "XObject");
    object.AddName("Subtype", "Form");
    const std::string content = "0 0 1 rg 10 10 100 50 re f\r";
    object << content;

    const std::string first = bytesOf(object);
    const std::string_view packed = streamBytes(first);
    EXPECT_EQ(inflated(packed), content);
    EXPECT_EQ(first, "4 0 obj\r<< \r/Type /XObject \r/Subtype /Form \r/Filter /FlateDecode \r/Length "
                         + std::to_string(packed.size()) + " \r>> \rstream\r\n" + std::string(packed)
                         + "\rendstream\rendobj\r");
    // A count of 2 after two writes shows that Filter and Length are not left behind in the
    // dictionary, where they would pile up.
    EXPECT_EQ(bytesOf(object), first);
    EXPECT_EQ(object.GetCount(), 2u);
    EXPECT_EQ(object.GetBody(), content) << "the body itself stays plain";
}

// Unlike a plain CPdfStream, which writes nothing when empty, this object has a zlib form to write
// even for no content.
TEST(PdfCompressedObject, WritesStreamKeywordsEvenForAnEmptyBody)
{
    CPdfCompressedObject object(1);
    const std::string written = bytesOf(object);
    EXPECT_THAT(written, ::testing::StartsWith("1 0 obj\r<< \r/Filter /FlateDecode \r/Length "));
    EXPECT_EQ(inflated(streamBytes(written)), "");
}

TEST(PdfCompressedObject, WritesItsBodyPlainWhenCompressionFails)
{
    FailingCompression failing;
    CPdfCompressedObject object(4);
    object.AddName("Type", "XObject");
    object << "abc";
    // The fallback has no Filter entry, and Length is the plain size, 3; a reader would otherwise
    // try to inflate "abc".
    EXPECT_EQ(bytesOf(object), "4 0 obj\r<< \r/Type /XObject \r/Length 3 \r>> \rstream\r\nabc\rendstream\rendobj\r");
    ASSERT_EQ(failing.lines.size(), 1u);
    EXPECT_THAT(failing.lines[0], ::testing::HasSubstr("pdf object 4"));
}

} // namespace
