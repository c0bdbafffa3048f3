#pragma once
// Forms for the rule makers, built through the form model's interface, and
// the check that a rule script is JavaScript an outside parser accepts.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <engine_testing/node_run.h>
#include <korvat/korvat.h>

namespace mirsol_testing {

class RuleForm {
public:
    explicit RuleForm(const std::string& formId = "ZP12")
    {
        form = KorvatNew();
        EXPECT_NE(form, 0u);
        tagKorvatInfo info{};
        KorvatGetInfo(form, &info);
        std::memset(info.pageId, 0, sizeof info.pageId);
        std::memcpy(info.pageId, formId.data(), std::min(formId.size(), sizeof info.pageId));
        KorvatSetInfo(form, &info);
    }
    ~RuleForm() { KorvatClose(&form); }
    RuleForm(const RuleForm&) = delete;
    RuleForm& operator=(const RuleForm&) = delete;

    // A text field from the form's template with no rule properties, changed
    // by `edit`; `alphabet` lists its allowed characters.
    const tagKorvatText* AddText(const std::string& id, const std::function<void(tagKorvatText&)>& edit,
                                 const char* alphabet = "")
    {
        tagKorvatDefaults d{};
        KorvatGetDefaults(form, &d);
        tagKorvatText r = d.text;
        std::memset(r.head.id, 0, sizeof r.head.id);
        std::memcpy(r.head.id, id.data(), std::min(id.size(), sizeof r.head.id));
        r.head.rect = {0, 0, 9, 9};
        r.field.chk = r.field.warn = r.field.err = 0;
        r.minLines = r.maxLines = r.minChars = r.maxChars = 0;
        r.subtype = 1;
        r.conversion = 0;
        r.valueKind = r.valueKind2 = 0;
        r.rangeLow = r.rangeHigh = 0;
        std::memset(r.pattern, 0, sizeof r.pattern);
        KorvatSetAlphaString(form, &r, alphabet);
        edit(r);
        return reinterpret_cast<const tagKorvatText*>(KorvatAddAtom(form, &r.head));
    }

    const tagKorvatAtom* AddMark(const std::string& id, bool button)
    {
        tagKorvatDefaults d{};
        KorvatGetDefaults(form, &d);
        tagKorvatMark r = d.mark;
        std::memset(r.head.id, 0, sizeof r.head.id);
        std::memcpy(r.head.id, id.data(), std::min(id.size(), sizeof r.head.id));
        r.head.rect = {20, 20, 29, 29};
        r.field.bits = button ? (r.field.bits | 0x08) : (r.field.bits & ~0x08);
        return KorvatAddAtom(form, &r.head);
    }

    // The submit and mail targets; nullptr leaves a target without a text.
    void SetTargets(const char* submit, const char* mail)
    {
        tagKorvatInfo info{};
        KorvatGetInfo(form, &info);
        info.submitUrl = submit ? static_cast<uint32_t>(KorvatAddStr(form, submit, -1)) : 0;
        info.submitUrl2 = mail ? static_cast<uint32_t>(KorvatAddStr(form, mail, -1)) : 0;
        KorvatSetInfo(form, &info);
    }

    KorvatHandle form = 0;
};

// A rule script is the inside of an event handler: wrapped in a function it
// must parse as ECMAScript 3, and it must hold no line feed. Several scripts
// are parsed in one run, each in a function of its own (acorn's position
// tells which one failed).
inline ::testing::AssertionResult ScriptsParse(const std::vector<std::string>& scripts)
{
    std::string program;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        if (scripts[i].find('\n') != std::string::npos)
            return ::testing::AssertionFailure() << "a line feed in script " << i;
        program += "function ruleScript" + std::to_string(i) + "() {\r" + scripts[i] + "}\r";
    }
    const engine_testing::AcornParse parse = engine_testing::parseWithAcorn(program, 3, "windows-1251");
    if (!parse.ok)
        return ::testing::AssertionFailure() << parse.error;
    return ::testing::AssertionSuccess();
}

} // namespace mirsol_testing
