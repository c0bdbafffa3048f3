// The pages of the decode-rate table.

#include "tests/rate/rate_cases.h"
#include "tests/rate/rate_builder.h"
#include "tests/rate/rate_range.h"

#include "image/dib_reader.h"

#include <cmath>
#include <random>

namespace rate {

namespace {

using barpages::Kind;

double ModulePixels(const barpages::PageSpec& spec) { return spec.moduleMm / 25.4 * spec.dpi; }

// A condition of the page alone; the kind's spec is changed in place.
struct Condition {
    const char* name;
    void (*apply)(RateCase&);
};

void Rotate(RateCase& c, double degrees) { c.spec.rotationDegrees = degrees; }
void BlurModules(RateCase& c, double share) { c.spec.blurSigma = share * ModulePixels(c.spec); }
void Grow(RateCase& c, double share) { c.spec.growthPixels = share * ModulePixels(c.spec); }

void PrintAndScan(RateCase& c)
{
    Rotate(c, 0.7);
    Grow(c, 0.10);
    BlurModules(c, 0.4);
    c.spec.noiseSigma = 10;
    c.ink = 40;
    c.paper = 220;
}

const Condition kConditions[] = {
    {"clean", [](RateCase&) {}},
    {"rot +0.5", [](RateCase& c) { Rotate(c, 0.5); }},
    {"rot -0.5", [](RateCase& c) { Rotate(c, -0.5); }},
    {"rot +1", [](RateCase& c) { Rotate(c, 1); }},
    {"rot -1", [](RateCase& c) { Rotate(c, -1); }},
    {"rot +2", [](RateCase& c) { Rotate(c, 2); }},
    {"rot -2", [](RateCase& c) { Rotate(c, -2); }},
    {"blur 0.3", [](RateCase& c) { BlurModules(c, 0.3); }},
    {"blur 0.5", [](RateCase& c) { BlurModules(c, 0.5); }},
    {"noise 10", [](RateCase& c) { c.spec.noiseSigma = 10; }},
    {"noise 25", [](RateCase& c) { c.spec.noiseSigma = 25; }},
    {"speckle 0.5%", [](RateCase& c) { c.spec.speckle = 0.005; }},
    {"contrast 60/200", [](RateCase& c) { c.ink = 60, c.paper = 200; }},
    {"growth +15%", [](RateCase& c) { Grow(c, 0.15); }},
    {"growth -15%", [](RateCase& c) { Grow(c, -0.15); }},
    {"print-scan", PrintAndScan},
};

// Two or three of the single conditions, other than clean, drawn by seed.
RateCase Mix(const RateCase& base, uint32_t seed)
{
    RateCase c = base;
    std::mt19937 random(seed);
    const int count = 2 + int(random() % 2);
    std::string names;
    for (int i = 0; i < count; ++i) {
        const Condition& condition = kConditions[1 + random() % (std::size(kConditions) - 2)];
        condition.apply(c);
        names += std::string(i ? "+" : "") + condition.name;
    }
    c.condition = "mix " + std::to_string(seed) + " (" + names + ")";
    c.spec.seed = seed;
    return c;
}

// The base under every condition, the seeded mixes and, for PDF417 of a
// known level, a quarter of its correction capacity spoiled.
void AddAllConditions(std::vector<RateCase>& out, const RateCase& base, int mixes)
{
    for (const Condition& condition : kConditions) {
        RateCase c = base;
        c.condition = condition.name;
        condition.apply(c);
        out.push_back(c);
    }
    for (int seed = 1; seed <= mixes; ++seed)
        out.push_back(Mix(base, uint32_t(seed)));
}

void AddConditions(std::vector<RateCase>& out, const RateCase& base, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        for (const Condition& condition : kConditions)
            if (std::string(condition.name) == name) {
                RateCase c = base;
                c.condition = name;
                condition.apply(c);
                out.push_back(c);
            }
}

// 255 Windows-1251 letters closed by "|".
std::string Cp1251Letters()
{
    std::string text;
    for (int i = 0; i < 255; ++i)
        text += char(0xC0 + i % 64);
    return text + "|";
}

RateCase Base(const std::string& kind, Kind k, const std::string& payload, double moduleMm, int dpi)
{
    RateCase c;
    c.kind = kind;
    c.spec.kind = k;
    c.spec.payload = payload;
    c.spec.moduleMm = moduleMm;
    c.spec.dpi = dpi;
    return c;
}

// The engine prints 16 columns at level 6 with modules of 6 dots at 300 dpi.
std::string PayloadLabel(const std::string& payload) { return std::to_string(payload.size()) + "B"; }

RateCase EnginePdf417(const std::string& payload, int dpi, int rowModules)
{
    RateCase c = Base("PDF417 engine rows " + std::to_string(rowModules) + " " + std::to_string(dpi) + "dpi " +
                          PayloadLabel(payload),
                      Kind::Pdf417, payload, 6 * 25.4 / 300, dpi);
    c.spec.pdfColumns = 16;
    c.spec.pdfLevel = 6;
    c.spec.pdfRowHeight = rowModules;
    return c;
}

RateCase ZintPdf417(const std::string& payload, int dpi)
{
    return Base("PDF417 zint " + std::to_string(dpi) + "dpi " + PayloadLabel(payload), Kind::Pdf417, payload, 0.254,
                dpi);
}

// A quarter of level 6's 128 correction codewords spoiled: eight side by
// side in four rows of the 16 columns. Each run also spoils the codewords
// on either side of it, whose edge it inverts, so 40 in all are wrong.
RateCase Damaged(RateCase c)
{
    c.condition = "k/4 damaged";
    for (int row : {1, 3, 5, 7})
        for (int column = 4; column < 12; ++column)
            c.spec.damagedCodewords.push_back(row * 16 + column);
    return c;
}

struct LinearKind {
    Kind kind;
    const char* name;
    const char* payload;
};

const LinearKind kLinear[] = {
    {Kind::Codabar, "Codabar", "A123456B"},
    {Kind::Code39, "Code39", "CODE39"},
    {Kind::Code128, "Code128", "Abc123"},
    {Kind::Ean8, "EAN8", "9638507"},
    {Kind::Ean13, "EAN13", "590123412345"},
    {Kind::Interleaved2of5, "I2of5", "12345678"},
    {Kind::Industrial2of5, "Ind2of5", "12345678"},
};

RateCase LinearBase(const LinearKind& k, double moduleMm, int wide, double heightMm)
{
    char name[96];
    std::snprintf(name, sizeof name, "%s X%.2f%s h%.0f", k.name, moduleMm,
                  TwoWidths(k.kind) ? (wide == 3 ? " w3" : " w2") : "", heightMm);
    RateCase c = Base(name, k.kind, k.payload, moduleMm, 300);
    c.spec.wideRatio = wide;
    c.spec.barHeightMm = heightMm;
    return c;
}

// Text for full-range Aztec symbols: 150, 700, 1500 and 2400 letters make
// sides of 37, 67, 95 and 121 modules, the first under 12 layers.
std::string AztecText(int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
        text += char('A' + (i * 7) % 26);
    return text;
}

// zint's symbol unless `builder`; the 0.33 mm module goes unnamed.
RateCase AztecBase(int length, int dpi, double moduleMm = 0.33, bool builder = false, bool compact = false)
{
    char size[16] = "";
    if (moduleMm != 0.33)
        std::snprintf(size, sizeof size, "%.2fmm ", moduleMm);
    RateCase c = Base(std::string("Aztec ") + (builder ? "builder " : "") + (compact ? "compact " : "") + size +
                          std::to_string(length) + "ch " + std::to_string(dpi) + "dpi",
                      Kind::Aztec, AztecText(length), moduleMm, dpi);
    c.spec.aztecCompact = compact;
    c.builder = builder;
    return c;
}

// Eight data modules spoiled: zxing-cpp corrects them; our reader corrects
// nothing, so it must read nothing, never a wrong text.
RateCase AztecDamaged(RateCase c)
{
    c.condition = "8 modules damaged";
    c.damagedModules = 8;
    return c;
}

// `count` modules of the top and bottom rows, in the outer data layer,
// spread so that each spoils a codeword of its own, none on a line of the
// reference grid (every 16th module from the centre).
std::vector<std::pair<int, int>> DamagedModules(int side, int count)
{
    std::vector<std::pair<int, int>> modules;
    const int perRow = count / 2;
    for (int k = 1; k <= perRow; ++k) {
        int column = side * k / (perRow + 1);
        if ((column - side / 2) % 16 == 0)
            ++column;
        modules.push_back({column, 0});
        modules.push_back({column, side - 1});
    }
    return modules;
}

// An Aztec base under every condition, damaged, and its seeded mixes.
void AddAztecConditions(std::vector<RateCase>& out, const RateCase& base)
{
    AddAllConditions(out, base, 2);
    out.push_back(AztecDamaged(base));
}

RateCase AztecTurned(RateCase c)
{
    c.condition = "turned 90";
    c.spec.rotationDegrees = 90;
    return c;
}

// Modules of 0.33 mm, the first pages', too small for the finder at all
// three resolutions, then of 0.5 and 0.75 mm, within its range at 400 and
// 600 dpi and at 200 and 300 dpi: symbols of 12 to 31 layers from zint and
// from our builder (whose stronger correction makes 135 modules of 1500
// letters), and the compact and turned forms.
void AddAztecCases(std::vector<RateCase>& out)
{
    for (int dpi : {200, 300, 600})
        for (int length : {150, 700, 1500, 2400})
            AddAztecConditions(out, AztecBase(length, dpi));
    const std::pair<int, double> sizes[] = {{200, 0.5}, {300, 0.5}, {400, 0.5}, {600, 0.5}, {200, 0.75}, {300, 0.75}};
    for (const auto& [dpi, mm] : sizes) {
        for (int length : {700, 1500, 2400})
            AddAztecConditions(out, AztecBase(length, dpi, mm));
        for (int length : {700, 1500})
            AddAztecConditions(out, AztecBase(length, dpi, mm, true));
        AddConditions(out, AztecBase(20, dpi, mm, false, true), {"clean", "print-scan"});
        out.push_back(AztecTurned(AztecBase(700, dpi, mm)));
        out.push_back(AztecTurned(AztecBase(700, dpi, mm, true)));
    }
    for (int dpi : {300, 600})
        AddConditions(out, AztecBase(20, dpi, 0.33, false, true), {"clean", "print-scan"});
    out.push_back(AztecTurned(AztecBase(700, 300)));
}

std::vector<RateCase> QuickCases()
{
    std::vector<RateCase> out;
    AddConditions(out, EnginePdf417("1|2|", 300, 2), {"clean", "rot +1"});
    AddConditions(out, ZintPdf417("1|2|", 300), {"clean"});
    for (const LinearKind& k : kLinear)
        AddConditions(out, LinearBase(k, 0.33, 3, 12), {"clean"});
    AddConditions(out, AztecBase(700, 600), {"clean"});
    out.push_back(AztecDamaged(AztecBase(700, 200, 0.75, true)));
    AddConditions(out, AztecBase(20, 300, 0.33, false, true), {"clean"});
    return out;
}

std::vector<RateCase> FullCases()
{
    std::vector<RateCase> out;
    for (const std::string& payload : {std::string("1|2|"), Cp1251Letters()})
        for (int dpi : {200, 300, 400, 600}) {
            for (int rows : {2, 3}) {
                AddAllConditions(out, EnginePdf417(payload, dpi, rows), 3);
                out.push_back(Damaged(EnginePdf417(payload, dpi, rows)));
            }
            AddAllConditions(out, ZintPdf417(payload, dpi), 3);
        }
    for (const LinearKind& k : kLinear) {
        AddAllConditions(out, LinearBase(k, 0.33, 2, 15), 3);
        for (double x : {0.25, 0.33, 0.5})
            for (int wide : TwoWidths(k.kind) ? std::vector<int>{2, 3} : std::vector<int>{2})
                for (double height : {8.0, 15.0})
                    if (!(x == 0.33 && wide == 2 && height == 15))
                        AddConditions(out, LinearBase(k, x, wide, height), {"clean", "rot +1", "print-scan"});
    }
    AddAztecCases(out);
    return out;
}

std::vector<RateCase> BenchSet()
{
    std::vector<RateCase> out;
    const auto add = [&out](const RateCase& base) {
        AddConditions(out, base, {"clean", "rot +1", "blur 0.3", "noise 10", "print-scan"});
    };
    add(EnginePdf417("1|2|", 300, 2));
    add(ZintPdf417(Cp1251Letters(), 300));
    for (const LinearKind& k : kLinear)
        add(LinearBase(k, 0.33, 3, 12));
    // Aztec within the reader's range: upright, modules the finder takes.
    for (const RateCase& base : {AztecBase(700, 600, 0.5), AztecBase(1500, 300, 0.75), AztecBase(700, 300, 0.75, true)})
        AddConditions(out, base, {"clean", "blur 0.3", "noise 10", "contrast 60/200"});
    return out;
}

} // namespace

const char* FieldName(Kind kind)
{
    switch (kind) {
    case Kind::Pdf417: return "PDF417";
    case Kind::Aztec: return "AZTEC";
    case Kind::Codabar: return "CODABAR";
    case Kind::Code39: return "CODE39";
    case Kind::Code128: return "CODE128";
    case Kind::Ean8:
    case Kind::Ean13: return "EAN";
    case Kind::Interleaved2of5: return "I2OF5";
    case Kind::Industrial2of5: return "IND2OF5";
    }
    return "";
}

std::optional<barpages::Page> MakePage(const RateCase& c, std::string* why)
{
    std::string unsaid;
    why = why ? why : &unsaid;
    barpages::PageSpec spec = c.spec;
    if (c.builder) {
        std::optional<std::vector<std::vector<uint8_t>>> modules = BuiltAztec(spec.payload, why);
        if (!modules)
            return std::nullopt;
        spec.aztecModules = std::move(*modules);
    }
    if (c.damagedModules > 0) {
        int side = int(spec.aztecModules.size());
        if (side == 0) {
            // zint's side, from a plain page of a pixel a module.
            barpages::PageSpec plain;
            plain.kind = spec.kind;
            plain.payload = spec.payload;
            plain.aztecCompact = spec.aztecCompact;
            plain.dpi = 254;
            plain.moduleMm = 0.1;
            const std::optional<barpages::Page> small = barpages::Page::Make(plain, why);
            if (!small)
                return std::nullopt;
            side = small->truth().columns;
        }
        spec.flippedModules = DamagedModules(side, c.damagedModules);
    }
    std::optional<barpages::Page> page = barpages::Page::Make(spec, why);
    if (!page || (c.ink == 0 && c.paper == 255))
        return page;
    const DibHolder grey(page->Grey());
    for (int32_t y = 0; y < grey.Height(); ++y) {
        auto* row = const_cast<uint8_t*>(grey.Line(y));
        for (int32_t x = 0; x < grey.Width(); ++x)
            row[x] = uint8_t(c.ink + row[x] * (c.paper - c.ink) / 255);
    }
    return page;
}

std::vector<RateCase> RateCases(bool full) { return full ? FullCases() : QuickCases(); }

std::vector<RateCase> BenchCases() { return BenchSet(); }

} // namespace rate
