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

void FillFront(CPrnViewDET06& page)
{
    Type(page, 1043, "Петров Пётр");
    Type(page, 1044, "Петрович");
    PickDate(page, 1004, QDate(2019, 8, 30));
    Choose(page, 1005, "МУЖСКОЙ");
    Type(page, 1014, "г. Тверь");
    Type(page, 1015, "г. Москва, ул. Мира, д. 3");
    Type(page, 1021, "кв. 7");
    Type(page, 1022, "РОССИЯ");
    Type(page, 1034, "не имеет");
    Type(page, 1035, "II-МЮ");
    Type(page, 1036, "654321");
    PickDate(page, 1012, QDate(2019, 9, 12));
    Type(page, 1013, "ЗАГС Тверского района");
    Choose(page, 1071, "ДЛЯ ПРОЖИВАНИЯ ЗА ГРАНИЦЕЙ");
    Type(page, 1037, "учёба");
    Choose(page, 1070, "В ДОПОЛНЕНИЕ К ИМЕЮЩЕМУСЯ");
    Click(page, 1062); // chk4 "да": cut at 10
    Type(page, 1038, "осужден по ст. 158");
    Click(page, 1063); // chk5 "нет"
    Type(page, 1046, "62");
    Type(page, 1023, "7654321");
    Type(page, 1041, "ОВИР ЦАО г. Москвы");
    PickDate(page, 1024, QDate(2005, 7, 15));
}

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

void FillReverse(CPrnViewDET06ob& page)
{
    Type(page, 1043, "Петрова Анна");
    Type(page, 1044, "Сергеевна");
    PickDate(page, 1004, QDate(1975, 6, 1));
    Choose(page, 1005, "ЖЕНСКИЙ");
    Type(page, 1014, "г. Тверь");
    Type(page, 1015, "г. Москва, ул. Мира, д. 3");
    Type(page, 1021, "кв. 7");
    Type(page, 1035, "45 04");
    Type(page, 1036, "111222");
    PickDate(page, 1012, QDate(2002, 2, 20));
    Type(page, 1013, "ОВД Тверского района");
    PickDate(page, 1024, QDate(2024, 10, 9));
}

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
    FillFront(*front.page);
    ExpectPairs(Printed(*front.page), kFrontPrinted);
}

TEST(VelkorDet06Pages, ReversePagePrintsTheRepresentativeAndTheDate)
{
    HostedPage<CPrnViewDET06ob> reverse("ZP_DET_06-2");
    FillReverse(*reverse.page);
    ExpectPairs(Printed(*reverse.page), kReversePrinted);
}

TEST(VelkorDet06Pages, LongAnswersSplitAtTheirCellWidths)
{
    HostedPage<CPrnViewDET06> front("ZP_DET_06-1");
    FillFront(*front.page);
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
    FillFront(*front.page);
    for (int id : {1004, 1012, 1024})
        PickDate(*front.page, id, QDate());
    Pairs expected = kFrontPrinted;
    for (std::size_t i : {2, 11, 12, 13, 24, 25, 26})
        expected[i].second.clear();
    ExpectPairs(Printed(*front.page), expected);

    HostedPage<CPrnViewDET06ob> reverse("ZP_DET_06-2");
    FillReverse(*reverse.page);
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
    FillFront(*front.page);
    FillReverse(*reverse.page);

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
        FillFront(*front.page);
        FillReverse(*reverse.page);
        ASSERT_TRUE(front.page->SaveToXml(path, error)) << error.toStdString();
        ASSERT_TRUE(reverse.page->SaveToXml(path, error)) << error.toStdString();
    }
    HostedPage<CPrnViewDET06> front("ZP_DET_24-1");
    HostedPage<CPrnViewDET06ob> reverse("ZP_DET_24-2");
    FillFront(*front.page);
    FillReverse(*reverse.page);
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
