/*
 * Checks the list of name and value pairs that is filled for printing. Text enters as Unicode and
 * is kept as Windows-1251; a character that code page lacks becomes a question mark, and the first
 * one is remembered as the problem. Ok then stays false until RemoveAll empties the list and
 * clears the problem.
 */
#include "print_values.h"

#include <common/cp1251.h>
#include <common/cp1251_literal.h>
#include <gtest/gtest.h>

namespace {

using namespace common::literals;

TEST(VelkorPrintValues, PairsStayParallelAndTextBecomesWindows1251)
{
    velkor::PrintValues values;
    values.AddText("Field1", QStringLiteral("Иванов"));
    // Add is given a value already in its printed form, while AddText takes a QString to convert.
    values.Add("Mark1", "1");
    ASSERT_EQ(values.Count(), 2u);
    EXPECT_EQ(values.Names()[0], "Field1");
    EXPECT_EQ(values.Values()[0], "\xC8\xE2\xE0\xED\xEE\xE2");
    EXPECT_EQ(values.Names()[1], "Mark1");
    EXPECT_EQ(values.Values()[1], "1");
    EXPECT_TRUE(values.Ok());

    values.RemoveAll();
    EXPECT_EQ(values.Count(), 0u);
}

TEST(VelkorPrintValues, TheFirstUnprintableCharacterIsNamed)
{
    velkor::PrintValues values;
    values.AddText("Field1", QStringLiteral("Ёлкин"));
    // Ё lies outside the run of the other Russian letters in Windows-1251, yet the code page has
    // it, so it is no problem.
    EXPECT_TRUE(values.Ok());
    values.AddText("Field2", QStringLiteral("Ли 李"));
    values.AddText("Field3", QStringLiteral("✓"));
    ASSERT_FALSE(values.Ok());
    EXPECT_TRUE(values.Problem().contains(QStringLiteral("«李»")));
    EXPECT_TRUE(values.Problem().contains(QStringLiteral("«Ли 李»")));
    EXPECT_EQ(values.Values()[1], std::string("Ли ?"_cp1251));

    values.RemoveAll();
    EXPECT_TRUE(values.Ok()) << "a fresh fill starts without the old problem";
}

// The explanation of a "нет" answer is not printed, so a character the code
// page lacks in it is no reason to refuse the print; under "да" it is.
TEST(VelkorPrintValues, AnAnswersExplanationIsEncodedOnlyWhereItIsPrinted)
{
    const struct {
        bool yes;
        const char* explanation;
        bool ok;
        const char* first;
    } cases[] = {
        {false, "служил", true, "НЕТ "},
        {false, "служил 李", true, "НЕТ "},
        {true, "служил", true, "ДА служил"},
        {true, "служил 李", false, "ДА служил ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.yes ? "да, " : "нет, ") + c.explanation);
        velkor::PrintValues values;
        // 16 is the width for the first value: the longest text here, ДА служил ?, has 11
        // characters and so stays whole in it.
        values.AddAnswer("F1", "F2", c.yes, QString::fromUtf8(c.explanation), 16);
        EXPECT_EQ(values.Ok(), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(values.Problem().contains(QStringLiteral("«李»"))) << values.Problem().toStdString();
        }
        ASSERT_EQ(values.Count(), 2u);
        EXPECT_EQ(common::cp1251ToUtf8(values.Values()[0]), c.first);
    }
}

} // namespace
