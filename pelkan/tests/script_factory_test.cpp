// The script factory: the standard script from the templates, and the event
// actions of each field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "baslo/baslo.h"
#include "conversion_testing.h"
#include "convert/js_script_factory.h"
#include "convert/pdf_conv_context.h"
#include "engine_testing/scratch_dir.h"
#include "korvat/atom_records.h"
#include "objects/pdf_numbered_object.h"
#include "pelkan/pelkan.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Points the engine home at a scratch folder for one test.
class ScratchHome {
public:
    // TPL has to exist before add() is called, because opening an ofstream does not create
    // folders.
    ScratchHome()
    {
        std::filesystem::create_directories(dir_.path() / "TPL");
        const char* before = std::getenv("BASLO_HOME");
        // The value is copied before setenv runs, since the pointer from getenv may not survive a
        // change to the variable.
        if (before)
            before_ = before;
        // Kept apart from before_ so that a variable set to an empty string is restored as empty,
        // not removed.
        had_ = before != nullptr;
        setenv("BASLO_HOME", dir_.path().c_str(), 1);
    }
    // This body runs before dir_ is destroyed, so the environment stops naming the scratch folder
    // while that object still exists.
    ~ScratchHome()
    {
        if (had_)
            setenv("BASLO_HOME", before_.c_str(), 1);
        else
            unsetenv("BASLO_HOME");
    }
    void add(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. Binary mode keeps each CR LF exactly as the test spells it.
        std::ofstream(dir_.path() / "TPL" / name, std::ios::binary) << bytes;
    }

private:
    engine_testing::ScratchDir dir_;
    std::string before_;
    bool had_ = false;
};

// The written object, its stream inflated by python's zlib.
std::string inflatedBody(INumPdfObject* object)
{
    std::ostringstream written;
    object->Write(written);
    engine_testing::ScratchDir scratch;
    const std::string file = scratch.file("object.bin");
    std::ofstream(file, std::ios::binary) << written.str();
    // The slice starts 8 bytes after the first "stream", the length of that keyword with its CR
    // LF, and ends at the last CR "endstream", because packed data could contain the same bytes.
    // The result travels as hex so that CRs and high bytes survive the pipe.
    const engine_testing::ToolRun run =
        engine_testing::runPython({"-c",
                                   "import sys, zlib\nb = open(sys.argv[1], 'rb').read()\n"
                                   "s = b.index(b'stream\\r\\n') + 8\ne = b.rindex(b'\\rendstream')\n"
                                   "sys.stdout.write(zlib.decompress(b[s:e]).hex())",
                                   file});
    // ASSERT macros need a function returning void, so a failed run is only recorded here and the
    // caller still gets a string.
    EXPECT_EQ(run.status, 0) << run.err;
    std::string bytes;
    // Two hex digits make one byte: "76" becomes 0x76, 'v'. The bound i + 1 skips an unpaired last
    // character.
    for (std::size_t i = 0; i + 1 < run.out.size(); i += 2)
        bytes += static_cast<char>(std::stoi(run.out.substr(i, 2), nullptr, 16));
    return bytes;
}

// Empty lines vanish, every kept line ends in a single CR, and each template closes with one more
// CR. The second template has no final newline, yet its line is ended like the others. In the
// third, only a slash in the first column drops a line, so "/dropped too" goes while the indented
// comment stays.
TEST(StdScript, CopiesTheTemplatesLineByLineAndDropsTheViewerTemplatesSlashLines)
{
    ScratchHome home;
    home.add("stdHelpers.js", "var a = 1;\r\n\r\n// kept here\r\n");
    home.add("StdChecks.js", "var b = a / 2;");
    home.add("PDF_ctx.js", "// dropped\n  // indented stays\nvar c = b / 2; // stays\n/dropped too\n");
    CPdfConvContext context;
    // The action takes 7 and its script stream 8, which leaves 9 as the next free number. The
    // script map names the action, not the stream.
    context.NextNumber = 7;
    JScriptFactory factory(&context);
    ASSERT_TRUE(factory.MakeStdScript());

    EXPECT_THAT(factory.GetScriptMap(), ElementsAre(Pair("!STD", 7)));
    EXPECT_EQ(context.NextNumber, 9);
    ASSERT_EQ(context.Objects.count(7), 1u);
    std::ostringstream action;
    // Writing the entry stored under 7 also emits object 8, so both can be checked in one string.
    context.Objects[7]->Write(action);
    EXPECT_THAT(action.str(), HasSubstr("/S /JavaScript \r/JS 8 0 R"));
    EXPECT_THAT(action.str(), HasSubstr("8 0 obj\r<< \r/Filter /FlateDecode \r/Length "));
    EXPECT_EQ(inflatedBody(context.Objects[7]),
              "var a = 1;\r// kept here\r\r"
              "var b = a / 2;\r\r"
              "  // indented stays\rvar c = b / 2; // stays\r\r");
}

