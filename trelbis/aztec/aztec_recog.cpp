/*
 * Runs the Aztec stage for one field: it gathers the component boxes that meet the zone, reads
 * symbols one after another and adds their texts to the result list. BarAztecStage calls
 * RecogAztecZone, which repeats RecogAztec until nothing more is located or a limit is reached,
 * while an AztecSearchState carries the areas already used from pass to pass. ReadSymbol cuts out
 * the area, measures the module grid and decodes it, all on one AztecWorkspace. The debug tree
 * nodes and services are shared by the whole file and set by RegisterAztecNodes; drawing and
 * logging go through them.
 */
#include "aztec/aztec_recog.h"

#include "aztec/aztec_grid.h"
#include "aztec/aztec_layers.h"
#include "aztec/aztec_text.h"
#include "image/byte_rows.h"
#include "linear/linear_debug.h"
#include "recognition/recog_state.h"
#include "recognition/time_limit.h"
#include "records/bar_tree.h"
#include "records/result_entry.h"
#include "support/bar_error_report.h"

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <hh/rect16.h>
#include <skew/skew_rotation.h>
#include <telvar/telvar.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace common::literals;

constexpr auto kDetailTitle = "Aztec детали"_cp1251;
constexpr int kComponentBoxes = 2;
constexpr int kMaxAreas = 16;
constexpr int kLogPiece = 60;
constexpr int kKeyStarts = 50;
constexpr int kAnswerSize = 256;

// Colours of the drawings.
constexpr uint32_t kByteDark = 16711680, kByteLight = 255;
constexpr uint32_t kExactArea = 8388352;
constexpr uint32_t kBand = 32639, kCell = 13158400;
constexpr uint32_t kModuleDark = 255, kModuleLight = 65280;

// Null until RegisterAztecNodes is called. Its callbacks are used after Shows has let the node
// through, and each is tested first, since a service may be absent.
SkarboServices* gServices = nullptr;
SkarboTreeNode gAztec{}, gDetail{}, gKeyFinding{};
// Whether the symbol's byte map is drawn byte by byte: set by the zone loop
// when the user marks a rectangle over the field.
bool gByteMap = false;

bool Shows(SkarboTreeNode* node) { return !BarTreeSkip(gServices, node); }

template <class... Args>
void Log(SkarboTreeNode* node, const char* format, Args... args)
{
    if (Shows(node) && gServices->log)
        gServices->log(format, args...);
}

void Wait(SkarboTreeNode* node)
{
    if (Shows(node) && gServices->wait)
        gServices->wait(node);
}

void Draw(const tagRect16& r, uint32_t colour)
{
    if (Shows(&gAztec) && gServices->drawRect)
        gServices->drawRect(&r, 0, colour, 1, &gAztec);
}

// A rectangle of the byte map drawn where it lies on the page; the caller
// has found the node on.
void DrawCropRect(tagRect16 r, uint32_t colour, int thickness, SkarboTreeNode* node, const CropFrame& frame)
{
    if (!gServices->drawRect)
        return;
    // The rectangle is relative to the cut and trimmed area, so the frame's area, margins and skew
    // are needed to place it on the page.
    Rect16CropToPage(&r, &frame);
    gServices->drawRect(&r, 0, colour, thickness, node);
}

void DrawByteMap(uint8_t* const* rows, int width, int height, const tagRect16& area, int skew)
{
    if (!gByteMap || !Shows(&gAztec))
        return;
    Log(&gAztec, "BYTE map");
    // The margins are empty because the map is drawn before it is trimmed; MeasureGrid builds its
    // frame with the margins found later.
    const CropFrame frame{area, {}, skew};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const tagRect16 byte{int16_t(x), int16_t(y), int16_t(x), int16_t(y)};
            DrawCropRect(byte, rows[y][x] ? kByteDark : kByteLight, 1, &gAztec, frame);
        }
}

