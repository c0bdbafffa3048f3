/*
 * Builds forms in memory through the Korvat calls, so that a test can save them as pages. A
 * PageForm opens one form and reads the default records once; each adding method copies the
 * matching default, overwrites the id, the rectangle and a few settings, and hands the copy to
 * KorvatAddAtom. Texts and values are set afterwards, because those calls need the atom that comes
 * back. The form is closed with the object, so the returned pointers must not outlive it.
 */
#pragma once
// Small forms for the page tests, built through the form model's interface.

#include <gtest/gtest.h>

#include <korvat/atom_records.h>
#include <korvat/fixed_text.h>
#include <korvat/korvat.h>

#include <cstring>
#include <string>

namespace hessar_testing {

// Clears the whole array first, so nothing of the default id is left behind a shorter one. A
// longer id is cut, and one that just fills the array has no ending zero.
inline void SetId(tagKorvatAtom& atom, const std::string& id)
{
    std::memset(atom.id, 0, sizeof atom.id);
    std::memcpy(atom.id, id.data(), std::min(id.size(), sizeof atom.id));
}

// Owns the form handle. Copying is forbidden because two objects would close the same form.
class PageForm {
public:
    explicit PageForm(unsigned xDpi = 300)
    {
        form = KorvatNew();
        EXPECT_NE(form, 0u);
        tagKorvatInfo info{};
        // The info is read, changed and written back whole, so the settings not named here keep
        // their values.
        KorvatGetInfo(form, &info);
        info.xDpi = static_cast<uint16_t>(xDpi);
        info.yDpi = 300;
        KorvatSetInfo(form, &info);
        KorvatGetDefaults(form, &defaults);
    }
    ~PageForm() { KorvatClose(&form); }
    PageForm(const PageForm&) = delete;
    PageForm& operator=(const PageForm&) = delete;

    void SetInfoTexts(const char* caption, const char* pageId, const char* subId, const char* first,
                      const char* second)
    {
        tagKorvatInfo info{};
        KorvatGetInfo(form, &info);
        korvat::SetFixedText(info.caption, caption);
        korvat::SetFixedText(info.pageId, pageId);
        korvat::SetFixedText(info.pageSubId, subId);
        // A null address is stored as 0; otherwise the string goes into the form and the info
        // keeps the number returned for it.
        info.submitUrl = first ? static_cast<uint32_t>(KorvatAddStr(form, first, -1)) : 0;
        info.submitUrl2 = second ? static_cast<uint32_t>(KorvatAddStr(form, second, -1)) : 0;
        info.pageColor = 0xF0E0D0;
        info.textColor = 0x102030;
        KorvatSetInfo(form, &info);
    }

    tagKorvatAtom* AddLabel(const std::string& id, tagRect16 rect, const char* text, const char* link = nullptr)
    {
        tagKorvatLabel r = defaults.label;
        SetId(r.head, id);
        r.head.rect = rect;
        r.head.foreground = 0x0000FF;
        r.style.font = 0;
        r.str = 0;
        r.url = link ? static_cast<uint32_t>(KorvatAddStr(form, link, -1)) : 0;
        tagKorvatAtom* atom = KorvatAddAtom(form, &r.head);
        KorvatSetAtomText(form, atom, text);
        return atom;
    }

    tagKorvatText* AddText(const std::string& id, tagRect16 rect, const char* value,
                           void (*edit)(tagKorvatText&) = nullptr)
    {
        tagKorvatText r = defaults.text;
        SetId(r.head, id);
        r.head.rect = rect;
        r.field.fieldBits = 0;
        r.style.format = 0;
        r.maxLines = r.maxChars = 0;
        r.subtype = 0;
        std::memset(r.vocabulary, 0, sizeof r.vocabulary);
        // Runs after the resets above, so a test's own settings win, and before the atom is added.
        if (edit)
            edit(r);
        auto* atom = reinterpret_cast<tagKorvatText*>(KorvatAddAtom(form, &r.head));
        if (value)
            KorvatSetValue(form, &atom->head, value);
        return atom;
    }

    tagKorvatAtom* AddMark(const std::string& id, tagRect16 rect, const char* value, bool button = false,
                           const char* caption = "")
    {
        tagKorvatMark r = defaults.mark;
        SetId(r.head, id);
        r.head.rect = rect;
        r.field.fieldBits = 0;
        // This bit alone makes the mark a button; without it, it is a check mark.
        r.field.bits = button ? 0x08 : 0;
        korvat::SetFixedText(r.field.caption, caption);
        tagKorvatAtom* atom = KorvatAddAtom(form, &r.head);
        if (value)
            KorvatSetValue(form, atom, value);
        return atom;
    }

    tagKorvatAtom* AddPicture(const std::string& id, tagRect16 rect, const char* file, const char* link = nullptr)
    {
        tagKorvatPict r = defaults.pict;
        SetId(r.head, id);
        r.head.rect = rect;
        r.fileName = static_cast<uint32_t>(KorvatAddStr(form, file, -1));
        r.url = link ? static_cast<uint32_t>(KorvatAddStr(form, link, -1)) : 0;
        return KorvatAddAtom(form, &r.head);
    }

    KorvatHandle form = 0;
    tagKorvatDefaults defaults{};
};

} // namespace hessar_testing