// The first and last templates are present, so a failure in the middle must also discard what was
// already read: no map entry, no object, and no number taken from the context.
TEST(StdScript, AMissingTemplateLeavesNoScriptAndIsNamed)
{
    ScratchHome home;
    home.add("stdHelpers.js", "var a = 1;\n");
    home.add("PDF_ctx.js", "var c = 3;\n");
    std::vector<std::string> console;
    basloSetConsoleHandler([](const char* line, void* lines) { static_cast<std::vector<std::string>*>(lines)->push_back(line); },
                           &console, BASLO_CONSOLE_HANDLER_ONLY);
    CPdfConvContext context;
    context.NextNumber = 7;
    JScriptFactory factory(&context);
    const bool made = factory.MakeStdScript();
    // The handler holds the address of the local vector, so it is removed right after the call,
    // before any check can end the test.
    basloSetConsoleHandler(nullptr, nullptr, 0);

    EXPECT_FALSE(made);
    EXPECT_TRUE(factory.GetScriptMap().empty());
    EXPECT_EQ(context.NextNumber, 7);
    EXPECT_TRUE(context.Objects.empty());
    EXPECT_EQ(std::count_if(console.begin(), console.end(),
                            [](const std::string& line) { return line.find("TPL/StdChecks.js") != std::string::npos; }),
              1);
}

// A converted page carries "!STD" as the three laid-out templates give it,
// and every script of the document parses as ECMAScript 3.
TEST(StdScript, AConvertedDocumentCarriesItAndEveryScriptParses)
{
    pelkan_testing::Forms forms;
    const KorvatHandle form = forms.openPrint("ZP21_print");
    ASSERT_NE(form, 0u);
    engine_testing::ScratchDir scratch;
    const std::string pdf = scratch.file("page.pdf");
    ASSERT_EQ(PELKAN_ConvertKorvatH2Pdf(form, pdf.c_str()), 1);

    // The folder name is joined without a separator, which relies on the home directory ending in
    // one.
    const std::string tpl = std::string(basloGetHomeDirectory()) + "TPL/";
    // The script rebuilds the expected text from the templates by itself, then compares it with
    // the stream under "!STD". The name array alternates names and references, hence the step of
    // 2. Each script is also saved for the parsing step, with "!" turned into "_", so "!STD"
    // becomes _STD.js.
    const engine_testing::ToolRun read = pelkan_testing::readWithPypdf(pdf, R"PY(
import os
def lines(name, drop_slash):
    text = open(sys.argv[2] + name, 'rb').read().replace(b'\r\n', b'\n')
    kept = [l for l in text.split(b'\n') if l and not (drop_slash and l.startswith(b'/'))]
    return b''.join(l + b'\r' for l in kept) + b'\r'
expected = lines('stdHelpers.js', False) + lines('StdChecks.js', False) + lines('PDF_ctx.js', True)
names = reader.trailer['/Root']['/Names']['/JavaScript']['/Names']
scripts = {names[i]: names[i + 1].get_object() for i in range(0, len(names), 2)}
refs = {names[i]: names[i + 1] for i in range(0, len(names), 2)}
std = scripts['!STD']
std.indirect_reference = refs['!STD']
assert std['/JS'].indirect_reference.idnum == std.indirect_reference.idnum + 1
assert std['/JS'].get_data() == expected, 'the standard script differs'
scripts['open'] = reader.trailer['/Root']['/OpenAction']
for name, action in scripts.items():
    js = action['/JS']
    data = js.get_data() if hasattr(js, 'get_data') else js.encode('cp1251')
    open(os.path.join(sys.argv[3], name.replace('!', '_') + '.js'), 'wb').write(data)
print(' '.join(sorted(scripts)))
)PY", {tpl, scratch.path().string()});
    // Fatal, because the Node step reads the files this run saves.
    ASSERT_EQ(read.status, 0) << read.err;
    // The names come out sorted by byte value, which puts "!" ahead of letters.
    EXPECT_EQ(read.out, "!Handlers !STD open\n");

    // acorn throws on a syntax error, so "parsed" is printed only after all three files went
    // through.
    const engine_testing::ToolRun parse = pelkan_testing::runNode(R"JS(
const fs = require('fs');
const acorn = require(ACORN);
// A script stream is a PDF text string (UTF-16BE after FE FF); the open
// action was saved as Windows-1251.
function text(file) {
  const bytes = fs.readFileSync(process.argv[1] + '/' + file);
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder('utf-16be').decode(bytes.subarray(2));
  return new TextDecoder(file === 'open.js' ? 'windows-1251' : 'latin1').decode(bytes);
}
for (const file of ['_Handlers.js', '_STD.js', 'open.js'])
  acorn.parse(text(file), {ecmaVersion: 3});
console.log('parsed');
)JS", {scratch.path().string()});
    EXPECT_EQ(parse.out, "parsed\n") << parse.err;
}

