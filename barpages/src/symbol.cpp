// Symbols encoded by zint and laid out as module matrices.

#include "symbol.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace barpages {

namespace {

// Has zint encode a payload and turns its module bitmap into the matrix that gets drawn, along
// with the expected payload and the dimensions for the truth. Encode sends Aztec down its own
// path, which tries sizes in turn or takes modules given by the caller; the other kinds go through
// a single Run and are laid out as PDF417 or as a linear code. Deliberate damage is done on the
// finished matrix, so zint's encoding is not affected. The functions that can fail write their
// reason through a pointer that must not be null. The zint symbol is freed when its owning pointer
// goes out of scope.
struct ZintDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Zint = std::unique_ptr<zint_symbol, ZintDeleter>;

// Zint packs modules from the low end of the byte, the opposite of the 1-bit page: column 10 is
// byte 1, bit 2.
bool Set(const zint_symbol& s, int row, int column) { return (s.encoded_data[row][column >> 3] >> (column & 7)) & 1; }

std::vector<uint8_t> Row(const zint_symbol& s, int row)
{
    std::vector<uint8_t> modules(size_t(s.width));
    for (int x = 0; x < s.width; ++x)
        modules[size_t(x)] = Set(s, row, x);
    return modules;
}

// Lengths of equal neighbours: 1 1 0 1 gives 2, 1, 1. The colours are not kept, so the row must
// start dark for FromRuns to rebuild it.
std::vector<int> Runs(const std::vector<uint8_t>& row)
{
    std::vector<int> runs;
    for (size_t x = 0; x < row.size(); ++x) {
        if (x > 0 && row[x] == row[x - 1])
            ++runs.back();
        else
            runs.push_back(1);
    }
    return runs;
}

// The inverse of Runs: even places are bars, odd ones spaces.
std::vector<uint8_t> FromRuns(const std::vector<int>& runs)
{
    std::vector<uint8_t> row;
    for (size_t i = 0; i < runs.size(); ++i)
        row.insert(row.end(), size_t(runs[i]), i % 2 == 0 ? 1 : 0);
    return row;
}

// Kinds whose elements are either narrow or wide, so that LayLinear may redraw the wide ones at
// another ratio. In Code 128 and EAN the widths run from 1 to 4 and carry the data, so they must
// stay as zint made them.
bool TwoWidths(Kind kind)
{
    return kind == Kind::Codabar || kind == Kind::Code39 || kind == Kind::Interleaved2of5
        || kind == Kind::Industrial2of5;
}

int Symbology(Kind kind)
{
    switch (kind) {
    case Kind::Pdf417: return BARCODE_PDF417;
    case Kind::Aztec: return BARCODE_AZTEC;
    case Kind::Codabar: return BARCODE_CODABAR;
    case Kind::Code39: return BARCODE_CODE39;
    case Kind::Code128: return BARCODE_CODE128;
    // Both share one zint symbology; only the number of digits handed over tells them apart.
    case Kind::Ean8:
    case Kind::Ean13: return BARCODE_EANX;
    case Kind::Interleaved2of5: return BARCODE_C25INTER;
    case Kind::Industrial2of5: return BARCODE_C25IND;
    }
    return 0;
}

// What zint is given: EAN without its check digit.
std::string Input(const PageSpec& spec)
{
    const size_t digits = spec.kind == Kind::Ean8 ? 7 : 12;
    // "12345670" for EAN-8 goes in as "1234567", and zint works out the last digit again. The kind
    // is tested as well because the digit count above is 12 for every kind but EAN-8.
    if ((spec.kind == Kind::Ean8 || spec.kind == Kind::Ean13) && spec.payload.size() == digits + 1)
        return spec.payload.substr(0, digits);
    return spec.payload;
}

Zint Run(const PageSpec& spec, int size, std::string* why)
{
    Zint symbol(ZBarcode_Create());
    if (!symbol) {
        *why = "zint has no memory";
        return nullptr;
    }
    symbol->symbology = Symbology(spec.kind);
    if (spec.kind == Kind::Pdf417) {
        // For PDF417 option_1 is the error correction level and option_2 the data columns. Aztec
        // uses option_2 for its size instead, which is why the two kinds are set apart.
        symbol->option_1 = spec.pdfLevel;
        symbol->option_2 = spec.pdfColumns;
    }
    if (spec.kind == Kind::Aztec)
        symbol->option_2 = size;
    symbol->eci = spec.eci;
    symbol->structapp.index = spec.segment;
    symbol->structapp.count = spec.segments;
    // The copy stops at the size of the array and adds no terminator; a shorter ID relies on the
    // zeros already in the new symbol.
    spec.segmentsId.copy(symbol->structapp.id, sizeof symbol->structapp.id);
    const std::string input = Input(spec);
    // Zint's return codes below 5 are warnings, and the symbol is usable. The length is passed
    // along, so a zero byte inside a payload does not end it.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(input.data()), int(input.size())) >= 5) {
        *why = symbol->errtxt;
        return nullptr;
    }
    return symbol;
}