// A band and its cells across the byte map.
void DrawBand(const GridBand& band, bool horizontal, const CropFrame& frame)
{
    Log(&gAztec, "Band");
    DrawCropRect(band.rect, kBand, 1, &gAztec, frame);
    Log(&gAztec, "Grid");
    for (int c = 0; c < band.count; ++c) {
        const int16_t from = band.cells[c][0], to = band.cells[c][1];
        // A cell is a range along the band, and the band's own rectangle supplies the other two
        // sides.
        const tagRect16 cell = horizontal ? tagRect16{from, band.rect.top, to, band.rect.bottom}
                                          : tagRect16{band.rect.left, from, band.rect.right, to};
        DrawCropRect(cell, kCell, 1, &gAztec, frame);
    }
}

// The bands of levels [from, to) of both directions.
void DrawBands(const AztecWorkspace* w, int from, int to, const CropFrame& frame)
{
    if (!Shows(&gAztec))
        return;
    for (int b = from; b < to; ++b) {
        // Index 0 holds the horizontal bands and index 1 the vertical ones.
        DrawBand(w->bands[0][b], true, frame);
        DrawBand(w->bands[1][b], false, frame);
    }
}

void DrawModules(const AztecWorkspace* w, const CropFrame& frame)
{
    if (!Shows(&gAztec))
        return;
    for (int i = 0; i < w->n; ++i)
        for (int j = 0; j < w->n; ++j)
            DrawCropRect(w->moduleRects[i][j], w->modules[i][j] ? kModuleDark : kModuleLight, 2, &gAztec, frame);
    Log(&gAztec, "Final Segmentation");
}

void LogPieces(SkarboTreeNode* node, const char* text, size_t length)
{
    for (size_t at = 0; at < length; at += kLogPiece) {
        // One zeroed byte beyond the piece keeps it terminated, so the text itself need not be.
        // 130 bytes go out as 60, 60 and 10.
        char piece[kLogPiece + 1] = {};
        std::memcpy(piece, text + at, std::min<size_t>(kLogPiece, length - at));
        Log(node, "%s", piece);
    }
}

void LogText(SkarboTreeNode* node, const char* text) { LogPieces(node, text, std::strlen(text)); }

