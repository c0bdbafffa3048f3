// Sevrin_PrintForm: documents and pages as the flags say, small forms placed
// side by side on one sheet with cut lines between them, and the atoms of
// the form drawn kind by kind.

#include "barcode_field.h"
#include "device_map.h"
#include "field_lookup.h"
#include "hand_print_params.h"
#include "painters.h"
#include "print_state.h"
#include "registry.h"
#include "sevrin/sevrin.h"

#include <common/cp1251_literal.h>
#include <win/muldiv.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace sevrin {

namespace {

struct Extent {
    int32_t width = 0;
    int32_t height = 0;
};

// The largest right and bottom edges of everything but pictures, deleted
// atoms included.
Extent FormExtent(FormModel& model, FormHandle form, const DeviceMap& map)
{
    int32_t right = 0;
    int32_t bottom = 0;
    for (const uint32_t kind : {FT_LINE, FT_LABEL, FT_MARK, FT_TEXT})
        ForEachAtom<tagKorvatAtom>(model, form, kind, true, [&](const tagKorvatAtom& atom) {
            const tagRect16 edges = atom.rect;
            right = std::max<int32_t>(right, edges.right);
            bottom = std::max<int32_t>(bottom, edges.bottom);
        });
    return {map.xOwn(right), map.y(bottom)};
}

// Beside the forms already on the sheet, else at the start of a new row;
// false when the sheet has no room left for it.
bool PlaceOnSheet(Placement& p, const Extent& form, int32_t pageWidth, int32_t pageHeight, int32_t gap)
{
    // A form wider than the page can never fit; without this a form of no
    // height would start new rows at the same place for ever.
    if (form.width > pageWidth)
        return false;
    p.x += p.advance;
    for (;;) {
        if (int64_t{p.x} + form.width <= pageWidth) {
            if (int64_t{p.y} + form.height > pageHeight)
                return false;
            p.advance = form.width + gap;
            p.rowBottom = std::max(p.rowBottom, p.y + form.height);
            return true;
        }
        p.y = p.rowBottom;
        if (int64_t{p.y} + form.height > pageHeight)
            return false;
        p.advance = 0;
        p.rowBottom = p.y + form.height;
        p.x = 0;
        if (p.y != 0)
            p.y += gap;
    }
}

void DrawCutLines(CDC& dc, const Placement& p, const Extent& form, int32_t dpiX)
{
    const int32_t d = MulDiv(20, dpiX, 144);  // 10 pt
    const int32_t e = MulDiv(12, dpiX, 144);  // 6 pt
    const auto withPen = [&](auto&& draw) { WithPen(dc, MulDiv(6, dpiX, 72), draw); };
    if (p.x != 0)
        withPen([&] {
            dc.MoveTo(p.x - d, p.y - e);
            dc.LineTo(p.x - d, p.y + e + form.height + 1);
        });
    if (p.y != 0)
        withPen([&] {
            dc.MoveTo(p.x - d, p.y - e);
            dc.LineTo(p.x + d + form.width, p.y - e);
        });
}

template <typename Record, typename Paint>
void PaintKind(const PaintContext& c, uint32_t kind, Paint paint)
{
    ForEachAtom<const Record>(c.model, c.form, kind, false, [&](const Record& record) { paint(c, record); });
}

// PRN_NO_ROOM when the sheet has no room, else 1.
int DrawForm(CDC& dc, int type, FormHandle form, unsigned flags)
{
    FormModel& model = CurrentFormModel();
    PrintState& state = State();
    state.currentForm = form;
    state.currentType = type;

    tagKorvatInfo info{};
    model.Info(form, &info);
    DeviceMap map = MapForDevice(dc, info);
    const int32_t pageWidth = dc.GetDeviceCaps(HORZRES);
    const int32_t pageHeight = dc.GetDeviceCaps(VERTRES);
    Placement& place = state.placement;
    if (flags & PRN_RESET_PLACEMENT)
        place.x = place.y = 0;

    const Extent extent = FormExtent(model, form, map);
    if (flags & PRN_CONTINUE_ON_SHEET) {
        if (!PlaceOnSheet(place, extent, pageWidth, pageHeight, MulDiv(20, map.deviceDpiX, 72)))
            return PRN_NO_ROOM;
    }
    if (place.x != 0 || place.y != 0)
        DrawCutLines(dc, place, extent, map.deviceDpiX);

    map.offsetX = place.x;
    map.offsetY = place.y;
    const PaintContext c{dc, model, form, type, *SlotValues(type), map};
    LookupEveryFieldValue(c);
    PaintKind<tagKorvatLine>(c, FT_LINE, PaintLine);
    PaintKind<tagKorvatLabel>(c, FT_LABEL, PaintLabel);
    PaintKind<tagKorvatMark>(c, FT_MARK, PaintMark);
    PaintKind<tagKorvatText>(c, FT_TEXT, PaintTextField);
    PaintKind<tagKorvatPict>(c, FT_PICT, PaintPicture);
    return 1;
}

// A bit that no print reads: with it alone there is no document, page or
// placement step, and the form goes at the current placement into the page
// the caller started.
constexpr unsigned kPrintIntoCallersPage = 0x00000002;

} // namespace

} // namespace sevrin

