// The reverse page of form ZP12: the employment record, the verification,
// the passport held and the application date: what it prints and in which
// order, its switchable dates, clearing and the data file.

#include "zp12_test_support.h"
#include "sample_pages.h"

#include "engine_testing/scratch_dir.h"
#include "form_printing.h"
#include "pages/zp12_form2.h"
#include "print_format.h"
#include "today.h"

#include <QCheckBox>

#include <array>
#include <map>

namespace {

using velkor::CPrnForm2;
using velkor_test::Pairs;

// Binds the shared page fixture to the reverse page. The control numbers belong to the page: 1043
// feeds Field46 here but Field1 on the front, so ids must not be carried over between the two sets
// of tests.
class VelkorZp12Reverse : public velkor_test::Zp12PageTest<CPrnForm2> {
protected:
    QString pageName() const override { return QStringLiteral("ZP12-2"); }

    void fillEverything() { velkor_test::FillZp12Reverse(*page); }
};

TEST_F(VelkorZp12Reverse, EveryControlPrintsInTheFixedOrderAndForm)
{
    fillEverything();
    // Each of the eight employment rows prints its two dates first, then position and address.
    // Counting rows from 0, row r uses Field(5r+3), Field(5r+4), Field(5r+1) and Field(5r+2), and
    // Field(5r+5) is not printed. The 32 row cells are followed by 14 more, which are not in
    // numeric order: Field53 and Field54 come before Field44, and Field46 comes after Field49.
    EXPECT_EQ(printed(), (Pairs{
                             {"Field3", "01.2001"}, {"Field4", "12.2001"},
                             {"Field1", "должность 1\r\nместо 1"}, {"Field2", "адрес 1"},
                             {"Field8", "01.2002"}, {"Field9", "12.2002"},
                             {"Field6", "должность 2\r\nместо 2"}, {"Field7", "адрес 2"},
                             {"Field13", "01.2003"}, {"Field14", "12.2003"},
                             {"Field11", "должность 3\r\nместо 3"}, {"Field12", "адрес 3"},
                             {"Field18", "01.2004"}, {"Field19", "12.2004"},
                             {"Field16", "должность 4\r\nместо 4"}, {"Field17", "адрес 4"},
                             {"Field23", "01.2005"}, {"Field24", "12.2005"},
                             {"Field21", "должность 5\r\nместо 5"}, {"Field22", "адрес 5"},
                             {"Field28", "01.2006"}, {"Field29", "12.2006"},
                             {"Field26", "должность 6\r\nместо 6"}, {"Field27", "адрес 6"},
                             {"Field33", "01.2007"}, {"Field34", "12.2007"},
                             {"Field31", "должность 7\r\nместо 7"}, {"Field32", "адрес 7"},
                             {"Field38", "01.2008"}, {"Field39", "12.2008"},
                             {"Field36", "должность 8\r\nместо 8"}, {"Field37", "адрес 8"},
                             {"Field41", "20"}, {"Field42", "мая"}, {"Field43", "2024"},
                             {"Field53", "инспектор Петров"}, {"Field54", "подпись"},
                             {"Field44", "70"}, {"Field45", "1234567"},
                             {"Field47", "01"}, {"Field48", "августа"}, {"Field49", "2019"},
                             {"Field46", "ФМС 77001"},
                             {"Field50", "21"}, {"Field51", "мая"}, {"Field52", "2024"},
                         }));
}

TEST_F(VelkorZp12Reverse, ASwitchedOffDatePrintsThreeEmptyCells)
{
    fillEverything();
    for (int id : {1041, 1044, 1045}) {
        // A null QDate is what switches the date off; the box is then expected to follow by
        // itself.
        date(id).setDate(QDate());
        // Must be an ASSERT, since the next line dereferences the pointer.
        ASSERT_TRUE(date(id).SwitchBox()) << "the date " << id << " can be switched off";
        EXPECT_FALSE(date(id).SwitchBox()->isChecked());
    }
    const Pairs values = printed();
    ASSERT_EQ(values.size(), 46u) << "a switched-off date still sends its cells";
    // These positions are three dates of three cells each, after the 32 row cells. Position 42 is
    // left out because it is Field46, a text printed between the second and the third date.
    for (std::size_t i : {32u, 33u, 34u, 39u, 40u, 41u, 43u, 44u, 45u})
        EXPECT_EQ(values[i].second, "") << values[i].first;
    EXPECT_EQ(values[32].first, "Field41");
    EXPECT_EQ(values[45].first, "Field52");
}

TEST_F(VelkorZp12Reverse, ClearingEmptiesTheTextsAndSetsTheDatesToToday)
{
    fillEverything();
    // With one date switched off beforehand, the test also shows that clearing switches it on
    // again and sets it to today.
    date(1044).setDate(QDate());
    page->ClearFields();
    const velkor::DateParts today = velkor::SplitDate(velkor::Today());
    // SplitDate gives the month name in Windows-1251 while printed() is compared as UTF-8. Day and
    // year are plain digits and need no conversion.
    const std::string month = common::cp1251ToUtf8(today.month);
    const std::map<std::string, std::string> dateParts = {
        {"Field41", today.day}, {"Field42", month}, {"Field43", today.year},
        {"Field47", today.day}, {"Field48", month}, {"Field49", today.year},
        {"Field50", today.day}, {"Field51", month}, {"Field52", today.year},
    };
    const Pairs values = printed();
    ASSERT_EQ(values.size(), 46u);
    for (const auto& [name, value] : values) {
        const auto part = dateParts.find(name);
        // A name that is not in dateParts must print empty, so a cell added to the page later is
        // covered without a change here.
        EXPECT_EQ(value, part == dateParts.end() ? std::string() : part->second) << name;
    }
}

// Every text edit is checked against the field it prints into, so no value
// of this page prints over its field unannounced.
TEST_F(VelkorZp12Reverse, CheckFieldsChecksEveryTextEditAndMarksThoseThatDoNotFit)
{
    velkor_test::FitPrinting printing;
    printing.tooLong = {"Field1", "Field46"};
    fillEverything();
    EXPECT_FALSE(page->CheckFields(printing, 1));
    std::vector<std::string> expected;
    // Builds the names in print order: row 0 gives Field3, Field4, Field1, Field2 and row 7 gives
    // Field38, Field39, Field36, Field37. With the five texts below, that makes 37 questions to
    // the printer; the three dates are not asked about.
    for (int row = 0; row < 8; ++row)
        for (int offset : {3, 4, 1, 2})
            expected.push_back("Field" + std::to_string(row * 5 + offset));
    for (const char* field : {"Field53", "Field54", "Field44", "Field45", "Field46"})
        expected.push_back(field);
    EXPECT_EQ(printing.asked, expected);
    // The control numbers do not rise with the field numbers: 1008 feeds Field1 and 1007 feeds
    // Field2.
    EXPECT_TRUE(edit(1008).IsMarked()) << "row 1's position";
    EXPECT_FALSE(edit(1007).IsMarked()) << "row 1's address";
    EXPECT_TRUE(edit(1043).IsMarked());

    // Nothing on the page changes between the two checks, only the printer's verdict, so the marks
    // must go through the second check alone.
    printing.tooLong = {};
    EXPECT_TRUE(page->CheckFields(printing, 1));
    EXPECT_FALSE(edit(1008).IsMarked());
    EXPECT_FALSE(edit(1043).IsMarked());
}

class VelkorZp12ReverseXml : public VelkorZp12Reverse {
protected:
    engine_testing::ScratchDir dir;
    // Its initialiser reads dir, so it has to be declared after it.
    const QString path = QString::fromStdString(dir.file("data.xml"));
};

TEST_F(VelkorZp12ReverseXml, SaveClearRestoreBringsEveryFieldBack)
{
    fillEverything();
    // Clearing sets this date to today, so the null date expected at the end can only come from
    // the file.
    date(1044).setDate(QDate());
    const Pairs before = printed();
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    page->ClearFields();
    ASSERT_NE(printed(), before);

    ASSERT_TRUE(page->LoadFromXml(path, error)) << error.toStdString();
    EXPECT_EQ(printed(), before);
    EXPECT_EQ(date(1044).date(), QDate()) << "the switched-off date comes back switched off";
}

TEST_F(VelkorZp12ReverseXml, TheFileHoldsOneElementPerFieldInTabOrder)
{
    fillEverything();
    date(1044).setDate(QDate());
    QString error;
    ASSERT_TRUE(page->SaveToXml(path, error)) << error.toStdString();
    const auto elements = velkor_test::PageElements(path, "ZP12-2");
    // There are 40 elements for 46 printed cells, because each of the three dates is stored once
    // and split only for printing. The order follows the tab order, so m_text53 precedes m_text44.
    EXPECT_EQ(velkor_test::Names(elements),
              velkor_test::Words("m_text3 m_text4 m_text1 m_text2 m_text8 m_text9 m_text6 m_text7 "
                                 "m_text13 m_text14 m_text11 m_text12 m_text18 m_text19 m_text16 m_text17 "
                                 "m_text23 m_text24 m_text21 m_text22 m_text28 m_text29 m_text26 m_text27 "
                                 "m_text33 m_text34 m_text31 m_text32 m_text38 m_text39 m_text36 m_text37 "
                                 "m_date41 m_text53 m_text54 m_text44 m_text45 m_date47 m_text46 m_date50"));
    const std::map<std::string, std::string> byName(elements.begin(), elements.end());
    EXPECT_EQ(byName.at("m_text1"), "должность 1\nместо 1");
    EXPECT_EQ(byName.at("m_date41"), "20.05.2024");
    // Because at() throws on an unknown name, this also shows that the element is still written
    // for a switched-off date, only without text.
    EXPECT_EQ(byName.at("m_date47"), "") << "a switched-off date is stored empty";
    EXPECT_EQ(byName.at("m_text44"), "70");
}

} // namespace