// Asks for keys until an empty answer and shows, for each start in the
// text, the text from there combined with the key by exclusive or.
void FindKeys(const char* text, int32_t length)
{
    while (Shows(&gKeyFinding) && gServices->askText) {
        char answer[kAnswerSize] = {};
        gServices->askText("Original text:", answer, kAnswerSize - 1);
        const size_t keyLength = strnlen(answer, kAnswerSize - 1);
        // An empty key has to stop here, as the modulo below would otherwise divide by zero.
        if (keyLength == 0)
            return;
        for (int o = 0; o < kKeyStarts; ++o) {
            std::string mixed;
            // The key begins at place o and repeats. With o = 3 and a key of two bytes, places 3
            // and 5 meet its first byte and place 4 its second. A start beyond the text's end
            // leaves mixed empty.
            for (int32_t i = o; i < length; ++i)
                mixed += char(text[i] ^ answer[size_t(i - o) % keyLength]);
            Log(&gKeyFinding, "=======%s %d", answer, o);
            LogPieces(&gKeyFinding, mixed.data(), mixed.size());
            Wait(&gKeyFinding);
        }
    }
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

void AddFound(AztecSearchState* state, const tagRect16& area)
{
    // A full list drops the area, yet located is still set.
    if (state->count < int32_t(std::size(state->found)))
        state->found[state->count++] = area;
    state->located = 1;
}

// The workspace and the byte rows, released on every way out.
struct Reading {
    std::unique_ptr<AztecWorkspace> w{new (std::nothrow) AztecWorkspace()};
    uint8_t** rows = nullptr;
    int32_t rowCount = 0;
    ~Reading()
    {
        // The arena lies inside the workspace, so it is destroyed in this body, before the
        // unique_ptr frees the workspace itself. The trimmed row table is in that arena and points
        // into these rows, so neither may be released while the symbol is being read.
        FreeByteRows(rowCount, &rows);
        if (w)
            BarArenaDestroy(&w->arena);
    }
};

int Fail(int code)
{
    BarSetErrorCode(static_cast<int16_t>(code));
    return code;
}

// Cuts the symbol's area out of the page and trims it to the symbol.
int CutSymbol(tagImageAccess* page, const BullsEye& eye, const tagBarField* field, AztecSearchState* state,
              Reading* reading)
{
    AztecWorkspace* w = reading->w.get();
    // The extra border, 10 pixels at factor 1, gives FindAztecExactArea light columns to find
    // beside the symbol.
    tagRect16 area = Rect16Inflate(eye.outer, Round(10 * BarResolutionFactor()));
    area.left = std::max<int16_t>(area.left, 0);
    area.top = std::max<int16_t>(area.top, 0);
    Log(&gAztec, "BARCODE AREA");
    Draw(area, 255);
    // Both corners belong to the area, hence the + 1: columns 10 to 19 are 10 wide.
    const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    w->skew = AztecByteMapSkew(field->skew, width);
    // Set before the extraction, so that the destructor has the row count even when the call
    // fails.
    reading->rowCount = height;
    if (!ExtractRectFromBitBmpToByteBmp(page, {area.left, area.top}, {area.right, area.bottom}, width, height,
                                        &reading->rows, static_cast<int16_t>(w->skew)))
        return 10;
    DrawByteMap(reading->rows, width, height, area, w->skew);
    std::vector<int32_t> columns(width), rows(height);
    // FindAztecExactArea compares these sums with a fifth of the height or width, so they have to
    // work as counts of black pixels, with bytes of 0 or 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            columns[x] += reading->rows[y][x];
            rows[y] += reading->rows[y][x];
        }
    tagRect16 margins{};
    int code = 0;
    // The detailed code, 10 for the left side or 20 for the right, is not passed on; both come out
    // as 40.
    if (!FindAztecExactArea(columns.data(), rows.data(), width, height, &margins, &code))
        return 40;
    const tagRect16 exact{int16_t(area.left + margins.left), int16_t(area.top + margins.top),
                          int16_t(area.right - margins.right), int16_t(area.bottom - margins.bottom)};
    Log(&gAztec, "BARCODE exact area");
    if (Shows(&gAztec) && gServices->drawRect)
        gServices->drawRect(&exact, 0, kExactArea, 1, &gAztec);
    if (!CropExactArea(reading->rows, width, height, area, margins, w))
        return 60;
    // Recorded before the grid is measured, so a symbol that fails from here on is not searched
    // again and the zone's loop can go on to the next one. A failure further up leaves located at
    // 0, which ends that loop.
    AddFound(state, exact);
    return 0;
}

// The bands through the centre module and at 16 and 32 modules from it.
int MeasureGrid(AztecWorkspace* w, const BullsEye& eye)
{
    const CropFrame frame{w->area, w->margins, w->skew};
    // The bands are looked for in the trimmed rows, so the page's box is first converted to their
    // coordinates.
    tagRect16 inner = eye.rings[0];
    Rect16PageToCrop(&inner, &frame);
    GridBand& across = w->bands[0][0];
    GridBand& down = w->bands[1][0];
    // A nonzero result means that no band was found.
    if (FindCenterGridLine(w, eye.pitch, inner, true, true, &across))
        return 70;
    if (FindCenterGridLine(w, eye.pitch, inner, false, true, &down))
        return 80;
    // The symbol is square, so the horizontal band must have as many columns as the vertical one
    // has rows.
    if (across.count != down.count)
        return 90;
    // The side is odd, so half the count, rounded down, is the index of the centre module: 67
    // cells give 33.
    w->centreColumn = static_cast<int16_t>(across.count / 2);
    w->centreRow = static_cast<int16_t>(down.count / 2);
    across.place = w->centreRow;
    down.place = w->centreColumn;
    Log(&gAztec, "FindCenterGridLine results");
    DrawBands(w, 0, 1, frame);
    for (int k = 1; k <= 2; ++k)
        for (int sign : {-1, 1}) {
            const int b = 2 * k - 1 + (sign > 0);
            const int row = w->centreRow + sign * 16 * k, column = w->centreColumn + sign * 16 * k;
            // Tested before row and column index the cells below. A failure at 16 modules gives
            // 90, one at 32 gives 100.
            if (row < 0 || row >= down.count || column < 0 || column >= across.count)
                return k == 1 ? 90 : 100;
            // A row's extent is known from the vertical centre band and a column's from the
            // horizontal one, so both centre bands must be complete before this loop. The two
            // sides left at 0 carry no measurement.
            const tagRect16 rowBand{0, down.cells[row][0], 0, down.cells[row][1]};
            const tagRect16 columnBand{across.cells[column][0], 0, across.cells[column][1], 0};
            if (FindCenterGridLine(w, eye.pitch, rowBand, true, false, &w->bands[0][b]) ||
                FindCenterGridLine(w, eye.pitch, columnBand, false, false, &w->bands[1][b]))
                return k == 1 ? 90 : 100;
            w->bands[0][b].place = static_cast<int16_t>(row);
            w->bands[1][b].place = static_cast<int16_t>(column);
        }
    w->bandLevels = 3;
    DrawBands(w, 1, 5, frame);
    // Failure is a nonzero value here but false from SampleModuleBits, so the two tests are
    // written the opposite way round.
    if (BuildModuleGrid(w))
        return 110;
    if (!SampleModuleBits(w))
        return 120;
    DrawModules(w, frame);
    return 0;
}