using namespace sevrin;

extern "C" {

int Sevrin_PrintForm(CDC* dc, int type, unsigned flags)
{
    if (dc == nullptr)
        return 0;
    PrintState& state = State();
    const FormHandle form = SlotForm(type);
    if (flags & PRN_START_DOC) {
        using namespace common::literals;
        constexpr auto kDocument = "Форма"_cp1251;
        const std::string name = std::string(kDocument.view()) + std::to_string(state.documentCounter);
        DOCINFOA info{.lpszDocName = name.c_str()};
        dc->StartDoc(&info);
        ++state.documentCounter;
        state.placement.y = 0;
    }
    // A refused page changes only the result: the steps after it run as
    // before, so the placement and the device end up as the flags say.
    bool pageRefused = false;
    if (flags & PRN_START_PAGE) {
        pageRefused = dc->StartPage() <= 0;
        state.placement.x = state.placement.y = state.placement.rowBottom = 0;
    }
    state.barcodeMissing = false;
    int result = form != 0 ? DrawForm(*dc, type, form, flags) : 1;
    if (result == 1 && state.barcodeMissing)
        result = PRN_BARCODE_MISSING;
    if (flags & PRN_END_PAGE) {
        state.placement = {};
        // Ending a page that never started fails too; that is the same loss.
        pageRefused = dc->EndPage() <= 0 || pageRefused;
    }
    if (flags & PRN_END_DOC) {
        state.placement = {};
        dc->EndDoc();
    }
    return pageRefused ? PRN_PAGE_REFUSED : result;
}

int Sevrin_PrintHKorvat(CDC* dc, uint32_t form, const int32_t* handPrintParams)
{
    const int type = FirstFreeSlot();
    if (type < 0)
        return 1;
    SetSlotForm(type, form);
    if (handPrintParams != nullptr) {
        HandPrintParams params{};
        std::memcpy(params.values, handPrintParams, sizeof params.values);
        SetHandPrintParams(type, params);
    }
    const int result = Sevrin_PrintForm(dc, type, kPrintIntoCallersPage);
    ResetHandPrintFraming(type);
    SetSlotForm(type, 0);
    return result;
}

int Sevrin_CheckField(CDC* dc, int type, const char* name, const char* text)
{
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || name == nullptr || text == nullptr)
        return 0;
    const FormHandle form = SlotForm(type);
    if (form == 0)
        return 0;
    FormModel& model = CurrentFormModel();
    State().currentForm = form;
    State().currentType = type;
    tagKorvatInfo info{};
    model.Info(form, &info);
    const DeviceMap map = MapForDevice(*dc, info);

    // Collected first: measuring must not run inside the form's one cursor walk.
    std::vector<const tagKorvatText*> fields;
    ForEachAtom<const tagKorvatText>(model, form, FT_TEXT, true, [&](const tagKorvatText& field) {
        if (AtomCaption(field.head) == name)
            fields.push_back(&field);
    });
    if (fields.empty())
        return 0;
    for (const tagKorvatText* field : fields)
        if (!TextFitsField(*dc, model, form, map, *field, text))
            return 0;
    return 1;
}

} // extern "C"
