// The signatures of a PDF417 symbol among clusters of bar fragments, the
// clustering gap, and the trims of the search area.

#include "pdf417/pdf417_locate.h"

#include <cluster/clust_engine.h>
#include <recognition/line_fragments.h>
#include <support/bar_error_report.h>

#include <trelbis/recog.h>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

constexpr int kModule = 4;

// A bar from x, `modules` wide, top to bottom, as the extractor reports it.
BarFragment Bar(int x, int modules, int top, int bottom)
{
    const int width = modules * kModule;
    BarFragment f{};
    f.box = f.idealBox = {int16_t(x), int16_t(top), int16_t(x + width - 1), int16_t(bottom)};
    f.thickness = width;
    f.centreX = x + (width - 1) / 2.0;
    return f;
}

// Bars of alternating bar and space widths (modules) from x.
std::vector<BarFragment> Pattern(int x, const std::vector<int>& elements, int top, int bottom)
{
    std::vector<BarFragment> bars;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i % 2 == 0)
            bars.push_back(Bar(x, elements[i], top, bottom));
        x += elements[i] * kModule;
    }
    return bars;
}

const std::vector<int> kStart = {8, 1, 1, 1, 1, 1, 1};
const std::vector<int> kStop = {7, 1, 1, 3, 1, 1, 1, 2, 1};

// Clusters as the grouping engine hands them over: lists of nodes whose
// links are the fragments.
struct Clusters {
    std::deque<std::vector<BarFragment>> bars;
    std::deque<std::vector<ClustNode>> nodes;
    std::vector<ClustNode*> heads;

    void Add(std::vector<BarFragment> cluster)
    {
        bars.push_back(std::move(cluster));
        auto& b = bars.back();
        nodes.emplace_back(b.size());
        auto& n = nodes.back();
        // Listed right to left: the walk must sort them itself.
        for (size_t i = 0; i < n.size(); ++i) {
            n[i].link = &b[b.size() - 1 - i];
            n[i].links.next = i + 1 < n.size() ? &n[i + 1].links : nullptr;
            n[i].links.previous = i ? &n[i - 1].links : nullptr;
        }
        heads.push_back(n.data());
    }
    bool Find(Pdf417Signatures* s)
    {
        std::vector<BarFragment*> work(32);
        return FindPdf417Signatures(int32_t(heads.size()), heads.data(), work.data(), s);
    }
};

TEST(Pdf417Signatures, StartAndStopFaceEachOther)
{
    Clusters c;
    c.Add(Pattern(500, kStop, 100, 200)); // listed first, found by its left edge after the start
    c.Add(Pattern(100, kStart, 100, 200));
    Pdf417Signatures s{};
    ASSERT_TRUE(c.Find(&s));
    EXPECT_EQ(s.compact, 0);
    EXPECT_DOUBLE_EQ(s.leftModule, 4);
    EXPECT_DOUBLE_EQ(s.rightModule, 4);
    EXPECT_EQ(s.left.left, 100);
    EXPECT_EQ(s.left.right, 100 + 14 * kModule - 1);
    EXPECT_EQ(s.right.left, 500);
    EXPECT_EQ(s.right.right, 500 + 18 * kModule - 1);
    EXPECT_EQ(s.right.top, 100);
    EXPECT_EQ(s.right.bottom, 200);
}

// The bars as a turned page shows them: `drop` pixels lower on the page,
// upright where the field's skew turned them back.
std::vector<BarFragment> Lowered(std::vector<BarFragment> bars, int drop)
{
    for (BarFragment& b : bars) {
        b.box.top = int16_t(b.box.top + drop);
        b.box.bottom = int16_t(b.box.bottom + drop);
    }
    return bars;
}

// A wide symbol turned by a degree drops its far end by more than 0.15 of
// its height on the page: the sides are compared where the skew puts them
// upright, while the page rectangles still bound the search area.
TEST(Pdf417Signatures, TurnedSidesFaceEachOtherUpright)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        Clusters c;
        c.Add(Pattern(100, kStart, 100, 200));
        c.Add(Lowered(compact ? std::vector{Bar(2000, 1, 101, 199)} : Pattern(2000, kStop, 100, 200), 34));
        Pdf417Signatures s{};
        ASSERT_TRUE(c.Find(&s));
        EXPECT_EQ(s.compact, compact);
        EXPECT_EQ(s.left.top, 100);
        EXPECT_EQ(s.right.top, compact ? 135 : 134);
        EXPECT_EQ(s.right.bottom, compact ? 233 : 234);
    }
    // Without a skew the same page boxes are all there is.
    Clusters unturned;
    unturned.Add(Pattern(100, kStart, 100, 200));
    std::vector<BarFragment> stop = Lowered(Pattern(2000, kStop, 100, 200), 34);
    for (BarFragment& b : stop)
        b.idealBox = b.box;
    unturned.Add(stop);
    Pdf417Signatures s{};
    EXPECT_FALSE(unturned.Find(&s));
}