// Aztec sizes 1 to 4 are compact, 5 to 36 full range; the smallest that
// holds the payload.
Zint RunAztec(const PageSpec& spec, std::string* why)
{
    const int first = spec.aztecCompact ? 1 : 5, last = spec.aztecCompact ? 4 : 36;
    // Any refusal moves on to the next size, not only a lack of room. If all sizes refuse, the
    // reason left is that of the largest.
    for (int size = first; size <= last; ++size)
        if (Zint symbol = Run(spec, size, why))
            return symbol;
    return nullptr;
}

// The expected payload: zint's own text where it adds to the input.
std::string ReadBack(const PageSpec& spec, const zint_symbol& s)
{
    // Reading up to the first zero byte is enough, as this text is used only for kinds that hold
    // digits. Payloads of the other kinds may be any bytes and come from the spec.
    const std::string text(reinterpret_cast<const char*>(s.text));
    if (spec.kind == Kind::Ean8 || spec.kind == Kind::Ean13 || spec.kind == Kind::Interleaved2of5)
        return text;
    return spec.payload;
}

// EAN guard bars: modules [0, 3), the centre pattern and the last three.
bool InGuard(Kind kind, int x, int width)
{
    // Three guard modules and then the left half at 7 modules a digit: 3 + 4 x 7 = 31 for EAN-8
    // and 3 + 6 x 7 = 45 for EAN-13. The centre pattern is 5 modules wide.
    const int centre = kind == Kind::Ean8 ? 31 : 45;
    return x < 3 || (x >= centre && x < centre + 5) || x >= width - 3;
}

void LayLinear(const PageSpec& spec, const zint_symbol& s, Encoded& out)
{
    // Zint ends some symbols with the gap that would precede another
    // character: the symbol runs from its first bar to its last.
    std::vector<uint8_t> encoded = Row(s, 0);
    while (!encoded.empty() && !encoded.back())
        encoded.pop_back();
    // Starting on a bar is what makes the even runs dark.
    encoded.erase(encoded.begin(), std::find(encoded.begin(), encoded.end(), 1));
    std::vector<int> runs = Runs(encoded);
    // Any run wider than one module is a wide element, whatever ratio zint used: with wideRatio 2,
    // runs of 1, 3, 1 become 1, 2, 1.
    if (TwoWidths(spec.kind))
        for (int& run : runs)
            run = run == 1 ? 1 : spec.wideRatio;
    std::vector<uint8_t> row = FromRuns(runs);
    out.elements = runs;
    out.matrix.columns = int(row.size());
    // Row heights are in modules, so 15 mm bars at 0.33 mm a module are about 45.5 high.
    out.matrix.AddRow(row, spec.barHeightMm / spec.moduleMm);
    // The longer guard bars are a second row below the first that repeats only its dark guard
    // modules. They add to barHeightMm and do not appear in elements.
    if ((spec.kind == Kind::Ean8 || spec.kind == Kind::Ean13) && spec.eanGuardModules > 0) {
        std::vector<uint8_t> guards(row.size(), 0);
        for (int x = 0; x < int(row.size()); ++x)
            guards[size_t(x)] = row[size_t(x)] && InGuard(spec.kind, x, int(row.size()));
        out.matrix.AddRow(guards, spec.eanGuardModules);
    }
    out.rows = 1;
    out.columns = out.matrix.columns;
}

bool LayPdf417(const PageSpec& spec, const zint_symbol& s, Encoded& out, std::string* why)
{
    // A row holds a start pattern (17), a left indicator (17), the data codewords (17 each), a
    // right indicator (17) and a stop pattern (18), so 69 modules are not data. A width of 137
    // means 4 columns.
    const int columns = (s.width - 69) / 17;
    for (int r = 0; r < s.rows; ++r)
        out.matrix.AddRow(Row(s, r), spec.pdfRowHeight);
    out.matrix.columns = s.width;
    for (const int k : spec.damagedCodewords) {
        if (k < 0 || k >= columns * s.rows) {
            *why = "no such codeword";
            return false;
        }
        std::vector<uint8_t>& row = out.matrix.rows[size_t(k / columns)];
        // Skips the start pattern and left indicator. With 4 columns, codeword 9 is in row 2,
        // column 1, modules 51 to 67. A codeword listed twice is inverted back.
        const int first = 34 + 17 * (k % columns);
        for (int x = first; x < first + 17; ++x)
            row[size_t(x)] ^= 1;
    }
    out.rows = s.rows;
    out.columns = columns;
    return true;
}

