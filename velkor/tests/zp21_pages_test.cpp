// The pages of forms ZP21 and ZP23: what each prints, in order and format
// (what they save and restore: table_pages_data_file_test.cpp), and how a
// disabled edit looks.

#include "table_page_support.h"

#include "pages/zp21_front.h"
#include "pages/zp21_reverse.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

#include <string>

namespace {

using velkor::CPrnViewZP12;
using velkor::CPrnViewZP12ob;
using namespace velkor_test;

// Compares what the two pages print with complete expected lists of (name, value) pairs, then
// repeats this with the dates switched off, and finally samples pixels to see how a disabled edit
// is painted. The lists are positional: later tests refer to pairs by zero-based index, so adding
// or moving a pair here means updating those indexes and the counts.
const Pairs kFrontPrinted = {
    {"F1_1", "Иванов Иван"},
    {"F1_2", "Иванович"},
    {"F2", "05.03.1960"},
    {"F3", "МУЖСКОЙ"},
    {"F4", "г. Москва"},
    {"F5_1", "г. Москва, ул. Ленина, д. 1"},
    {"F5_2", "кв. 5"},
    {"F6_1", "РОССИЯ"},
    {"F6_2", "не имею"},
    {"F7_1", "45 03"},
    {"F7_2", "123456"},
    {"F7_3", "09"},
    {"F7_4", "ноября"},
    {"F7_5", "2001"},
    {"F7_6", "ОВД района Арбат"},
    {"F8_1", "ДЛЯ ВРЕМЕННЫХ ВЫЕЗДОВ ЗА ГРАНИЦУ"},
    {"F8_2", "туризм"},
    {"F9_1", "ВЗАМЕН ИСПОЛЬЗОВАННОГО"},
    {"F10_1", "НЕТ "},
    {"F10_2", ""},
    {"F10a", "ДА "},
    {"F10a_1", ""},
    {"F11", " ДА работал в школе"},
    {"F11_2", "с 1990 года"},
    {"F12", " ДА"},
    {"F12_2", "Краснодарский суд"},
    {"F13", "НЕТ "},
    {"F13_2", ""},
    {"F14a_1_1", "01.90"},
    {"F14a_1_2", "05.95"},
    {"F14a_1_3", "Учитель\r\nшкола № 5"},
    {"F14a_1_4", "г. Тула"},
    {"F14a_2_1", "06.95"},
    {"F14a_2_2", "03.08"},
    {"F14a_2_3", "Инженер, ООО «Ромашка»"},
    {"F14a_2_4", "г. Москва,\r\nул. Тверская"},
};

Pairs ReversePrinted()
{
    Pairs pairs;
    for (int row = 0; row < 8; ++row) {
        // Names count from 1 while Zp21RowValue takes indexes from 0: row 7, column 3 is F14b_8_4
        // at position 7 * 4 + 3 = 31, so the tail starts at 32.
        for (int column = 0; column < 4; ++column)
            pairs.emplace_back("F14b_" + std::to_string(row + 1) + "_" + std::to_string(column + 1),
                               Zp21RowValue(row, column));
    }
    const Pairs tail = {
        {"F16_1_1", "05"},      {"F16_1_2", "марта"},   {"F16_1_3", "08"}, {"F16_1_4", "Сверено, инспектор Петров"},
        {"F16_2_1", "62"},      {"F16_2_2", "1234567"}, {"F16_2_3", "31"}, {"F16_2_4", "декабря"},
        {"F16_2_5", "03"},      {"F16_2_6", "ОВИР г. Москвы"},
        {"F16_3_1", "02"},      {"F16_3_2", "января"},  {"F16_3_3", "10"},
    };
    pairs.insert(pairs.end(), tail.begin(), tail.end());
    return pairs;
}

TEST(VelkorZp21Pages, FrontPagePrintsEveryFieldInOrder)
{
    HostedPage<CPrnViewZP12> front("ZP21-1");
    FillZp21Front(*front.page);
    ExpectPairs(Printed(*front.page), kFrontPrinted);

    // Collects the values again as raw bytes, because the pairs above are compared as UTF-8 and
    // would not show the encoding.
    velkor::PrintValues raw;
    front.page->FillPrintValues(raw);
    // Stops the test on a wrong count, before the fixed indexes below are read. Index 18 is F10_1
    // and index 12 is F7_4.
    ASSERT_EQ(raw.Count(), 36u);
    EXPECT_EQ(raw.Values()[18], "\xCD\xC5\xD2 ") << "НЕТ in Windows-1251, with its space";
    EXPECT_EQ(raw.Values()[12], "\xED\xEE\xFF\xE1\xF0\xFF") << "ноября in Windows-1251";
}

TEST(VelkorZp21Pages, ReversePagePrintsTable14bThenTheDatesWithTwoDigitYears)
{
    HostedPage<CPrnViewZP12ob> reverse("ZP21-2");
    FillZp21Reverse(*reverse.page);
    const Pairs printed = Printed(*reverse.page);
    // 8 rows of 4 columns plus 13 tail pairs.
    EXPECT_EQ(printed.size(), 45u);
    ExpectPairs(printed, ReversePrinted());
}

TEST(VelkorZp21Pages, SwitchedOffDatesPrintEmptyPartsAndKeepTheCount)
{
    HostedPage<CPrnViewZP12> front("ZP21-1");
    FillZp21Front(*front.page);
    // Position 2 is F2, a date printed whole; 11 to 13 are the day, month and year of F7. These
    // turn empty but stay in the list.
    ExpectDatesSwitchedOff(*front.page, {1004, 1012}, kFrontPrinted, {2, 11, 12, 13});

    HostedPage<CPrnViewZP12ob> reverse("ZP21-2");
    FillZp21Reverse(*reverse.page);
    // Three dates of three parts each; the positions between them, 35 to 37 and 41, keep their
    // text.
    ExpectDatesSwitchedOff(*reverse.page, {1041, 1044, 1045}, ReversePrinted(), {32, 33, 34, 38, 39, 40, 42, 43, 44});
}

// A disabled edit shows the disabled background, as the date pickers do;
// only an enabled one is white (or pink while marked).
TEST(VelkorZp21Pages, ADisabledEditLooksDisabledInAScreenshot)
{
    HostedPage<CPrnViewZP12> front("ZP21-1");
    // expandedTo takes the larger value per dimension: a hint of 700 x 1000 gives 800 x 1000.
    front.view.resize(front.page->sizeHint().expandedTo(QSize(800, 900)));
    front.view.show();
    ASSERT_TRUE(Enabled(*front.page, 1043));
    ASSERT_FALSE(Enabled(*front.page, 1016)) << "question 10 answered no: its explanation is disabled";
    auto* explanation = front.page->DlgItem<velkor::CMarkedEdit>(1016);
    explanation->SetMarked(true); // a mark left from an earlier check changes nothing

    const QImage shot = front.page->grab().toImage();
    const auto background = [&](int id) {
        const QWidget* edit = front.page->GetDlgItem(id);
        // A point inside the frame, left of any text the empty edit could show.
        const QPoint inside = edit->mapTo(front.page.get(), QPoint(edit->width() - 4, edit->height() / 2));
        // The image is in device pixels: at a ratio of 2, point (100, 50) is read at (200, 100).
        return QColor(shot.pixel(inside * shot.devicePixelRatio()));
    };
    EXPECT_EQ(background(1043), QColor(Qt::white));
    // Needed beside the palette check, which alone would also pass if the palette's disabled base
    // were white.
    EXPECT_NE(background(1016), background(1043));
    EXPECT_EQ(background(1016), front.page->palette().color(QPalette::Disabled, QPalette::Base));
}

} // namespace
