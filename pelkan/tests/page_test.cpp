// The page dictionary, the page tree's kids, the annotation composite and the
// JavaScript action.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/cp1251_literal.h"
#include "objects/pdf_javascript.h"
#include "objects/pdf_name.h"
#include "objects/pdf_page.h"
#include "pdf_testing.h"

using namespace common::literals;
using pelkan_testing::bytesOf;

namespace {

// Page 3 of tree 2, content 4, annotations 5, on A4; the arguments are made
// and destroyed here, so the page must hold copies.
void createPage(CPdfPageObj& page, const std::map<std::string, int>* actions)
{
    CPdfArray mediaBox;
    for (double side : {0.0, 0.0, 595.2, 841.92})
        mediaBox.AddReal(side);
    CPdfArray procSet;
    procSet.Add(CPdfName("PDF"));
    CPdfDictionary resources;
    resources.Add(CPdfName("ProcSet"), procSet);
    page.Create(mediaBox, CPdfReference(2, 0, "R"), resources, CPdfReference(4, 0, "R"), CPdfReference(5, 0, "R"),
                actions);
}

const std::string kPageHead = "3 0 obj\r<< \r/Type /Page \r";
const std::string kPageEntries = "/Parent 2 0 R \r/Resources << /ProcSet [ /PDF ] >> \r/Contents 4 0 R \r"
                                 "/Annots 5 0 R \r/MediaBox [ 0 0 595.2 841.92 ] \r";
const std::string kPageEnd = ">> \rendobj\r";

TEST(PageObject, WritesItsEntriesInOrderWithTheActionsAsGiven)
{
    // A page on which Create was not called still writes a complete object, with its type and none
    // of the other entries.
    EXPECT_EQ(bytesOf(CPdfPageObj(3)), kPageHead + kPageEnd);

    struct Case {
        const char* name;
        const std::map<std::string, int>* actions;
        std::string aa;
    };
    // A null pointer and an empty map are different input: null leaves /AA out, the empty map
    // gives an empty dictionary.
    const std::map<std::string, int> none;
    // Byte order of the names: upper case before lower case.
    std::map<std::string, int> two;
    // Added as O, C, c, they come out as C (0x43), O (0x4F), c (0x63), because std::map sorts its
    // keys.
    two.emplace("O", 12);
    two.emplace("C", 13);
    two.emplace("c", 14);
    const Case cases[] = {
        {"no actions", nullptr, ""},
        {"an empty map", &none, "/AA << >> \r"},
        {"three actions", &two, "/AA << /C 13 0 R /O 12 0 R /c 14 0 R >> \r"},
    };
    for (const Case& c : cases) {
        CPdfPageObj page(3);
        createPage(page, c.actions);
        EXPECT_EQ(bytesOf(page), kPageHead + kPageEntries + c.aa + kPageEnd) << c.name;
    }
}

TEST(PageTree, KeepsItsKidsInTheOrderAdded)
{
    CPdfPageTreeObj tree(2);
    // Without kids the tree writes neither a /Kids nor a /Count entry.
    EXPECT_EQ(bytesOf(tree), "2 0 obj\r<< \r/Type /Pages \r>> \rendobj\r");
    {
        CPdfReference first(7, 0, "R");
        // 7 goes in before 3, so sorting by number would show. Renumbering the first reference to
        // 99 afterwards must not reach the tree, which shows that AddKid took a copy.
        tree.AddKid(first);
        tree.AddKid(CPdfReference(3, 0, "R"));
        first.SetNumber(99);
    }
    CPdfArray kids(tree.GetKids());
    EXPECT_EQ(bytesOf(kids), "[ 7 0 R 3 0 R ]");
}

TEST(PageAnnotations, AnEmptyCompositeWritesNothingAndTakesNoNumber)
{
    CPdfAllPageAnnots annots(8);
    EXPECT_EQ(bytesOf(annots), "");
    EXPECT_EQ(annots.GetObjectCount(), 0);
    // The number 8 stays free for the next object, so an empty composite leaves no gap in the
    // numbering.
    EXPECT_EQ(annots.GetNextNumber(), 8);

    annots.AddObject(new CPdfObject(8, "", "Annot"));
    annots.AddObject(new CPdfObject(9, "", "Annot"));
    EXPECT_EQ(annots.GetNextNumber(), 10);
    EXPECT_EQ(bytesOf(annots), "8 0 obj\r<< \r/Type /Annot \r>> \rendobj\r9 0 obj\r<< \r/Type /Annot \r>> \rendobj\r");
}

// A script class of the conversion goes on appending to the holder.
class GrowingScript : public AScript {
public:
    using AScript::AScript;
    void Append(const std::string& more) { Text() << more; }
};

TEST(ScriptHolder, GivesTheWholeTextEachTime)
{
    GrowingScript script("var a = 1;\r");
    std::string text = "left over";
    // GetText replaces what the string held, and reading does not use the text up: the second call
    // gives the same, and the third gives the old and the appended text together.
    script.GetText(text);
    EXPECT_EQ(text, "var a = 1;\r");
    script.GetText(text);
    EXPECT_EQ(text, "var a = 1;\r");
    script.Append("a += 2;\r");
    script.GetText(text);
    EXPECT_EQ(text, "var a = 1;\ra += 2;\r");
}

TEST(JavaScriptAction, IsOneObjectWithTheScriptAsATextString)
{
    struct Case {
        const char* name;
        std::string script;
        std::string js;
    };
    // Parentheses get a backslash, and a carriage return becomes a backslash and an r. The
    // Cyrillic script goes from Windows-1251 to UTF-16, high byte first, behind the mark FE FF:
    // U+0414 and U+0430 become 04 14 04 30, which with the mark and the two parentheses makes the
    // 8 bytes given.
    const Case cases[] = {
        {"plain", "app.alert(1);\r", "(app.alert\\(1\\);\\r)"},
        {"empty", "", "()"},
        {"Cyrillic", std::string("Да"_cp1251), std::string("(\xFE\xFF\x04\x14\x04\x30)", 8)},
    };
    for (const Case& c : cases) {
        AScript script(c.script);
        CPdfJavaScript action(9, &script);
        EXPECT_EQ(bytesOf(action), "9 0 obj\r<< \r/S /JavaScript \r/JS " + c.js + " \r>> \rendobj\r") << c.name;
        EXPECT_EQ(action.GetObjectCount(), 1);
        EXPECT_EQ(action.GetNextNumber(), 10);
        EXPECT_EQ(bytesOf(CPdfReference(action.GetReference())), "9 0 R");
    }

    // The holder is the caller's: the action keeps a copy of its text.
    auto* script = new GrowingScript("a();");
    CPdfJavaScript action(4, script);
    // The holder is changed and then deleted before the action writes: only a(); may appear, and a
    // kept pointer would read freed memory.
    script->Append("b();");
    delete script;
    EXPECT_EQ(bytesOf(action), "4 0 obj\r<< \r/S /JavaScript \r/JS (a\\(\\);) \r>> \rendobj\r");

    // No holder gives the same empty string as an empty script.
    EXPECT_EQ(bytesOf(CPdfJavaScript(5, nullptr)), "5 0 obj\r<< \r/S /JavaScript \r/JS () \r>> \rendobj\r");
}

} // namespace
