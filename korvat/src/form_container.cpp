#include "form_container.h"

#include <cstring>
#include <initializer_list>

#include <baslo/baslo.h>
#include <hh/assertion.h>

namespace korvat {

FormContainer::FormContainer()
{
    Reset();
}

void FormContainer::Reset()
{
    modified = 0;
    error = ER_NONE;
    cursor = Cursor{};
    lastAddedKind = 0;
    lastAddedIndex = 0;
    std::memset(&info, 0, sizeof info);
    info.form.tp = FT_FORM;
    info.pageColor = 0xC0C0C0;
    info.textColor = 0;
    SetDefaults();
    if (AnySectionBad())
        error = ER_NOMEMORY;

    // A new form belongs in the engine's temporary folder until it is saved.
    const char* home = basloGetHomeDirectory();
    path.Set(home ? home : "");
    path.AddBackslash();
    path.Append("tmp\\");
}

void FormContainer::SetDefaults()
{
    info.xDpi = 300;
    info.yDpi = 300;
    info.form.foreground = 0;
    info.form.background = 0xFFFFFF;

    tagKorvatDefaults& d = info.defaults;
    std::memset(&d, 0, sizeof d);
    for (tagKorvatAtom* head : {&d.line.head, &d.label.head, &d.text.head, &d.mark.head, &d.pict.head}) {
        head->foreground = 0;
        head->background = 0xFFFFFF;
    }
    d.line.head.tp = FT_LINE;
    d.label.head.tp = FT_LABEL;
    d.text.head.tp = FT_TEXT;
    d.mark.head.tp = FT_MARK;
    d.pict.head.tp = FT_PICT;

    d.line.head.rect = tagRect16{0, 0, 3, 3}; // a 4 x 4 pixel line
    d.text.head.rect = tagRect16{0, 0, 127, 63};
    d.text.minLines = 0;
    d.text.maxLines = 1;
    d.text.maxChars = 64;
    d.text.dbType = DB_STRING;
}

int16_t FormContainer::TakeError()
{
    const int16_t code = error;
    error = ER_NONE;
    return code;
}

int FormContainer::Fail(int16_t code, std::source_location where)
{
    error = code;
    hhReportFailureAt(where);
    return 0;
}

bool FormContainer::AnySectionBad() const
{
    const bool recordsBad = std::apply([](const auto&... section) { return (section.IsBad() || ...); }, sections);
    return recordsBad || strings.IsBad() || handles.IsBad() || transMasks.IsBad() || baseMasks.IsBad();
}

} // namespace korvat