// One row of the table: the record's settings and the trigger keys expected from them, in the
// order GetScriptMap yields them.
struct EventCase {
    const char* what;
    uint32_t kind;
    uint8_t buttonBits;
    char vocabulary;
    uint8_t vocBits;
    std::vector<std::string> keys;
};

// The keys of each field's actions, numbered from 20 on.
TEST(FieldEvents, EachKindOfFieldGetsItsTriggers)
{
    // "K" takes the place of "F" only when the name starts with '#' and bit 0x20 is set; the third
    // row has the name alone and keeps "F". For marks, bits 8 add "D", while 9 and 0 do not.
    const std::vector<EventCase> cases = {
        {"text field", FT_TEXT, 0, 0, 0, {"Bl", "F", "Fo"}},
        {"text field with a word list", FT_TEXT, 0, '#', 0x20, {"Bl", "Fo", "K"}},
        {"word-list name without its flag", FT_TEXT, 0, '#', 0, {"Bl", "F", "Fo"}},
        {"push button", FT_MARK, 8, 0, 0, {"Bl", "D", "Fo"}},
        {"button bits 9", FT_MARK, 9, 0, 0, {"Bl", "Fo"}},
        {"check box", FT_MARK, 0, 0, 0, {"Bl", "Fo"}},
    };
    CPdfConvContext context;
    // One factory serves all the rows, so the key comparison also proves that each call replaces
    // the previous field's keys instead of adding to them.
    JScriptFactory factory(&context);
    for (const EventCase& c : cases) {
        tagKorvatText text{};
        tagKorvatMark mark{};
        text.head.tp = FT_TEXT;
        text.vocabulary[0] = c.vocabulary;
        text.vocBits = c.vocBits;
        mark.head.tp = FT_MARK;
        mark.field.bits = c.buttonBits;
        // Only the head is handed over, so tp must match the record that surrounds it.
        const tagKorvatAtom* atom = c.kind == FT_TEXT ? &text.head : &mark.head;

        std::map<int, INumPdfObject*> objects;
        ASSERT_TRUE(factory.MakeFieldEvents(atom, 20, &objects)) << c.what;
        std::vector<std::string> keys;
        std::vector<int> numbers;
        for (const auto& [key, number] : factory.GetScriptMap()) {
            keys.push_back(key);
            numbers.push_back(number);
        }
        EXPECT_EQ(keys, c.keys) << c.what;
        ASSERT_EQ(objects.size(), keys.size()) << c.what;
        // The map iterates in ascending order, so counting up from 20 exposes a gap: three actions
        // must be 20, 21 and 22.
        int expected = 20;
        for (const auto& [number, object] : objects) {
            EXPECT_EQ(number, expected++) << c.what;
            std::ostringstream written;
            object->Write(written);
            EXPECT_THAT(written.str(), HasSubstr("/S /JavaScript")) << c.what;
            // These objects went into the test's own map, not into the context, so the test frees
            // them.
            delete object;
        }
    }
}

TEST(FieldEvents, ActionTextsFollowTheirTriggers)
{
    CPdfConvContext context;
    JScriptFactory factory(&context);
    tagKorvatText text{};
    text.head.tp = FT_TEXT;
    std::map<int, INumPdfObject*> objects;
    ASSERT_TRUE(factory.MakeFieldEvents(&text.head, 1, &objects));
    std::map<std::string, std::string> written;
    // The script map gives the number for a key and the object map gives the object for that
    // number; at() throws if the two disagree.
    for (const auto& [key, number] : factory.GetScriptMap()) {
        std::ostringstream os;
        objects.at(number)->Write(os);
        written[key] = os.str();
    }
    // Parentheses inside a PDF literal string are escaped with backslashes, so pdfKillFocus(); is
    // written as (pdfKillFocus\(\);).
    EXPECT_THAT(written["Bl"], HasSubstr("(pdfKillFocus\\(\\);)"));
    EXPECT_THAT(written["F"], HasSubstr("(if \\(LumbrixTCTX.Logic\\) pdfFieldChange\\(\\);)"));
    EXPECT_THAT(written["Fo"], HasSubstr("(pdfGetFocus\\(\\);)"));
    for (auto& [number, object] : objects)
        delete object;

    // The call is refused without clearing the three keys left by the successful call above.
    EXPECT_FALSE(factory.MakeFieldEvents(&text.head, 1, nullptr));
    EXPECT_EQ(factory.GetScriptMap().size(), 3u) << "without a map nothing changes";
}

} // namespace
