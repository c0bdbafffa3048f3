// Texts of forms and dependency files that would end a string literal,
// break a line, close an HTML script element or carry code: every rule
// script made of them must parse, and run in node, each text must reach the
// script run time exactly as it was written.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <engine_testing/node_run.h>
#include <engine_testing/scratch_dir.h>

#include "cp1251_text.h"
#include "rule_testing.h"
#include "rules/arule_maker.h"
#include "rules/arule_script.h"
#include "rules/rule_message.h"

namespace {

using mirsol_testing::Hex;
using mirsol_testing::RuleForm;

std::string Bytes(int from, int to)
{
    std::string text;
    for (int b = from; b <= to; ++b)
        text += static_cast<char>(b);
    return text;
}

// Texts that break scripts that write them bare.
const std::vector<std::string>& HostileTexts()
{
    static const std::vector<std::string> texts = {
        "\"", "\\", "'", "\r", "\n", "</script>", "x\\", "a\"); alert(1); //", "<!--", "]]>", Bytes(1, 255),
    };
    return texts;
}

// One rule script and the calls it must make.
struct ScriptCase {
    std::string name;
    std::string callName;
    std::string script;
    std::vector<std::string> calls;
};

// The calls of a rule whose function fails: parameters (`values` in place
// of the rule's own where given), the call with the field values, and for
// a check with error fields (flags 0x3001 at least) the error marks, the
// message and the focus on the first field.
std::vector<std::string> ExpectedCalls(const ARule& rule, bool pages, const std::map<std::size_t, std::string>& values)
{
    auto name = [&](std::size_t i) { return pages ? rule.formId + "." + rule.fields[i].name : rule.fields[i].name; };
    std::vector<std::string> calls;
    if (!rule.parameters.empty())
        calls.push_back("cpClearParameters");
    for (std::size_t i = 0; i < rule.parameters.size(); ++i) {
        const auto value = values.find(i);
        calls.push_back("cpSetParameter|#" + std::to_string(i) + "|" +
                        Hex(value != values.end() ? value->second : rule.parameters[i]));
    }
    std::string call = "call";
    for (std::size_t i = 0; i < rule.fields.size(); ++i)
        call += "|" + Hex(name(i));
    calls.push_back(call);
    if (rule.kind & RULE_CHECK) {
        for (std::size_t i = 0; i < rule.fields.size(); ++i)
            calls.push_back("caSetFieldError|" + Hex(name(i)) + "|" + Hex(rule.message));
        calls.push_back("caMessage|" + Hex(rule.message) + "|" + Hex("ERROR") + "|" + Hex("OK"));
        calls.push_back("caSetFocus|" + Hex(name(0)));
        calls.push_back("CanSetFocus|" + Hex(name(0)));
    }
    return calls;
}

class ScriptInjection : public ::testing::Test {
protected:
    ScriptInjection()
    {
        SetMessageLibraryFolder(MESSAGE_LIBRARY_FOLDER);
        EXPECT_EQ(LoadMessageLibrary(), 1);
    }
    ~ScriptInjection() override
    {
        FreeMessageLibrary();
        SetMessageLibraryFolder(nullptr);
    }

    void Add(const std::string& name, const ARule& rule, bool pages = false,
             const std::map<std::size_t, std::string>& values = {})
    {
        ARuleScript single;
        ARuleScript_MultyPage multi;
        ARuleScript& script = pages ? multi : single;
        EXPECT_EQ(script.Build(&rule), 1) << name;
        std::string callName;
        rule.GetFunctionName(callName);
        cases.push_back({name, callName, script.Text(), ExpectedCalls(rule, pages, values)});
    }

    // Runs every case in node and compares the calls.
    void Run()
    {
        std::string input;
        for (const ScriptCase& c : cases) {
            EXPECT_EQ(c.script.find('\n'), std::string::npos) << c.name;
            EXPECT_EQ(c.script.find('<'), std::string::npos) << c.name;
            input += c.callName + "\t" + Hex(c.script) + "\n";
        }
        const std::string inputPath = scratch.file("rules.txt");
        std::ofstream(inputPath, std::ios::binary) << input;
        const engine_testing::ToolRun run = engine_testing::runNodeScript(RULE_SCRIPT_HARNESS, {inputPath});
        ASSERT_EQ(run.status, 0) << run.err;

        std::map<std::size_t, std::vector<std::string>> calls;
        std::istringstream lines(run.out);
        std::size_t current = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("case ", 0) == 0) {
                current = std::stoul(line.substr(5));
                calls[current];
                EXPECT_EQ(line, "case " + std::to_string(current)) << cases.at(current).name;
            } else {
                calls[current].push_back(line);
            }
        }
        ASSERT_EQ(calls.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(calls[i], cases[i].calls) << cases[i].name;
    }

    engine_testing::ScratchDir scratch;
    std::vector<ScriptCase> cases;
};

