#include "dialog_units.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

using velkor::DialogUnits;

TEST(VelkorDialogUnits, EdgesConvertWithRoundingSoNeighboursTouch)
{
    const DialogUnits units(6, 13); // the classic 8-point dialog font
    EXPECT_EQ(units.X(102), 153);
    EXPECT_EQ(units.Y(7), 11);     // 11.375
    EXPECT_EQ(units.Y(20), 33);    // 32.5 rounds up
    EXPECT_EQ(units.X(-3), -5);    // -4.5 rounds away from zero
    EXPECT_EQ(units.Rect(102, 7, 296, 13), QRect(153, 11, 444, 22));

    // Converting the size on its own would give 2 pixels here and make the
    // two cells overlap; converting edges keeps them side by side.
    const QRect left = units.Rect(0, 0, 1, 8);
    const QRect right = units.Rect(1, 0, 1, 8);
    EXPECT_EQ(left, QRect(0, 0, 2, 13));
    EXPECT_EQ(right, QRect(2, 0, 1, 13));
    EXPECT_EQ(left.right() + 1, right.left());

    EXPECT_EQ(units.Size(405, 474), QSize(608, 770));
}

TEST(VelkorDialogUnits, BaseUnitsFollowTheFont)
{
    const DialogUnits page(velkor::DialogFont());
    // An 8-point sans serif at screen resolution: a few pixels per character.
    EXPECT_GE(page.BaseX(), 4);
    EXPECT_LE(page.BaseX(), 9);
    EXPECT_GE(page.BaseY(), 9);
    EXPECT_LE(page.BaseY(), 20);

    QFont large = velkor::DialogFont();
    large.setPointSize(16);
    const DialogUnits bigger(large);
    EXPECT_GT(bigger.BaseX(), page.BaseX());
    EXPECT_GT(bigger.BaseY(), page.BaseY());

    const DialogUnits degenerate(0, -4);
    EXPECT_EQ(degenerate.BaseX(), 1);
    EXPECT_EQ(degenerate.BaseY(), 1);
}

TEST(VelkorDialogUnits, PlaceSetsTheWidgetsGeometry)
{
    QWidget parent;
    auto* child = new QWidget(&parent);
    DialogUnits(6, 13).Place(*child, 7, 20, 391, 13);
    EXPECT_EQ(child->geometry(), QRect(11, 33, 586, 21));
}

} // namespace
