// What the linear driver shows a debugging host: its clusters, lines, width
// histograms and messages, only with services installed and its node on,
// and never a change to what it reads.

#include "linear/bar_cluster.h"
#include "linear/linear_debug.h"
#include "linear/linear_decode.h"
#include "linear/linear_driver.h"
#include "linear/tests/linear_widths_support.h"
#include "recognition/line_fragments.h"
#include "recognition/recog_state.h"
#include "records/result_entry.h"
#include "tests/line_source_support.h"
#include "tests/recog_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using barpages::Kind;
using linear_widths::Modules;
using recog_testing::Recording;

// Stands in for the host's drawLine. The two unnamed ints are dropped, the colour is written in
// decimal, and the node's title closes the string, so a test can tell by the ending which node a
// line was drawn on.
void RecordLine(const tagPoint16* from, const tagPoint16* to, int, uint32_t colour, int, SkarboTreeNode* node)
{
    char text[96];
    std::snprintf(text, sizeof text, "line %d %d %d %d %u ", from->x, from->y, to->x, to->y, colour);
    Recording().calls.push_back(text + recog_testing::Title(node));
}

// The recording services installed in the driver, its two nodes on or off,
// for the life of the object.
class DriverDebug {
public:
    // Calls left by an earlier test are cleared first, so whatever is recorded afterwards belongs
    // to this object's lifetime.
    DriverDebug(bool install, bool nodesOn)
    {
        Recording().calls.clear();
        services_ = recog_testing::RecordingServices();
        services_.drawLine = &RecordLine;
        // The driver is handed the address of a member, which is why the class cannot be copied
        // and why the destructor takes the interface out again before services_ goes away.
        SetDrawInterface(install ? &services_ : nullptr);
        LinearDriverNode()->state = nodesOn ? 1 : 0;
        LinearDriverDetailNode()->state = nodesOn ? 1 : 0;
    }
    ~DriverDebug()
    {
        SetDrawInterface(nullptr);
        LinearDriverNode()->state = LinearDriverDetailNode()->state = 0;
    }
    DriverDebug(const DriverDebug&) = delete;
    DriverDebug& operator=(const DriverDebug&) = delete;

private:
    SkarboServices services_{};
};

// The two boxes end differently: box includes its last column, idealBox stops one past it.
// Bar(100, 4, 100, 219) has box 100 to 103, idealBox 100 to 104 and its middle line at x = 102.
BarFragment Bar(int x, int w, int top, int bottom)
{
    BarFragment f{};
    f.box = {int16_t(x), int16_t(top), int16_t(x + w - 1), int16_t(bottom)};
    f.a = f.idealA = {int16_t(x + w / 2), int16_t(top)};
    f.b = f.idealB = {int16_t(x + w / 2), int16_t(bottom)};
    f.thickness = w;
    f.idealBox = {int16_t(x), int16_t(top), int16_t(x + w), int16_t(bottom)};
    f.cluster = -1;
    return f;
}

// An EAN-13 at 4 pixels a module from (100, 100), bars 120 high, its six
// guard bars 20 lower.
std::vector<BarFragment> Ean13()
{
    // Bar numbers, not element numbers. Of the 59 elements the bars are the even ones: the start
    // guard holds bars 0 and 1, twelve bars of digits follow, the centre guard holds 14 and 15,
    // twelve more follow, and the end guard holds 28 and 29.
    const std::vector<int> guards = {0, 1, 14, 15, 28, 29};
    std::vector<BarFragment> bars;
    int x = 100;
    const std::vector<int> modules = Modules(Kind::Ean13, "590123412345");
    // x moves on for spaces too, though only bars are stored; the step reads modules[i] before i
    // grows, so each element advances by its own width.
    for (size_t i = 0; i < modules.size(); x += 4 * modules[i], ++i)
        if (i % 2 == 0) {
            const bool guard = std::count(guards.begin(), guards.end(), int(i / 2)) > 0;
            bars.push_back(Bar(x, 4 * modules[i], 100, 219 + (guard ? 20 : 0)));
        }
    return bars;
}

struct Run {
    tagBarResultList list{};
    tagBarField field{};
    int result = 0;
};