TEST(Pdf417Signatures, CompactSymbolEndsInOneBar)
{
    Clusters c;
    c.Add(Pattern(100, kStart, 100, 200));
    c.Add({Bar(400, 1, 101, 199)});
    Pdf417Signatures s{};
    ASSERT_TRUE(c.Find(&s));
    EXPECT_EQ(s.compact, 1);
    EXPECT_EQ(s.rightModule, 0);
    EXPECT_EQ(s.right.left, 400);
    EXPECT_EQ(s.right.right, 403);
}

TEST(Pdf417Signatures, EdgeCases)
{
    struct Case {
        const char* what;
        std::vector<int> start, stop;
        int stopX, stopTop, stopBottom;
        int extraBars; // added before the stop pattern in its cluster
        bool confirmed;
        bool compact = false;
    };
    const Case cases[] = {
        {"clean", kStart, kStop, 500, 100, 200, 0, true},
        {"overlap exactly 0.85 of the smaller height", kStart, kStop, 500, 115, 215, 0, false},
        {"overlap just above 0.85", kStart, kStop, 500, 114, 214, 0, true},
        {"start with a double space", {8, 1, 1, 2, 1, 1, 1}, kStop, 500, 100, 200, 0, false},
        {"start with a wide last bar", {8, 1, 1, 1, 1, 1, 2}, kStop, 500, 100, 200, 0, false},
                // A broken stop pattern still ends in a bar of one module.
        {"stop with spaces 1, 1, 1, 2", kStart, {7, 1, 1, 1, 1, 1, 1, 2, 1}, 500, 100, 200, 0, true, true},
        {"stop with a narrow first bar", kStart, {6, 1, 1, 3, 1, 1, 1, 2, 2}, 500, 100, 200, 0, false},
        {"stop twice the start's width away", kStart, kStop, 100 + 55 + 2 * 55, 100, 200, 0, false},
        {"stop a pixel further", kStart, kStop, 100 + 55 + 2 * 55 + 1, 100, 200, 0, true},
        {"stop in a cluster of 32", kStart, kStop, 800, 100, 200, 27, true},
        {"stop in a cluster of 33", kStart, kStop, 800, 100, 200, 28, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Clusters c;
        c.Add(Pattern(100, k.start, 100, 200));
        std::vector<BarFragment> right;
        for (int i = 0; i < k.extraBars; ++i)
            right.push_back(Bar(k.stopX - 300 + i * 10, 1, k.stopTop, k.stopBottom));
        for (const BarFragment& b : Pattern(k.stopX, k.stop, k.stopTop, k.stopBottom))
            right.push_back(b);
        c.Add(right);
        Pdf417Signatures s{};
        EXPECT_EQ(c.Find(&s), k.confirmed);
        if (k.confirmed) {
            EXPECT_EQ(s.compact, k.compact);
        }
    }
}

TEST(Pdf417Signatures, ModeOfHeights)
{
    auto bars = [](std::vector<int> heights) {
        std::vector<BarFragment> b;
        for (int h : heights)
            b.push_back(Bar(0, 1, 10, 10 + h));
        return b;
    };
    int32_t h = 0;
    // The first best window of three heights names its middle.
    auto some = bars({7, 8, 8, 9, 9, 9, 30, 30, 30, 30, 30});
    ASSERT_TRUE(ModeOfHeights(some.data(), int32_t(some.size()), 3, &h));
    EXPECT_EQ(h, 8);
    auto few = bars({8, 8, 8, 8, 8, 40});
    EXPECT_FALSE(ModeOfHeights(few.data(), int32_t(few.size()), 3, &h));
    auto tall = bars({8, 8, 8, 8, 8, 8, 2048});
    EXPECT_FALSE(ModeOfHeights(tall.data(), int32_t(tall.size()), 3, &h));
}

TEST(Pdf417Signatures, GapBetweenNarrowBars)
{
    std::vector<BarFragment> bars;
    for (int i = 0; i < 8; ++i)
        bars.push_back(Bar(200 + i * 12 + (i >= 2 ? 9 : 0), 1, 0, 10));
    bars.push_back(Bar(400, 8, 0, 100)); // wide: not narrow
    int32_t gap = -1;
    ASSERT_TRUE(PDF417_EstThrGapX(bars.data(), int32_t(bars.size()), &gap));
    // Neighbours 12 apart leave gaps of 9; the moved ones open one of 18.
    EXPECT_EQ(gap, 18 + 3);

    // Five narrow bars in a row span too little to measure.
    std::vector<BarFragment> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(Bar(200 + i * 30, 1, 0, 10));
    five.push_back(Bar(400, 8, 0, 10));
    ASSERT_TRUE(PDF417_EstThrGapX(five.data(), int32_t(five.size()), &gap));
    EXPECT_EQ(gap, 0);
}

TEST(Pdf417Area, ReadingSkewKeptOnlyWhenItMovesAPixel)
{
    EXPECT_EQ(Pdf417ReadingSkew(300, 2), -2);
    EXPECT_EQ(Pdf417ReadingSkew(200, 2), 0);
    EXPECT_EQ(Pdf417ReadingSkew(300, -2), 2);
    EXPECT_EQ(Pdf417ReadingSkew(1000, 0), 0);
}

// A byte map from text rows, '#' dark.
struct ByteMap {
    std::vector<std::vector<uint8_t>> lines;
    std::vector<uint8_t*> rows;
    explicit ByteMap(const std::vector<std::string>& text)
    {
        for (const std::string& t : text) {
            lines.emplace_back();
            for (char ch : t)
                lines.back().push_back(ch == '#');
        }
        for (auto& l : lines)
            rows.push_back(l.data());
    }
    int32_t Width() const { return int32_t(lines[0].size()); }
    int32_t Height() const { return int32_t(lines.size()); }
    bool Trim(tagRect16* trims)
    {
        std::vector<int32_t> columns(lines[0].size()), sums(lines.size());
        EXPECT_TRUE(ProjectByteMap(rows.data(), Width(), Height(), 1, columns.data(), Width()));
        EXPECT_TRUE(ProjectByteMap(rows.data(), Width(), Height(), 0, sums.data(), Height()));
        return FindPdf417ExactArea(columns.data(), sums.data(), Width(), Height(), trims);
    }
};

TEST(Pdf417Area, ProjectionsNeedRoom)
{
    ByteMap m({"#.#", "##."});
    std::vector<int32_t> sums(3);
    ASSERT_TRUE(ProjectByteMap(m.rows.data(), 3, 2, 1, sums.data(), 3));
    EXPECT_EQ(sums, (std::vector<int32_t>{2, 1, 1}));
    ASSERT_TRUE(ProjectByteMap(m.rows.data(), 3, 2, 0, sums.data(), 2));
    EXPECT_EQ(sums[0], 2);
    EXPECT_EQ(sums[1], 2);
    EXPECT_FALSE(ProjectByteMap(m.rows.data(), 3, 2, 1, sums.data(), 2));
}

TEST(Pdf417Area, TrimsToTheSymbol)
{
    // 20 columns, 10 rows: a light first row, a gap column 0 and 1 before
    // the symbol from column 2, a gap at column 18 before the stop's bar.
    std::vector<std::string> text(10, "..################.#");
    text[0] = "....................";
    text[9] = "....................";
    ByteMap m(text);
    tagRect16 trims{-1, -1, -1, -1};
    ASSERT_TRUE(m.Trim(&trims));
    EXPECT_EQ(trims.left, 0); // the first columns are searched for the gap only: 20 x 0.1 = 2
    EXPECT_EQ(trims.top, 1);
    EXPECT_EQ(trims.right, 1); // the gap column, one from the right edge
    EXPECT_EQ(trims.bottom, 1);

    std::vector<std::string> wide(10, "..." + std::string(38, '#') + ".....#");
    ByteMap w(wide);
    ASSERT_TRUE(w.Trim(&trims));
    EXPECT_EQ(trims.left, 3); // the first dark column within the first 47 x 0.1
    EXPECT_EQ(trims.top, 0);
    EXPECT_EQ(trims.right, 1);

    std::vector<std::string> dark(10, std::string(30, '#'));
    dark[0][29] = dark[1][29] = '.';
    ByteMap d(dark);
    BarSetErrorCode(0);
    EXPECT_FALSE(d.Trim(&trims));
    EXPECT_EQ(BarErrorCode(), 10);
    for (auto& t : dark)
        t[0] = '.';
    ByteMap r(dark);
    EXPECT_FALSE(r.Trim(&trims));
    EXPECT_EQ(BarErrorCode(), 20);
}

} // namespace
