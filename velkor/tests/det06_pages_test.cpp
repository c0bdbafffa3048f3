// The pages of forms ZP_DET_06 and ZP_DET_24: what each prints, in order and
// format (what they save and restore: table_pages_data_file_test.cpp).

#include "table_page_support.h"

#include "pages/det06_front.h"
#include "pages/det06_reverse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velkor::CPrnViewDET06;
using velkor::CPrnViewDET06ob;
using namespace velkor_test;

const Pairs kFrontPrinted = {
    {"F1_1", "Петров Пётр"},
    {"F1_2", "Петрович"},
    {"F2", "30.08.2019"},
    {"F3", "МУЖСКОЙ"},
    {"F4", "г. Тверь"},
    {"F5_1", "г. Москва, ул. Мира, д. 3"},
    {"F5_2", "кв. 7"},
    {"F6_1", "РОССИЯ"},
    {"F6_2", "не имеет"},
    {"F7_1", "II-МЮ"},
    {"F7_2", "654321"},
    {"F7_3", "12"},
    {"F7_4", "сентября"},
    {"F7_5", "2019"},
    {"F7_6", "ЗАГС Тверского района"},
    {"F8_1", "ДЛЯ ПРОЖИВАНИЯ ЗА ГРАНИЦЕЙ"},
    {"F8_2", "учёба"},
    {"F9_1", "В ДОПОЛНЕНИЕ К ИМЕЮЩЕМУСЯ"},
    {"F10", " ДА"},
    {"F10_2", "осужден по ст. 158"},
    {"F11", "НЕТ "},
    {"F11_2", ""},
    {"F12_1", "62"},
    {"F12_2", "7654321"},
    {"F12_3", "15"},
    {"F12_4", "июля"},
    {"F12_5", "05"},
    {"F12_6", "ОВИР ЦАО г. Москвы"},
};

const Pairs kReversePrinted = {
    {"F13_1", "Петрова Анна"},
    {"F13_2", "Сергеевна"},
    {"F14", "01.06.1975"},
    {"F15", "ЖЕНСКИЙ"},
    {"F16", "г. Тверь"},
    {"F17", "г. Москва, ул. Мира, д. 3"},
    {"F17_2", "кв. 7"},
    {"F18_1", "45 04"},
    {"F18_2", "111222"},
    {"F18_3", "20"},
    {"F18_4", "февраля"},
    {"F18_5", "2002"},
    {"F18_6", "ОВД Тверского района"},
    {"F19_1", "09"},
    {"F19_2", "октября"},
    {"F19_3", "24"},
};

TEST(VelkorDet06Pages, FrontPagePrintsEveryFieldInOrder)
{
    HostedPage<CPrnViewDET06> front("ZP_DET_06-1");
    FillDet06Front(*front.page);
    ExpectPairs(Printed(*front.page), kFrontPrinted);
}

TEST(VelkorDet06Pages, ReversePagePrintsTheRepresentativeAndTheDate)
{
    HostedPage<CPrnViewDET06ob> reverse("ZP_DET_06-2");
    FillDet06Reverse(*reverse.page);
    ExpectPairs(Printed(*reverse.page), kReversePrinted);
}

TEST(VelkorDet06Pages, LongAnswersSplitAtTheirCellWidths)
{
    HostedPage<CPrnViewDET06> front("ZP_DET_06-1");
    FillDet06Front(*front.page);
    Click(*front.page, 1064); // chk5 "да", cut at 16
    Type(*front.page, 1039, "долг по алиментам");
    Type(*front.page, 1038, "да");
    const Pairs printed = Printed(*front.page);
    ASSERT_EQ(printed.size(), kFrontPrinted.size());
    const Pairs answers(printed.begin() + 18, printed.begin() + 22);
    EXPECT_EQ(answers, (Pairs{{"F10", "ДА да"}, {"F10_2", ""}, {"F11", " ДА долг по"}, {"F11_2", "алиментам"}}));
}

TEST(VelkorDet06Pages, SwitchedOffDatesPrintEmptyPartsAndKeepTheCount)
{
    HostedPage<CPrnViewDET06> front("ZP_DET_06-1");
    FillDet06Front(*front.page);
    ExpectDatesSwitchedOff(*front.page, {1004, 1012, 1024}, kFrontPrinted, {2, 11, 12, 13, 24, 25, 26});

    HostedPage<CPrnViewDET06ob> reverse("ZP_DET_06-2");
    FillDet06Reverse(*reverse.page);
    ExpectDatesSwitchedOff(*reverse.page, {1004, 1012, 1024}, kReversePrinted, {2, 9, 10, 11, 13, 14, 15});
}

} // namespace