int ReadSymbol(tagImageAccess* page, const BullsEye& eye, const tagBarField* field, AztecSearchState* state)
{
    Reading reading;
    AztecWorkspace* w = reading.w.get();
    // A failed allocation of the workspace gives a null pointer rather than an exception, and
    // shares code 5 with a failed arena.
    if (!w || !BarArenaCreate(65536, 65536, &w->arena))
        return 5;
    if (const int code = CutSymbol(page, eye, field, state, &reading))
        return code;
    if (const int code = MeasureGrid(w, eye))
        return code;
    const int code = ReadAztecSymbol(w);
    // Logged before the code is tested, so a failed reading shows its mode values too, though they
    // may not have passed their check.
    Log(&gAztec, "ModeLayer:nLayer=%d nCW=%d", w->layers, w->dataWords);
    if (code)
        return code;
    // Says that the symbol itself was read. Whether its text can be given in the engine's
    // character set is a separate matter, told by refusal.
    state->decoded = 1;
    std::string text;
    state->refusal = AztecEngineText(w, text);
    if (state->refusal == 0 && text.size() < sizeof state->text - 1) {
        // The extra byte takes the terminator along. After a refusal the text stays empty, as
        // RecogAztec cleared it.
        std::memcpy(state->text, text.c_str(), text.size() + 1);
        state->textLength = int32_t(text.size());
    }
    // Keys are tried on the workspace's own text, while the detail node shows the converted one.
    FindKeys(w->text, w->textLength);
    LogText(&gDetail, state->text);
    Wait(&gDetail);
    return 0;
}

} // namespace

void RegisterAztecNodes(SkarboTreeNode* root, SkarboServices* services)
{
    gServices = services;
    // This node goes in first because the other two are hung below it.
    BarTreeAddNode(&gAztec, "Aztec", root);
    BarTreeAddNode(&gDetail, kDetailTitle.c_str(), &gAztec);
    BarTreeAddNode(&gKeyFinding, "Aztec key finding", &gAztec);
}

bool RecogAztec(tagImageAccess* page, const tagRect16* boxes, int32_t count, const tagBarField* field,
                AztecSearchState* state)
{
    // Clears the outcome of the last call but leaves found and count alone, so that repeated calls
    // move on to symbols not yet seen.
    state->located = state->decoded = 0;
    state->text[0] = '\0';
    state->textLength = 0;
    state->refusal = 0;
    const float f = BarResolutionFactor();
    BullsEye eye{};
    if (!FindBullsEye(AztecBullsEyeParm(f), field->zone, field->skew, boxes, count, &eye, *state)) {
        Fail(1);
        return false;
    }
    // Finding no bull's-eye is no error: the result is true, and located, still 0, tells the
    // zone's loop to stop.
    if (eye.ringCount < 2)
        return true;
    Log(&gAztec, "##### Aztec signature is confirmed");
    for (int i = 0; i < eye.ringCount; ++i)
        Draw(eye.rings[i], 255);
    if (eye.outer.right > eye.outer.left)
        Draw(eye.outer, 65280);
    Wait(&gAztec);
    if (!(eye.outer.right > eye.outer.left)) {
        // Only the bull's-eye stands out: keep its surroundings from being
        // searched again, with nothing read.
        AddFound(state, Rect16Inflate(eye.rings[eye.ringCount - 1], Round(30 * f)));
        return true;
    }
    const int code = ReadSymbol(page, eye, field, state);
    if (code) {
        Fail(code);
        Log(&gAztec, "Aztec: failed");
        Wait(&gAztec);
        return false;
    }
    return true;
}

