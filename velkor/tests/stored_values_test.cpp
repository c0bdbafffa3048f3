/*
 * Checks the text forms in which dates, yes/no choices and line breaks are stored, calling the
 * parsers and writers directly on literal strings. Dates and choices run through tables that pair
 * an input with its expected reading, and a failure shows the input. The writers are checked
 * apart, as reading choices is laxer than writing them: "-01" is read as yes, but yes is written
 * "-1".
 */
#include "stored_values.h"

#include <gtest/gtest.h>

namespace {

TEST(VelkorStoredValues, DatesAreReadInTheStoredFormOnly)
{
    struct Case {
        const char* text;
        QDate expected; // null: not a stored date
    };
    const Case cases[] = {
        {"05.03.2008", QDate(2008, 3, 5)}, // 5 March, whatever the user's locale
        {"31.12.1999", QDate(1999, 12, 31)},
        {"29.02.2008", QDate(2008, 2, 29)},
        {"29.02.2007", QDate()},
        {"31.04.2008", QDate()},
        {"00.01.2008", QDate()},
        {"5.3.2008", QDate()},
        {"05/03/2008", QDate()},
        {"2008-03-05", QDate()},
        {" 05.03.2008", QDate()},
        {"05.03.2008 ", QDate()},
        {"05.03.08", QDate()},
        {"", QDate()},
        {"٠٥.٠٣.٢٠٠٨", QDate()}, // digits of another script are not the stored form
    };
    for (const Case& c : cases) {
        const std::optional<QDate> date = velkor::ParseStoredDate(QString::fromUtf8(c.text));
        // A refused text comes back as an empty optional, folded here into the null date that
        // marks refusal in the table.
        EXPECT_EQ(date.value_or(QDate()), c.expected) << c.text;
    }
    EXPECT_EQ(velkor::StoredDateText(QDate(2008, 3, 5)), "05.03.2008");
    EXPECT_EQ(velkor::StoredDateText(QDate()), "");
}

TEST(VelkorStoredValues, ChoicesReadAsYesOnlyForMinusOne)
{
    struct Case {
        const char* text;
        bool yes;
    };
    // The leading integer decides: "-1abc" gives -1 and is yes, "-10" gives -10 and is not.
    const Case cases[] = {
        {"-1", true}, {"0", false},   {"", false},     {"  -1", true},  {"-1 ", true},  {"-1abc", true},
        {"-01", true}, {"-10", false}, {"-2", false},  {"1", false},    {"true", false}, {"- 1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(velkor::ParseStoredChoice(QString::fromUtf8(c.text)), c.yes) << '"' << c.text << '"';
    EXPECT_EQ(velkor::StoredChoiceText(true), "-1");
    EXPECT_EQ(velkor::StoredChoiceText(false), "0");
}

TEST(VelkorStoredValues, LineBreaksGoOutAsLfAndComeBackAsCrLf)
{
    // CR LF has to count as one break, or "a\r\nb" would come out with two LFs.
    EXPECT_EQ(velkor::ToStoredLineBreaks("a\r\nb\rc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(velkor::FromStoredLineBreaks("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(velkor::FromStoredLineBreaks(velkor::ToStoredLineBreaks("one\r\ntwo")), "one\r\ntwo");
    // A file can give a CR by reference ("&#13;"): each break still comes back as one.
    EXPECT_EQ(velkor::FromStoredLineBreaks("a\r\nb\rc\nd"), "a\r\nb\r\nc\r\nd");
}

} // namespace
