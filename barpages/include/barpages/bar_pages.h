#pragma once
// Synthetic barcode pages for the tests of the recognizers: any of the nine
// kinds drawn from zint's encoding at a module size in millimetres and a
// resolution, supersampled four times each way, on a white page; turned,
// blurred, noised, speckled, faded, grown or thinned, and for PDF417 with
// chosen codewords spoiled; binarized by Otsu's threshold. Each page comes
// with its ground truth. One seed makes one page, byte for byte.
//
// Pages are made at test time and never stored.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <common/image_access.h>
#include <hh/geometry16.h>

struct DibInfo;

namespace barpages {

enum class Kind { Pdf417, Aztec, Codabar, Code39, Code128, Ean8, Ean13, Interleaved2of5, Industrial2of5 };

// All nine, in the order above.
std::vector<Kind> AllKinds();
const char* KindName(Kind kind);

struct PageSpec {
    Kind kind = Kind::Code128;
    // The bytes to encode. Codabar: with its start and stop letters
    // ("A1234B"); EAN-8 and EAN-13: 7 or 12 digits (a check digit given
    // after them is dropped and computed again); the 2 of 5 codes: digits.
    std::string payload;
    double moduleMm = 0.33; // the narrow module
    int dpi = 300;
    // Positive turns the x axis towards the y axis: clockwise on a page
    // whose y runs down, the sense of a positive skew.
    double rotationDegrees = 0;
    double blurSigma = 0;   // Gaussian blur, in pixels
    double noiseSigma = 0;  // Gaussian noise added to the grey levels
    double speckle = 0;     // share of the pixels where a speck of ink or paper starts
    double contrast = 1;    // ink grey level is 255 x (1 - contrast) on white paper
    double growthPixels = 0; // every dark area wider by this many pixels in all; negative thins
    int quietModules = 10;  // white margin around the symbol

    // PDF417
    int pdfColumns = 0;     // data columns; 0 lets zint choose
    int pdfLevel = -1;      // error correction level 0 .. 8; -1 lets zint choose
    int pdfRowHeight = 3;   // in modules
    // Data codewords (row by row, the row indicators not counted) drawn
    // with their modules inverted.
    std::vector<int> damagedCodewords;

    // PDF417 and Aztec: one segment of a document spread over several
    // symbols, its place 1 .. segments among them (0 and 0 for a symbol
    // alone), with the document's ID (PDF417: digits; none when empty).
    // zint says so in a block that closes a PDF417 symbol's data and in a
    // header that opens an Aztec symbol's.
    int segment = 0;
    int segments = 0;
    std::string segmentsId;
    // PDF417 and Aztec: the ECI that names the payload's character set, put
    // before it; 0 for none.
    int eci = 0;

    // Aztec: the compact form (up to 4 layers) instead of full range.
    bool aztecCompact = false;
    // Aztec: a symbol of another encoder, rows of its modules top first (1:
    // dark), drawn instead of zint's; the payload is then only the truth.
    std::vector<std::vector<uint8_t>> aztecModules;
    // Aztec: modules {column, row} drawn inverted.
    std::vector<std::pair<int, int>> flippedModules;

    // Linear kinds
    double barHeightMm = 15;
    // Wide to narrow for Codabar, Code 39 and the 2 of 5 codes: 2 or 3.
    int wideRatio = 2;
    // EAN: the guard bars reach this many modules below the others.
    int eanGuardModules = 5;

    uint32_t seed = 1;
};

struct PointD {
    double x, y;
};

struct Truth {
    // What a reader gives back: the payload, with EAN's check digit and
    // Interleaved 2 of 5's leading zero where zint adds them.
    std::string payload;
    // The symbol's corners on the page, in pixels: top-left, bottom-left,
    // bottom-right, top-right of the upright symbol.
    PointD corners[4];
    tagRect16 box;          // the pixels the turned symbol touches, inclusive
    double modulePixels;    // the narrow module
    int skew;               // the rotation in 1/1024 radian, rounded
    // Linear kinds: bar, space, bar ... widths in modules, as drawn.
    std::vector<int> elements;
    int rows;               // PDF417: symbol rows; Aztec: modules a side; linear: 1
    int columns;            // PDF417: data columns; Aztec: modules a side; linear: modules
};

// A page: an 8-bit grey bitmap and its 1-bit binarization, both top-down
// DibInfo blocks (locked movable global memory) that the page owns.
class Page {
public:
    // The page, or nothing when zint refuses the payload or a setting is
    // out of range (the reason in *why when given).
    static std::optional<Page> Make(const PageSpec& spec, std::string* why = nullptr);

    Page(Page&& other) noexcept;
    Page& operator=(Page&& other) noexcept;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    ~Page();

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Dpi() const { return dpi_; }
    DibInfo* Grey() const { return grey_; }
    DibInfo* BlackWhite() const { return blackWhite_; }
    uint8_t GreyAt(int x, int y) const;
    // Whether the 1-bit page is black at (x, y).
    bool Ink(int x, int y) const;
    const Truth& truth() const { return truth_; }

    // The page reader over the 1-bit page: its lines as stored, a set bit
    // white, so bInvert is 255; lines at a position too unless asked not
    // to. The entries carry no context: they read the page last bound here,
    // which must outlive the reading.
    tagImageAccess Access(bool linesAtPosition = true) const;

private:
    Page() = default;
    void Release();

    int width_ = 0, height_ = 0, dpi_ = 0;
    DibInfo* grey_ = nullptr;
    DibInfo* blackWhite_ = nullptr;
    Truth truth_{};
};

// What zxing-cpp reads on the page (its grey bitmap, or the 1-bit one), as
// bytes, looking for the page's kind only; nothing when it reads nothing.
// It has no reader of Industrial 2 of 5.
std::optional<std::string> ZxingRead(const Page& page, Kind kind, bool blackWhite = false);

} // namespace barpages