int16_t RecogAztecZone(tagImageAccess* page, const tagBarField* field, const tagRect16* boxes, int32_t count,
                       tagBarResultList* list)
{
    // make_unique zeroes the state, so a zone starts with no areas found.
    auto state = std::make_unique<AztecSearchState>();
    gByteMap = false;
    if (SkarboServices* draw = LinearDrawServices(); !DrawSkip(LinearDriverDetailNode()) && draw->markedRect) {
        tagRect16 marked{};
        gByteMap = draw->markedRect(&marked) != 0 && Rect16Intersects(marked, field->zone);
    }
    const int32_t entries = list->count;
    int16_t refusal = 0;
    // A pass either ends the loop or adds an area to found, which bounds the number of passes. The
    // limit of 16 lies below the array's 18 places, so AddFound has room here.
    while (list->count < BAR_MAX_RESULTS && state->count < kMaxAreas && !BarTimeLimitReached()) {
        // The return value is not needed, since located and decoded tell the cases apart: nothing
        // located ends the search, while an area located but not decoded is passed over and the
        // search goes on.
        RecogAztec(page, boxes, count, field, state.get());
        if (!state->located)
            break;
        if (!state->decoded)
            continue;
        // The first free slot is filled but counted only once the text is accepted, so the next
        // symbol reuses the slot of a refused one.
        tagBarResultEntry& entry = list->entries[list->count];
        const std::string_view text(state->text, size_t(state->textLength));
        if (const int16_t refused =
                state->refusal ? state->refusal : PutSymbolText(BAR_AZTEC, text, SymbolData::Text, &entry)) {
            BarReportError("aztec", __LINE__, refused, "RecogAztecZone",
                           refused == BAR_ERR_CHARSET ? "ECI of a character set not converted"
                                                      : "a character Windows-1251 lacks");
            refusal = refusal ? refusal : refused;
            continue;
        }
        ++list->count;
        // The last area in found is the symbol just read, because CutSymbol added it during this
        // pass.
        const tagRect16& area = state->found[state->count - 1];
        entry.rect[0] = area.left;
        entry.rect[1] = area.top;
        entry.rect[2] = area.right;
        entry.rect[3] = area.bottom;
        entry.code = BAR_AZTEC;
    }
    // Switched off again so that a later RecogAztec call from outside this loop does not draw the
    // byte map.
    gByteMap = false;
    // A zone whose only symbols were refused fails with the first reason.
    return list->count == entries ? refusal : 0;
}

int BarAztecStage(tagImageAccess* page, tagBarField* field, tagBarResultList* list)
{
    const tagTelvarFragment* source = TelvarGetFragments(kComponentBoxes);
    // Without a fragment list the count is 0, so the loop does not touch the null pointer.
    const int available = source ? TelvarGetFragCount(kComponentBoxes) : 0;
    std::vector<tagRect16> boxes;
    try {
        for (int i = 0; i < available; ++i) {
            const tagRect16 box{source[i].leftTop.x, source[i].leftTop.y, source[i].rightBottom.x,
                                source[i].rightBottom.y};
            // A box that overlaps the zone is kept whole, not clipped, since OuterBox accepts an
            // outline reaching somewhat beyond it.
            if (Rect16Intersects(box, field->zone))
                boxes.push_back(box);
        }
    } catch (const std::bad_alloc&) {
        BarSetErrorCode(BAR_ERR_MEMORY);
        return BAR_ERR_MEMORY;
    }
    if (boxes.empty())
        return 0;
    const int16_t refusal = RecogAztecZone(page, field, boxes.data(), int32_t(boxes.size()), list);
    // 1 means that the zone was searched, even if no symbol turned up; the 0 above means that
    // there was no box to search.
    return refusal ? refusal : 1;
}
