// Golden bytes of every value, container and numbered object: the other
// writers and the cross-reference table rely on each blank and line end.

#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <string>
#include <vector>

#include "common/cp1251_literal.h"
#include "objects/pdf_array.h"
#include "objects/pdf_composite.h"
#include "objects/pdf_dictionary.h"
#include "objects/pdf_indirect_objects.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_reference.h"
#include "objects/pdf_separators.h"
#include "objects/pdf_strings.h"
#include "pdf_testing.h"

using namespace common::literals;
using pelkan_testing::bytesOf;

namespace {

// One row of the table: a label, a function that builds and serializes a value, and the exact
// bytes it must give. The row holds a function instead of a finished string because the table is
// built once, while each test has to serialize again under the locale in force at that moment.
struct GoldenCase {
    const char* name;
    std::function<std::string()> write;
    // Compared by length, so it may hold NUL bytes. Rows with 16-bit text pass the byte count for
    // that reason: "Ж", CR LF, "Ж" gives 1 parenthesis, 2 marker bytes, 2 for the letter, a NUL,
    // the 2 characters of the escaped CR, 2 for the letter and 1 parenthesis, 11 in all. Without
    // the count the literal would end at its first NUL, after 5 bytes.
    std::string expected;
};

// Copies the bytes by the length of the view; nothing is transcoded here.
std::string cp1251(std::string_view text)
{
    return std::string(text);
}

// Sample shared by the plain dictionary, nested array and dictionary object rows, so a change here
// alters all three expected texts. Entries are written in the order they are added.
CPdfDictionary typeFontSize3()
{
    CPdfDictionary dictionary;
    dictionary.Add(CPdfName("Type"), CPdfName("Font"));
    dictionary.Add(CPdfName("Size"), CPdfInteger(3));
    return dictionary;
}

const std::vector<GoldenCase>& goldenCases()
{
    // Built on the first call and then shared by both tests. Building it only stores the
    // functions; no value is serialized until a test calls write().
    static const std::vector<GoldenCase> cases = {
        // Names: delimiters, blanks, "#" and high bytes are escaped.
        {"name", [] { return bytesOf(CPdfName("Type")); }, "/Type"},
        {"empty name", [] { return bytesOf(CPdfName("")); }, ""},
        {"name escapes", [] { return bytesOf(CPdfName("A B#(c)/d%")); }, "/A#20B#23#28c#29#2Fd#25"},
        {"name of a Cyrillic face", [] { return bytesOf(CPdfName(cp1251("Шрифт"_cp1251))); }, "/#D8#F0#E8#F4#F2"},
        {"name keeps valid bytes", [] { return bytesOf(CPdfName("Helvetica-Bold,Italic")); },
         "/Helvetica-Bold,Italic"},

        // Literal strings: backslashes doubled first, then parentheses escaped.
        {"literal string", [] { return bytesOf(CPdfSimpleString("a(b)c\\d")); }, "(a\\(b\\)c\\\\d)"},
        {"literal string written twice",
         [] {
             // The same object is written twice to show that escaping leaves the stored text
             // alone. Were the escaped form kept, the second pass would double its backslashes
             // again.
             CPdfSimpleString value("a(b)c\\d");
             return bytesOf(value) + bytesOf(value);
         },
         "(a\\(b\\)c\\\\d)(a\\(b\\)c\\\\d)"},
        {"empty literal string", [] { return bytesOf(CPdfSimpleString()); }, "()"},
        {"raw string", [] { return bytesOf(CPdfString("<< /A 1 >>")); }, "<< /A 1 >>"},

        // Text strings: 8-bit form unless a character lies above U+00FF.
        {"text string, 8-bit", [] { return bytesOf(CPdfUString("AB(1)")); }, "(AB\\(1\\))"},
        {"empty text string", [] { return bytesOf(CPdfUString()); }, "()"},
        {"line feed as CR", [] { return bytesOf(CPdfUString("a\nb\rc")); }, "(a\\rb\\rc)"},
        {"CR LF as one CR", [] { return bytesOf(CPdfUString("a\r\nb\r\n\r\nc\n\r")); }, "(a\\rb\\r\\rc\\r\\r)"},
        {"16-bit CR LF as one CR", [] { return bytesOf(CPdfUString(cp1251("Ж\r\nЖ"_cp1251))); },
         std::string("(\xFE\xFF\x04\x16\x00\\r\x04\x16)", 11)},
        {"text string, 16-bit", [] { return bytesOf(CPdfUString(cp1251("AЖ\\"_cp1251))); },
         std::string("(\xFE\xFF\x00" "A\x04\x16\x00\\\\)", 11)},
        // U+040A keeps its low byte 0x0A; only U+000A becomes a CR.
        {"16-bit low byte 0x0A", [] { return bytesOf(CPdfUString(cp1251("Њ\n"_cp1251))); },
         std::string("(\xFE\xFF\x04\\n\x00\\r)", 10)},
        {"WritePdfTextString, 16-bit",
         [] {
             // Unlike CPdfUString, this function adds no enclosing parentheses, escapes nothing
             // and keeps the line feed: after the FE FF marker come 04 16, 00 28 and 00 0A, 8
             // bytes in total.
             std::ostringstream out;
             WritePdfTextString(cp1251("Ж(\n"_cp1251), out);
             return out.str();
         },
         std::string("\xFE\xFF\x04\x16\x00(\x00\n", 8)},
        {"WritePdfTextString, 8-bit",
         [] {
             // No character lies above U+00FF, so there is no marker and the three bytes pass
             // through unchanged.
             std::ostringstream out;
             WritePdfTextString("a(\n", out);
             return out.str();
         },
         "a(\n"},
        {"hex string", [] { return bytesOf(CPdfHexString("\x0A\xE9")); }, "<0ae9>"},
        {"hex unit string", [] { return bytesOf(CPdfHexUString(u"\u040A\u00E9")); }, "<040a00e9>"},

        // Numbers: six significant digits, never a decimal comma or grouping.
        {"reals",
         [] {
             std::string out;
             // Rounding to six significant digits turns 841.8897637 into 841.89, as the trailing
             // zero is dropped, and 612.0 loses its decimal point altogether.
             for (double value : {612.0, 0.5, 841.8897637, 1.0 / 3, -2.25, 72.0, 0.0})
                 out += bytesOf(CPdfReal(value)) + " ";
             return out;
         },
         "612 0.5 841.89 0.333333 -2.25 72 0 "},
        // PDF knows no exponent notation.
        {"reals out of the general range",
         [] { return bytesOf(CPdfReal(1234567.8)) + " " + bytesOf(CPdfReal(-0.0000123456789)); },
         "1234570 -0.0000123457"},
        {"integers", [] { return bytesOf(CPdfInteger(1234567)) + " " + bytesOf(CPdfInteger(-17)); },
         "1234567 -17"},
        {"booleans", [] { return bytesOf(CPdfBool(true)) + " " + bytesOf(CPdfBool(false)); }, "true false"},
        {"reference", [] { return bytesOf(CPdfReference(12, 0, "R")); }, "12 0 R"},
        {"separators", [] { return bytesOf(CPdfSpace()) + bytesOf(CPdfEndl()); }, " \r"},

        // Arrays and dictionaries.
        {"empty array", [] { return bytesOf(CPdfArray()); }, "[  ]"},
        {"array",
         [] {
             CPdfArray array;
             for (int value : {0, 0, 612, 792})
                 array.AddInteger(value);
             return bytesOf(array);
         },
         "[ 0 0 612 792 ]"},
        {"array of every kind",
         [] {
             CPdfArray inner;
             inner.AddReal(0.5);
             CPdfArray array;
             array.Add(CPdfName("N"));
             array.Add(CPdfReference(3, 0, "R"));
             // The line break takes the place of an element and gets its own separator, which puts
             // a blank on both sides of the CR.
             array.AddEndl();
             array.Add(inner);
             array.Add(typeFontSize3());
             // Bare text goes in as it stands, with neither parentheses nor a slash, so the caller
             // must pass valid PDF syntax.
             array.Add("raw");
             array.Add(CPdfBool(false));
             return bytesOf(array);
         },
         "[ /N 3 0 R \r [ 0.5 ] << /Type /Font /Size 3 >> raw false ]"},
        {"empty dictionary", [] { return bytesOf(CPdfDictionary()); }, "<< >>"},
        {"dictionary", [] { return bytesOf(typeFontSize3()); }, "<< /Type /Font /Size 3 >>"},
        {"key added twice",
         [] {
             CPdfDictionary dictionary;
             dictionary.Add(CPdfName("Length"), CPdfInteger(1));
             // A second Add under the same key does not replace the first; both entries are
             // written, so code that needs unique keys must see to that itself.
             dictionary.Add(CPdfName("Length"), CPdfInteger(2));
             return bytesOf(dictionary);
         },
         "<< /Length 1 /Length 2 >>"},
        {"line break entry",
         [] {
             CPdfDictionary dictionary;
             dictionary.Add(CPdfName("A"), CPdfInteger(1));
             // The break stands where an entry would, which leaves two blanks before the CR and
             // one after it.
             dictionary.AddEndl();
             dictionary.AddName("Type", "Catalog");
             return bytesOf(dictionary);
         },
         "<< /A 1  \r /Type /Catalog >>"},
        {"AddName with an empty value adds nothing",
         [] {
             CPdfDictionary dictionary;
             dictionary.AddName("S", "");
             // The count is appended to prove that no entry was stored, not merely that nothing
             // was printed.
             return bytesOf(dictionary) + std::to_string(dictionary.GetCount());
         },
         "<< >>0"},

        // Numbered objects.
        {"object 7 with /Type /Page",
         [] {
             CPdfObject object(7);
             object.AddName("Type", "Page");
             return bytesOf(object);
         },
         "7 0 obj\r<< \r/Type /Page \r>> \rendobj\r"},
        {"object with a stream",
         [] {
             CPdfObject object(2);
             object << "abc";
             // Taken after the data is inserted, so that GetLength() sees all of "abc" and gives
             // 3. The CR written before endstream is not counted. The entry still comes out ahead
             // of the stream.
             object.Add(CPdfName("Length"), CPdfInteger(object.GetLength()));
             return bytesOf(object);
         },
         "2 0 obj\r<< \r/Length 3 \r>> \rstream\r\nabc\rendstream\rendobj\r"},
        {"name and type", [] { return bytesOf(CPdfObject(4, "F1", "Font")); },
         "4 0 obj\r<< \r/Type /Font \r/Name /F1 \r>> \rendobj\r"},
        {"empty name and type", [] { return bytesOf(CPdfObject(4, "", "")); }, "4 0 obj\r<< \r>> \rendobj\r"},
        {"object from a parameter record", [] { return bytesOf(CPdfObject(tagPdfObjectParm{5, "Im1", "XObject", "Image"})); },
         "5 0 obj\r<< \r/Type /XObject \r/Subtype /Image \r/Name /Im1 \r>> \rendobj\r"},
        {"unset dictionary object", [] { return bytesOf(CPdfDictionaryObject(3)); }, "3 0 obj\rendobj\r"},
        {"dictionary object",
         [] {
             CPdfDictionaryObject object(3);
             object.SetDictionary(typeFontSize3());
             // Once a dictionary has been set, it alone forms the body; this entry leaves no trace
             // in the bytes.
             object.AddName("Ignored", "Part");
             return bytesOf(object);
         },
         "3 0 obj\r<< /Type /Font /Size 3 >> \rendobj\r"},
        {"array object",
         [] {
             CPdfArray array;
             array.AddInteger(1);
             CPdfArrayObject object(6);
             object.SetArray(array);
             return bytesOf(object);
         },
         "6 0 obj\r[ 1 ] \rendobj\r"},
        {"indirect integer", [] { return bytesOf(CPdfInderectInteger(8, 1234)); }, "8 0 obj\r1234\rendobj\r"},
        {"refs array from 5 3 5",
         [] {
             std::vector<int> numbers = {5, 3, 5};
             // The references come out in ascending order with the duplicate kept, and the
             // caller's own vector is reordered too: 5 3 5 reads 3 5 5 afterwards, hence the final
             // "355". Callers that need the original order must keep a copy.
             CPdfInderectRefsArray refs(9, numbers);
             return bytesOf(refs) + std::to_string(numbers[0]) + std::to_string(numbers[1])
                    + std::to_string(numbers[2]);
         },
         "9 0 obj\r[ 3 0 R 5 0 R 5 0 R ]\rendobj\r355"},
        {"empty refs array",
         [] {
             // An empty list still gives a valid array, with the same two blanks between the
             // brackets as an empty CPdfArray.
             std::vector<int> numbers;
             return bytesOf(CPdfInderectRefsArray(9, numbers));
         },
         "9 0 obj\r[  ]\rendobj\r"},
        {"composite written 10 11 12",
         [] {
             // A composite writes only its parts, so numbers 10 and 11 each appear once although a
             // composite and a plain object share them. The parts are added as 12, 11 and then 10,
             // yet come out in ascending order, through the nested level as well.
             CPdfCompositObject outer(10);
             auto* nested = new CPdfCompositObject(11);
             nested->AddObject(new CPdfInderectInteger(12, 7));
             nested->AddObject(new CPdfObject(11, "", "Pages"));
             outer.AddObject(nested);
             outer.AddObject(new CPdfObject(10, "", "Catalog"));
             return bytesOf(outer);
         },
         "10 0 obj\r<< \r/Type /Catalog \r>> \rendobj\r"
         "11 0 obj\r<< \r/Type /Pages \r>> \rendobj\r"
         "12 0 obj\r7\rendobj\r"},
    };
    return cases;
}

TEST(WrittenForms, MatchTheirGoldenBytes)
{
    // EXPECT in the loop lets the remaining rows run after a mismatch, and the row's name tells
    // which one failed.
    for (const GoldenCase& c : goldenCases())
        EXPECT_EQ(c.write(), c.expected) << c.name;
}

// A locale such as the program may set: a decimal comma and grouped digits.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with the value 3, not the digit "3": groups of three digits, repeated to the
    // left, so 1234567 would print as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST(WrittenForms, AreTheSameUnderADecimalCommaLocale)
{
    // The new locale owns the facet and deletes it. Only streams constructed after this call take
    // up the global locale, so it has to come before the probe and the writes.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    std::ostringstream probe;
    probe << 1234.5;
    // Guards against an empty success: if the locale had not taken effect, the rows below would
    // match without testing anything.
    EXPECT_EQ(probe.str(), "1.234,5") << "the test locale is not in force";
    for (const GoldenCase& c : goldenCases())
        EXPECT_EQ(c.write(), c.expected) << c.name;
    // The global locale belongs to the whole process, so later tests would inherit the decimal
    // comma. The checks above use EXPECT, since a failing ASSERT would return before this line.
    std::locale::global(previous);
}

} // namespace
