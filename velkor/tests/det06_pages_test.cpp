// The pages of forms ZP_DET_06 and ZP_DET_24: what each prints, in order and
// format, and what it saves and restores.

#include "table_page_support.h"

#include "engine_testing/scratch_dir.h"
#include "pages/det06_front.h"
#include "pages/det06_reverse.h"

#include <QDate>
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

const std::vector<std::string> kFrontKeys = {
    "m_date1",  "m_date2",  "m_date3",  "m_combo1", "m_combo2", "m_combo3", "m_text1",  "m_text2",
    "m_text4",  "m_text5",  "m_text6",  "m_text7",  "m_text8",  "m_text9",  "m_text10", "m_text11",
    "m_text12", "m_text17", "m_text18", "m_text19", "m_text20", "m_text21", "chk4",     "chk5",
};

const std::vector<std::string> kReverseKeys = {
    "m_date1", "m_date2", "m_date3", "m_combo1", "m_text1",  "m_text2",
    "m_text4", "m_text5", "m_text6", "m_text9",  "m_text10", "m_text11",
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
    for (int id : {1004, 1012, 1024})
        PickDate(*front.page, id, QDate());
    Pairs expected = kFrontPrinted;
    for (std::size_t i : {2, 11, 12, 13, 24, 25, 26})
        expected[i].second.clear();
    ExpectPairs(Printed(*front.page), expected);

    HostedPage<CPrnViewDET06ob> reverse("ZP_DET_06-2");
    FillDet06Reverse(*reverse.page);
    for (int id : {1004, 1012, 1024})
        PickDate(*reverse.page, id, QDate());
    Pairs expectedReverse = kReversePrinted;
    for (std::size_t i : {2, 9, 10, 11, 13, 14, 15})
        expectedReverse[i].second.clear();
    ExpectPairs(Printed(*reverse.page), expectedReverse);
}

TEST(VelkorDet06Pages, TheDataFileHoldsEveryKeyInOrderAndRestoresEveryField)
{
    engine_testing::ScratchDir dir;
    const QString path = QString::fromStdString(dir.file("det.xml"));
    HostedPage<CPrnViewDET06> front("ZP_DET_06-1");
    HostedPage<CPrnViewDET06ob> reverse("ZP_DET_06-2");
    FillDet06Front(*front.page);
    FillDet06Reverse(*reverse.page);

    QString error;
    ASSERT_TRUE(front.page->SaveToXml(path, error)) << error.toStdString();
    ASSERT_TRUE(reverse.page->SaveToXml(path, error)) << error.toStdString();
    const Pairs frontElements = PageElements(path, "ZP_DET_06-1");
    EXPECT_EQ(Names(frontElements), kFrontKeys);
    EXPECT_EQ(Names(PageElements(path, "ZP_DET_06-2")), kReverseKeys);
    const Pairs someStored = {frontElements[2], frontElements[5], frontElements[22], frontElements[23]};
    EXPECT_EQ(someStored, (Pairs{{"m_date3", "15.07.2005"},
                                 {"m_combo3", "В ДОПОЛНЕНИЕ К ИМЕЮЩЕМУСЯ"},
                                 {"chk4", "-1"},
                                 {"chk5", "0"}}));

    front.page->ClearFields();
    reverse.page->ClearFields();
    ASSERT_NE(Printed(*front.page), kFrontPrinted);
    ASSERT_NE(Printed(*reverse.page), kReversePrinted);

    ASSERT_TRUE(front.page->LoadFromXml(path, error)) << error.toStdString();
    ASSERT_TRUE(reverse.page->LoadFromXml(path, error)) << error.toStdString();
    ExpectPairs(Printed(*front.page), kFrontPrinted);
    ExpectPairs(Printed(*reverse.page), kReversePrinted);
    EXPECT_TRUE(Enabled(*front.page, 1038));
    EXPECT_FALSE(Enabled(*front.page, 1039));
}

TEST(VelkorDet06Pages, DataOfZpDet06RestoredIntoZpDet24LeavesItEmpty)
{
    engine_testing::ScratchDir dir;
    const QString path = QString::fromStdString(dir.file("det.xml"));
    QString error;
    {
        HostedPage<CPrnViewDET06> front("ZP_DET_06-1");
        HostedPage<CPrnViewDET06ob> reverse("ZP_DET_06-2");
        FillDet06Front(*front.page);
        FillDet06Reverse(*reverse.page);
        ASSERT_TRUE(front.page->SaveToXml(path, error)) << error.toStdString();
        ASSERT_TRUE(reverse.page->SaveToXml(path, error)) << error.toStdString();
    }
    HostedPage<CPrnViewDET06> front("ZP_DET_24-1");
    HostedPage<CPrnViewDET06ob> reverse("ZP_DET_24-2");
    FillDet06Front(*front.page);
    FillDet06Reverse(*reverse.page);
    ASSERT_TRUE(front.page->LoadFromXml(path, error)) << error.toStdString();
    ASSERT_TRUE(reverse.page->LoadFromXml(path, error)) << error.toStdString();

    Pairs emptyFront = kFrontPrinted;
    for (auto& [name, value] : emptyFront)
        value.clear();
    emptyFront[18].second = emptyFront[20].second = "НЕТ ";
    ExpectPairs(Printed(*front.page), emptyFront);
    Pairs emptyReverse = kReversePrinted;
    for (auto& [name, value] : emptyReverse)
        value.clear();
    ExpectPairs(Printed(*reverse.page), emptyReverse);
    EXPECT_FALSE(Enabled(*front.page, 1038));
}

} // namespace
