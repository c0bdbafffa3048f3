/*
 * Writes the two ends of an interactive page, between which the caller appends the fields.
 * WriteHead puts the templates and the compiled rules into one script block and leaves the Query
 * form open; WriteEnd closes that form and adds QueryHttp with its hidden inputs. Both must
 * therefore be called on the same string, in that order. Each works out the submit targets afresh
 * from the form, so the form should not change between them.
 */
#include "page_head.h"

#include "html_escape.h"
#include "page_text.h"

#include <baslo/baslo.h>
#include <common/regular_file.h>
#include <common/target_url.h>
#include <mirsol/mirsol.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace hessar {
namespace {

// Longest template we copy; a longer one is cut there.
constexpr std::size_t kTemplateMax = 4u << 20;

// A template's text with its line ends as "\n", "" when it does not open.
std::string ReadTemplate(const std::string& name)
{
    char path[BASLO_FIND_BUFFER];
    if (basloFindFile(path, name.c_str(), (HomeDirectory() + "TPL").c_str()) <= 0)
        return {};
    // A FIFO under a template's name would stop the export for ever.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(common::openRegularFileForReading(path), std::fclose);
    std::string text;
    // The file is tested before anything is read from it, and the size before the next byte is
    // taken, so a null file gives "" and a long one stops at exactly kTemplateMax bytes.
    for (int c; in && text.size() < kTemplateMax && (c = std::fgetc(in.get())) != EOF;)
        text += static_cast<char>(c);
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a return directly before a line feed is dropped; a lone one stays, so "a\r\nb\rc"
        // becomes "a\nb\rc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        lines += text[i];
    }
    return lines;
}

// The form's rules as script: the handlers, then each user function.
std::string CompiledRules(KorvatHandle form)
{
    // Two compilations share one parameter block. The first writes straight into the script; the
    // second, with another strategy and in pieces mode, has no output string, and its pieces are
    // fetched one by one and appended behind the first result.
    std::string script;
    script.reserve(0x40000);
    tagMirsolCompileParm parm{nullptr, nullptr, MIRSOL_MODE_STRING};
    MirsolInit(nullptr);
    // The handle itself travels in the pointer argument, not the address of anything, hence the
    // widening to pointer size first.
    MirsolCreateRulesAccessInstance(&parm.access, 1, reinterpret_cast<void*>(static_cast<uintptr_t>(form)));
    MirsolCreateCompileStrategyInstance(&parm.strategy, 1);
    MirsolCompile(&parm, &script);
    MirsolCreateCompileStrategyInstance(&parm.strategy, 3);
    parm.mode = MIRSOL_MODE_PIECES;
    MirsolCompile(&parm, nullptr);
    MirsolSetFirstPiece(&parm);
    std::string name, text;
    while (MirsolGetNextPiece(&parm, &name, &text)) {
        script += text;
        // Emptied so that each piece starts from blank strings, whether the call assigns or
        // appends; otherwise an earlier piece could be added twice.
        name.clear();
        text.clear();
    }
    MirsolDone(nullptr);
    return script;
}

void WriteStyle(std::string& page, const tagKorvatInfo& info)
{
    page += "  <style>\n";
    page += ".MyButton\n{ background: " + DarkerColorText(info.pageColor) + ";";
    page += " font-color: " + DarkerColorText(info.textColor) + ";";
    page += "  width:80pt;\n  height:20pt;\n  font-family: times;\n}\n";
    page += ".Lable\n{ font-color: " + ColorText(info.textColor) + "\n}\n";
    page += "  </style>\n";
}

std::string PageField(const std::string& pageText)
{
    return "<input type='hidden' name='__LogPage_SubPage' value='" + HtmlText(pageText) + "'>\n";
}

} // namespace

SubmitTargets Targets(KorvatHandle form)
{
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    const std::string first = FormString(form, info.submitUrl);
    const std::string second = FormString(form, info.submitUrl2);
    std::string firstTarget, secondTarget;
    common::TargetKind firstKind, secondKind;
    common::ClassifyTarget(first.c_str(), firstTarget, firstKind, common::kDefaultTargetPath);
    common::ClassifyTarget(second.c_str(), secondTarget, secondKind, common::kDefaultTargetPath);
    SubmitTargets targets;
    // Each kind counts only in certain places. A web address first and a mail address second fill
    // both targets; a mail address first and a web address second fill only the mail target, from
    // the first text.
    if (firstKind == common::TargetKind::Http)
        targets.http = firstTarget;
    if (secondKind == common::TargetKind::Mail)
        targets.mail = secondTarget;
    else if (firstKind == common::TargetKind::Mail)
        targets.mail = firstTarget;
    return targets;
}

void WriteHead(std::string& page, KorvatHandle form)
{
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    std::string title = FixedText(info.caption, sizeof info.caption);
    // A form without a caption is titled with its page text instead.
    if (title.empty())
        title = PageText(info);

    page += "<html>\n <head>\n";
    page += "  <meta http-equiv='Content-Type' content='text/html; charset=windows-1251'>\n";
    page += "  <title>" + HtmlText(title) + "</title>\n";
    page += "  <script language='javascript'>\n";
    // The templates go in ahead of the rules, in this order; one that cannot be opened contributes
    // only empty text.
    for (const char* name : {"stdHelpers.js", "stdChecks.js", "HTML_ctx.js"})
        page += ScriptText(ReadTemplate(name));
    page += ScriptText(CompiledRules(form));
    page += "  </script>\n";
    WriteStyle(page, info);
    page += " </head>\n";
    page += " <body bgcolor='" + ColorText(info.pageColor) + "' onLoad='ceOnFormOpen()'>\n";
    page += "  <form name='Query' action='" + SafeLink(Targets(form).mail) +
            "' enctype='text/plain' method='post'>\n";
}

void WriteEnd(std::string& page, KorvatHandle form)
{
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    const std::string pageText = PageText(info);
    // The page field must come before the closing tag to be sent with Query; QueryHttp gets its
    // own copy below.
    page += PageField(pageText) + "  </form>\n";
    const std::string http = Targets(form).http;
    // Without a web address the form is still written with all its inputs, only without an action
    // and a method.
    page += http.empty() ? "<form name='QueryHttp'>\n"
                         : "<form name='QueryHttp' action='" + SafeLink(http) + "' method='post'>\n";
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        // The same atom types as on the flow page, but the form model's hidden bit is not tested
        // here, so an atom carrying it still gets an input.
        if ((atom->tp == FT_TEXT || atom->tp == FT_MARK) && IsVisible(*atom))
            page += "<input type='hidden' name='" + HtmlAttribute(AtomId(*atom)) + "'>\n";
    }
    page += PageField(pageText) + "</form>\n";
    page += " </body>\n</html>\n";
}

} // namespace hessar
