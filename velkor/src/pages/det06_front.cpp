#include "pages/det06_front.h"

#include "pages/application_lists.h"

namespace velkor {

namespace {

using namespace page_table;
namespace lists = application_lists;

constexpr Control kControls[] = {
    {1043, Kind::Edit, 101, 7, 297, 13, "m_text1"},
    {1044, Kind::Edit, 7, 20, 391, 13, "m_text2"},
    {1004, Kind::Date, 79, 34, 94, 12, "m_date1"},
    {1005, Kind::DropDownList, 206, 34, 69, 40, "m_combo1"},
    {1014, Kind::Edit, 79, 49, 319, 13, "m_text4"},
    {1015, Kind::Edit, 136, 63, 262, 13, "m_text5"},
    {1021, Kind::Edit, 7, 77, 391, 13, "m_text6"},
    {1022, Kind::Edit, 68, 91, 100, 13, "m_text7"},
    {1034, Kind::Edit, 106, 106, 107, 13, "m_text8"},
    {1035, Kind::Edit, 47, 132, 40, 13, "m_text9"},
    {1036, Kind::Edit, 113, 132, 40, 13, "m_text10"},
    {1012, Kind::Date, 207, 132, 97, 13, "m_date2"},
    {1013, Kind::Edit, 47, 146, 351, 13, "m_text11"},
    {1071, Kind::DropDownList, 111, 160, 287, 77, "m_combo2"},
    {1037, Kind::Edit, 7, 174, 391, 13, "m_text12"},
    {1070, Kind::DropDownList, 96, 189, 302, 76, "m_combo3"},
    {1061, Kind::RadioNo, 7, 218, 24, 10, "chk4"},
    {1062, Kind::RadioYes, 34, 218, 21, 10, "chk4"},
    {1038, Kind::Edit, 59, 217, 339, 13, "m_text17"},
    {1063, Kind::RadioNo, 7, 243, 24, 10, "chk5"},
    {1064, Kind::RadioYes, 34, 243, 21, 10, "chk5"},
    {1039, Kind::Edit, 59, 242, 339, 13, "m_text18"},
    {1046, Kind::Edit, 150, 257, 68, 13, "m_text19"},
    {1023, Kind::Edit, 250, 257, 68, 13, "m_text20"},
    {1041, Kind::Edit, 104, 272, 294, 13, "m_text21"},
    {1024, Kind::Date, 7, 272, 95, 13, "m_date3"},
};

constexpr Label kLabels[] = {
    {"1. Фамилия, имя, отчество", 7, 7, 94, 8},
    {"2. Дата рождения", 7, 36, 63, 8},
    {"3. Пол", 179, 36, 22, 8},
    {"4. Место рождения", 7, 52, 66, 8},
    {"5. Место жительства (регистрации)", 7, 65, 123, 8},
    {"6. Гражданство", 7, 94, 55, 8},
    {"Если одновременно имеется гражданство другого государства,", 172, 94, 222, 8},
    {"указывается какого именно", 7, 109, 96, 8},
    {"7. Основной документ, удостоверяющий личность (паспорт) гражданина Российской Федерации:", 7, 122, 336, 8},
    {"серия", 22, 135, 20, 8},
    {"номер", 90, 135, 21, 8},
    {"дата выдачи", 157, 134, 46, 8},
    {"кем выдан", 7, 149, 37, 8},
    {"8. Цель получения паспорта", 7, 162, 98, 8},
    {"9. Получение паспорта ", 7, 191, 82, 8},
    {"10. Не осуждены ли Вы за совершение преступления либо привлечены в качестве обвиняемого?", 7, 206, 331, 8},
    {"11.  Не уклоняетесь ли Вы от исполнения обязательств, наложенных судом?", 7, 232, 264, 8},
    {"12. Имею паспорт (заграничный) серии", 7, 259, 140, 9},
    {"номер", 224, 259, 22, 8},
    {", выданный", 324, 259, 40, 8},
};

constexpr List kLists[] = {
    {1005, lists::kSex},
    {1071, lists::kPurpose},
    {1070, lists::kIssue},
};

constexpr Choice kChoices[] = {
    {"chk4", "m_text17"}, // item 10, convictions
    {"chk5", "m_text18"}, // item 11, court obligations
};

constexpr PrintItem kPrints[] = {
    {Print::Text, "m_text1", {"F1_1"}},
    {Print::Text, "m_text2", {"F1_2"}},
    {Print::WholeDate, "m_date1", {"F2"}},
    {Print::Text, "m_combo1", {"F3"}},
    {Print::Text, "m_text4", {"F4"}},
    {Print::Text, "m_text5", {"F5_1"}},
    {Print::Text, "m_text6", {"F5_2"}},
    {Print::Text, "m_text7", {"F6_1"}},
    {Print::Text, "m_text8", {"F6_2"}},
    {Print::Text, "m_text9", {"F7_1"}},
    {Print::Text, "m_text10", {"F7_2"}},
    {Print::DateParts, "m_date2", {"F7_3", "F7_4", "F7_5"}},
    {Print::Text, "m_text11", {"F7_6"}},
    {Print::Text, "m_combo2", {"F8_1"}},
    {Print::Text, "m_text12", {"F8_2"}},
    {Print::Text, "m_combo3", {"F9_1"}},
    {Print::Answer, "chk4", {"F10", "F10_2"}, 10},
    {Print::Answer, "chk5", {"F11", "F11_2"}, 16},
    {Print::Text, "m_text19", {"F12_1"}},
    {Print::Text, "m_text20", {"F12_2"}},
    {Print::DatePartsYY, "m_date3", {"F12_3", "F12_4", "F12_5"}},
    {Print::Text, "m_text21", {"F12_6"}},
};

constexpr const char* kXmlKeys[] = {
    "m_date1",  "m_date2",  "m_date3",  "m_combo1", "m_combo2", "m_combo3", "m_text1",  "m_text2",
    "m_text4",  "m_text5",  "m_text6",  "m_text7",  "m_text8",  "m_text9",  "m_text10", "m_text11",
    "m_text12", "m_text17", "m_text18", "m_text19", "m_text20", "m_text21", "chk4",     "chk5",
};

constexpr Page kPage = {
    CPrnViewDET06::kDialogId, 405, 292, kControls, kLabels, kLists, kChoices, kPrints, kXmlKeys, true,
};

} // namespace

CPrnViewDET06::CPrnViewDET06() : TablePage(kPage) {}

} // namespace velkor