// The fragments are taken by value, so what the driver writes into them does not reach the
// caller's bars. Without a page the reading has the fragments alone to go by.
std::unique_ptr<Run> Drive(std::vector<BarFragment> bars, int16_t code, tagImageAccess* page = nullptr)
{
    auto run = std::make_unique<Run>();
    run->field.code = code;
    BarSetResolutionFactor(1.0f);
    run->result = ClustLnsFrag(page, bars.data(), int32_t(bars.size()), &run->field, nullptr, &run->list);
    return run;
}

// Looks at entry 0 without checking the count, so the tests assert list.count first. A null piece
// comes back as an empty string.
std::string FirstPiece(const Run& run)
{
    size_t length = 0;
    const char* piece = BarEntryPiece(run.list.entries[0], 1, BAR_RESULT_TEXT, &length);
    return piece ? std::string(piece, length) : std::string();
}

// Compares whole strings, so coordinates, colour and node title must all agree for a call to
// count.
size_t CountOf(const std::string& call)
{
    const auto& calls = Recording().calls;
    return size_t(std::count(calls.begin(), calls.end(), call));
}

std::vector<std::string> Logged()
{
    std::vector<std::string> logs;
    for (const std::string& call : Recording().calls)
        if (call.rfind("log ", 0) == 0)
            logs.push_back(call.substr(4));
    return logs;
}

TEST(LinearDriverDebug, ShowsTheClusterItsLinesWidthsAndType)
{
    const std::vector<BarFragment> bars = Ean13();
    const int16_t right = bars.back().box.right;
    DriverDebug debug(true, true);
    const auto run = Drive(bars, BAR_ANY);
    ASSERT_EQ(run->list.count, 1);
    EXPECT_EQ(FirstPiece(*run), "5901234123457");

    // The order matters as well as the wording. The 59 widths are the 30 bars and the 29 spaces
    // between them.
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Original cluster", "Accepted cluster", "ALL FractHist:nFract=59",
                                                  "BLACK FractHist:nFract=30", "WHITE FractHist:nFract=29",
                                                  "Autodetection of type:EAN    "}));
    const std::string node = " Linear driver";
    // The same guard bar is looked for in three colours: 255 as found, 65280 once accepted and
    // 16711680 as a guard. It is one module wide, so 100 to 103, and its bottom is 219 + 20 = 239.
    EXPECT_EQ(CountOf("rect 100 100 103 239 0 255 1" + node), 1u); // first bar, original
    EXPECT_EQ(CountOf("rect 100 100 103 239 0 65280 1" + node), 1u); // accepted
    // The accepted cluster's frame is the box of all its bars, 100 to right and 100 to 239,
    // widened by 10 pixels on each side.
    EXPECT_EQ(CountOf("rect 90 90 " + std::to_string(right + 10) + " 249 0 65280 1" + node), 1u);
    // The six guard bars, and no other bar, in blue.
    int guardBars = 0;
    for (const std::string& call : Recording().calls)
        guardBars += call.find(" 0 16711680 1" + node) != std::string::npos;
    EXPECT_EQ(guardBars, 6);
    EXPECT_EQ(CountOf("rect 100 100 103 239 0 16711680 1" + node), 1u);
    // This string is itself a format: the two heights and the colour are filled in below. The
    // lines end at right + 1 because idealBox stops one past the last column.
    const std::string across = "line 100 %d " + std::to_string(right + 1) + " %d %u" + node;
    for (auto [y, colour] : {std::pair{100, 0xff0000u}, {219, 0xff0000u}, {239, 0xff00ffu}}) {
        char expected[128];
        std::snprintf(expected, sizeof expected, across.c_str(), y, y, colour);
        EXPECT_EQ(CountOf(expected), 1u) << expected;
    }
    // The histograms: one column for each width found, on the detail node.
    int columns = 0;
    for (const std::string& call : Recording().calls)
        columns += call.rfind("line ", 0) == 0 && call.ends_with(" Linear driver widths");
    // Three histograms, all, black and white, each with at least two different widths.
    EXPECT_GE(columns, 3 * 2);
}