// A square of whole rows, as an Aztec symbol is.
bool Square(const std::vector<std::vector<uint8_t>>& modules)
{
    for (const std::vector<uint8_t>& row : modules)
        if (row.size() != modules.size())
            return false;
    return !modules.empty();
}

std::optional<Encoded> GivenAztec(const PageSpec& spec, std::string* why)
{
    // An uneven set must be refused, because Dark checks u only against the common column count
    // before it indexes a row.
    if (!Square(spec.aztecModules)) {
        *why = "the modules given are not a square";
        return std::nullopt;
    }
    Encoded out;
    out.payload = spec.payload;
    for (const std::vector<uint8_t>& row : spec.aztecModules)
        out.matrix.AddRow(row, 1);
    out.matrix.columns = out.rows = out.columns = int(spec.aztecModules.size());
    return out;
}

bool FlipModules(const PageSpec& spec, Encoded& out, std::string* why)
{
    // Works on zint's modules and on given ones alike. The flip is an exclusive or with 1, so it
    // expects modules of 0 or 1, and a pair listed twice cancels out.
    for (const auto& [column, row] : spec.flippedModules) {
        if (column < 0 || row < 0 || column >= out.matrix.columns || row >= int(out.matrix.rows.size())) {
            *why = "no such module";
            return false;
        }
        out.matrix.rows[size_t(row)][size_t(column)] ^= 1;
    }
    return true;
}

std::optional<Encoded> EncodeAztec(const PageSpec& spec, std::string* why)
{
    std::optional<Encoded> out;
    // Given modules take precedence, and zint is then not run at all; size, segment and ECI
    // settings have no effect on them.
    if (!spec.aztecModules.empty()) {
        out = GivenAztec(spec, why);
    } else if (const Zint symbol = RunAztec(spec, why)) {
        out.emplace();
        out->payload = ReadBack(spec, *symbol);
        for (int r = 0; r < symbol->rows; ++r)
            out->matrix.AddRow(Row(*symbol, r), 1);
        out->matrix.columns = symbol->width;
        out->rows = symbol->rows;
        out->columns = symbol->width;
    }
    if (out && !FlipModules(spec, *out, why))
        return std::nullopt;
    return out;
}

} // namespace

void ModuleMatrix::AddRow(std::vector<uint8_t> row, double height)
{
    // rowTops starts with a 0 and stays one entry longer than rows: two rows of height 3 give 0,
    // 3, 6. Columns are left for the caller to set.
    if (rowTops.empty())
        rowTops.push_back(0);
    rows.push_back(std::move(row));
    rowTops.push_back(rowTops.back() + height);
}

bool ModuleMatrix::Dark(double u, double v) const
{
    // Outside the symbol is paper. The negated test also turns away NaN before it could become an
    // index.
    if (!(u >= 0 && v >= 0 && u < columns && v < Height()))
        return false;
    // Finds the first top beyond v; the row before it holds the point. With tops 0, 3, 6, v = 3
    // belongs to row 1, so a boundary goes to the lower row.
    const auto next = std::upper_bound(rowTops.begin(), rowTops.end(), v);
    const size_t row = size_t(next - rowTops.begin()) - 1;
    return row < rows.size() && rows[row][size_t(u)] != 0;
}

std::optional<Encoded> Encode(const PageSpec& spec, std::string* why)
{
    if (spec.kind == Kind::Aztec)
        return EncodeAztec(spec, why);
    // The size argument is ignored for kinds other than Aztec.
    const Zint symbol = Run(spec, 0, why);
    if (!symbol)
        return std::nullopt;
    Encoded out;
    out.payload = ReadBack(spec, *symbol);
    switch (spec.kind) {
    case Kind::Pdf417:
        if (!LayPdf417(spec, *symbol, out, why))
            return std::nullopt;
        break;
    default:
        LayLinear(spec, *symbol, out);
        break;
    }
    return out;
}

} // namespace barpages