// Field IDs of every byte but the space, the alphabet of every byte and
// hostile format texts: the makers' rules carry them to the scripts.
TEST_F(ScriptInjection, FieldRules)
{
    RuleForm form;
    const std::string all = Bytes(1, 255);
    const std::vector<std::string> patterns = {
        "/\"\\'</script>/", "/\r\n\x01\x7F&\\\\/", "/a\\\"b\\'c\\/", "/\x98\xC0\xFF-[]|/",
    };
    ARuleMaker maker;
    maker.SetForm(form.form);
    for (std::size_t chunk = 0; chunk * 16 < all.size(); ++chunk) {
        const std::string id = all.substr(chunk * 16, 16);
        const std::string pattern = patterns[chunk % patterns.size()];
        const tagKorvatText* field = form.AddText(
            id,
            [&](tagKorvatText& f) {
                f.field.chk = f.field.err = 0x1 | 0x4 | 0x8;
                f.conversion = 6;
                std::memcpy(f.pattern, pattern.data(), pattern.size());
            },
            chunk == 0 ? all.c_str() : "");
        ASSERT_NE(field, nullptr) << chunk;
        ARuleList rules;
        maker.MakeFromField(form.form, &field->head, &rules);
        ASSERT_EQ(rules.size(), chunk == 0 ? 4u : 3u);
        for (const ARule& rule : rules) {
            std::map<std::size_t, std::string> values;
            if (rule.baseName == "stdChk_Format") {
                values[0] = pattern.substr(1, pattern.size() - 2);
            } else if (rule.baseName == "stdChk_Alpha") {
                // A character class: "\" and the class's own characters escaped.
                std::string escaped;
                for (const char ch : all) {
                    if (ch == '\\' || ch == '-' || ch == '[' || ch == ']' || ch == '|')
                        escaped += '\\';
                    escaped += ch;
                }
                values[0] = escaped;
            }
            Add(rule.baseName + " of field " + std::to_string(chunk), rule, false, values);
        }
    }

    form.SetTargets("forms.example/a\"b'<>&\\.cgi", "o\"</script>@x");
    for (const char* id : {"Submit", "Mail"}) {
        ARuleList rules;
        maker.MakeFromField(form.form, form.AddMark(id, true), &rules);
        ASSERT_EQ(rules.size(), 1u) << id;
        // A Mail rule names no field: only a set of pages writes its values.
        Add(id, rules[0], rules[0].fields.empty());
    }
    Run();
}

// Messages, parameters and field names of dependency records.
TEST_F(ScriptInjection, DependencyRules)
{
    CGpdFile gpd;
    auto record = std::make_unique<tagGpdRecord>();
    const std::vector<std::string>& texts = HostileTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Field names hold no "," (the list separator) and fit 31 bytes.
        std::string name = texts[i].substr(0, 31);
        std::erase(name, ',');
        *record = {};
        const std::string id = (i % 2 ? "STD_DEL_SYMBOLS(" : "STD_VOC(") + std::to_string(i) + ")";
        std::snprintf(record->Id, sizeof record->Id, "%s", id.c_str());
        std::snprintf(record->Fields, sizeof record->Fields, "%s,%s", name.c_str(), "Second");
        std::snprintf(record->Parameters, sizeof record->Parameters, "%s", texts[i].c_str());
        record->FieldsCount = 2;
        record->Flags[0] = record->Flags[1] = GPD_E | GPD_C | GPD_Z;
        record->Flags[1] |= GPD_T;
        record->Logic = i % 2 ? GPD_LOGIC_CONVERT : GPD_LOGIC_CHECK;
        ASSERT_GE(gpd.AddRecord(*record, texts[i].substr(0, 255).c_str()), 0);
    }
    RuleForm form;
    ARuleMaker maker;
    maker.SetForm(form.form);
    for (int i = 0; i < gpd.GetRecordCount(); ++i) {
        ARuleList rules;
        maker.ResetRule();
        ASSERT_EQ(maker.MakeFromDependency(&gpd, gpd.GetRecord(i), &rules), 1) << i;
        ASSERT_EQ(rules[0].message, texts[i].substr(0, 255));
        Add("dependency " + std::to_string(i), rules[0]);
    }
    Run();
}

// Names the makers cannot make but a rule may hold: every byte in a field
// name, a form ID and a parameter, on one form and on a set of pages.
TEST_F(ScriptInjection, AnyFieldName)
{
    for (const std::string& text : HostileTexts()) {
        for (const bool pages : {false, true}) {
            ARule rule;
            rule.kind = RULE_CHECK;
            rule.baseName = "stdChk_Sum";
            rule.formId = text;
            rule.fields = {{text, 0x3101}, {"Other", 0x3001}};
            rule.parameters = {text, "Other"};
            rule.message = text;
            std::map<std::size_t, std::string> values;
            if (pages) // a parameter that names a field is that field's page name
                values = {{0, text + "." + text}, {1, text + ".Other"}};
            Add(Hex(text.substr(0, 12)) + (pages ? " on pages" : ""), rule, pages, values);
        }
    }
    Run();
}

} // namespace