TEST(LinearDriverDebug, NothingIsShownWithTheNodeOffOrWithoutServices)
{
    // Each condition is broken alone: services with the nodes off, then nodes on without services.
    // The symbol must still read the same.
    for (auto [install, on] : {std::pair{true, false}, {false, true}}) {
        DriverDebug debug(install, on);
        const auto run = Drive(Ean13(), BAR_ANY);
        ASSERT_EQ(run->list.count, 1);
        EXPECT_EQ(FirstPiece(*run), "5901234123457");
        // front() is evaluated only when the expectation fails, that is, when there is a call to
        // show.
        EXPECT_TRUE(Recording().calls.empty()) << install << on << Recording().calls.front();
    }
}

TEST(LinearDriverDebug, GuardBarsAreThoseEndingNearTheGuardLine)
{
    std::vector<BarFragment> bars;
    for (int bottom : {100, 102, 103, 106, 107})
        bars.push_back(Bar(10 * int(bars.size()), 4, 0, bottom));
    // Flags are cleared before each call, so the marks for one guard line cannot pass for those of
    // the next.
    const auto marked = [&bars](int32_t guard) {
        std::vector<uint32_t> flags;
        for (BarFragment& f : bars)
            f.flags = 0;
        MarkGuardBars(bars.data(), int32_t(bars.size()), BarLines{0, 100, 0, guard}, 1.0);
        for (const BarFragment& f : bars)
            flags.push_back(f.flags);
        return flags;
    };
    // 3 pixels below the bottom line is far enough from it; 3 from the
    // guard line is too far from that.
    EXPECT_EQ(marked(104), (std::vector<uint32_t>{0, 0, kGuardBarFlag, kGuardBarFlag, 0}));
    // A guard value of 0 means there is no guard line, so nothing is marked.
    EXPECT_EQ(marked(0), (std::vector<uint32_t>(5, 0)));
}

TEST(LinearDriverDebug, MessagesOfTheReading)
{
    DriverDebug debug(true, true);
    // Ten bars use 2 x 10 - 1 = 19 of these widths. All are equal, so no type is recognised.
    const std::vector<int32_t> widths(20, 4);
    const std::vector<double> real(20, 4.0);
    BarDecodeRecord decode{};
    tagBarField field{};
    struct Case {
        int16_t code;
        int32_t guard;
        const char* message;
    };
    for (const Case& c : {Case{BAR_ANY, 0, "Autodetection failed"}, Case{BAR_ANY, 200, "Autodetection failed"},
                          Case{BAR_AZTEC, 0, "Unknown barcode type, please, check FormFile"},
                          Case{-3, 0, "Unknown barcode type, please, check FormFile"}}) {
        Recording().calls.clear();
        field.code = c.code;
        EXPECT_EQ(DecodeWidths(widths.data(), real.data(), 10, BarLines{0, 100, 0, c.guard}, &field, &decode), 0);
        EXPECT_EQ(Logged(), std::vector<std::string>{c.message}) << c.code;
    }

    // Nine even bars read as nothing by any attempt; seven are shown but
    // not taken.
    std::vector<BarFragment> bars;
    for (int k = 0; k < 9; ++k)
        bars.push_back(Bar(40 + 12 * k, 4, 20, 120));
    for (int k = 0; k < 7; ++k)
        bars.push_back(Bar(40 + 12 * k, 4, 300, 400));
    // Builds byte i of row y from pixels 8i to 8i + 7, leftmost pixel in the highest bit. The bar
    // at 40 to 43 fills byte 5 with 0xF0, the next one at 52 to 55 fills byte 6 with 0x0F.
    tagImageAccess page = line_source::Make(440, 30, 240, [&bars](int y, int i) {
        uint8_t ink = 0;
        for (const BarFragment& f : bars)
            for (int x = std::max<int>(f.box.left, 8 * i); x <= std::min<int>(f.box.right, 8 * i + 7); ++x)
                if (y >= f.box.top && y <= f.box.bottom)
                    ink |= uint8_t(0x80 >> (x % 8));
        return ink;
    });
    Recording().calls.clear();
    const auto run = Drive(bars, BAR_CODE39, &page);
    // A cluster that cannot be read is no error: the result stays 0 and the list stays empty.
    EXPECT_EQ(run->result, 0);
    EXPECT_EQ(run->list.count, 0);
    const std::vector<std::string> logs = Logged();
    // Both groups are shown as found, but only the nine bars get as far as being accepted and then
    // reported as failed.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Original cluster"), 2);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Accepted cluster"), 1);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Barcode reading failed"), 1);
}

} // namespace
