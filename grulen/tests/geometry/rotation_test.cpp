#include "grulen/geometry/rotation.h"

#include <cmath>
#include <numbers>

#include "assert_log.h"

namespace {

using geometry_testing::AssertLog;

class RotationTest : public AssertLog {};

TEST_F(RotationTest, NoTurnIsAShiftToTheCentre)
{
    const Rotation r(0.0, 10, 20);
    EXPECT_EQ(r.Abs2RelX(15, 25), 5);
    EXPECT_EQ(r.Abs2RelY(15, 25), 5);
    EXPECT_EQ(r.Rel2AbsX(5, 5), 15);
    EXPECT_EQ(r.Rel2AbsY(5, 5), 25);
    EXPECT_EQ(r.Abs2RelPoint(tagPOINT{65551, 15}), IPoint(5, -5));
}

TEST_F(RotationTest, AngleInThousandTwentyFourthsOfARadian)
{
    const Rotation quarter(short{1608}, 0, 0);
    EXPECT_EQ(quarter.GetAng(), 1.5703125f);
    EXPECT_EQ(quarter.Sin(), static_cast<float>(std::sin(1.5703125)));
    EXPECT_EQ(quarter.Cos(), static_cast<float>(std::cos(1.5703125)));
    // 9.9999988 truncates towards zero, on both sides.
    EXPECT_EQ(quarter.Abs2RelX(0, 10), 9);
    EXPECT_EQ(quarter.Abs2RelY(10, 0), -9);

    // The same turn about another centre, there and back: each way truncates
    // towards zero, so the way back may fall one short.
    struct Case {
        short x, y, relX, relY, backX, backY;
    };
    const Rotation about(short{1608}, 100, 200);
    const Case cases[] = {
        {100, 210, 9, 0, 100, 208},   {110, 200, 0, -9, 108, 199},  {130, 240, 40, -29, 129, 239},
        {100, 200, 0, 0, 100, 200},   {90, 190, -10, 9, 90, 190},
    };
    for (const Case& c : cases) {
        const IPoint rel = about.Abs2RelPoint(tagPOINT{c.x, c.y});
        EXPECT_TRUE(rel.x == c.relX && rel.y == c.relY) << rel.x << ", " << rel.y;
        const IPoint back = about.Rel2AbsPoint(tagPOINT{rel.x, rel.y});
        EXPECT_TRUE(back.x == c.backX && back.y == c.backY) << back.x << ", " << back.y;
    }
    EXPECT_EQ(about.GetX0(), 100);
    EXPECT_EQ(about.GetY0(), 200);
}

TEST_F(RotationTest, ResultsBeyondSixteenBitsWrap)
{
    // The diagonal of the 16-bit plane, 92680 long, keeps its low 16 bits.
    Rotation r(0.0f, 0, 0);
    r.Set(static_cast<float>(std::numbers::pi / 4), -32768, -32768);
    EXPECT_EQ(r.Abs2RelX(32767, 32767), 92680 - 65536);
}

} // namespace
