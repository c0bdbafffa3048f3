#include "pages/zp21_front.h"

#include "pages/application_lists.h"

namespace velkor {

namespace {

using namespace page_table;
namespace lists = application_lists;

constexpr Control kControls[] = {
    {1043, Kind::Edit, 102, 7, 296, 13, "m_text1"},
    {1044, Kind::Edit, 7, 20, 391, 13, "m_text2"},
    {1004, Kind::Date, 79, 35, 97, 12, "m_date1"},
    {1005, Kind::DropDownList, 207, 35, 69, 40, "m_combo1"},
    {1014, Kind::Edit, 79, 50, 319, 13, "m_text4"},
    {1015, Kind::Edit, 136, 64, 262, 13, "m_text5"},
    {1021, Kind::Edit, 7, 78, 391, 13, "m_text6"},
    {1022, Kind::Edit, 68, 92, 100, 13, "m_text7"},
    {1034, Kind::Edit, 106, 107, 107, 13, "m_text8"},
    {1035, Kind::Edit, 47, 133, 40, 13, "m_text9"},
    {1036, Kind::Edit, 113, 133, 40, 13, "m_text10"},
    {1012, Kind::Date, 207, 133, 97, 13, "m_date2"},
    {1013, Kind::Edit, 47, 147, 351, 13, "m_text11"},
    {1071, Kind::DropDownList, 111, 161, 287, 77, "m_combo2"},
    {1037, Kind::Edit, 7, 175, 391, 13, "m_text12"},
    {1070, Kind::DropDownList, 96, 190, 302, 76, "m_combo3"},
    {1065, Kind::RadioNo, 7, 226, 24, 10, "chk1"},
    {1066, Kind::RadioYes, 34, 226, 21, 10, "chk1"},
    {1016, Kind::Edit, 59, 225, 339, 13, "m_text14"},
    {1057, Kind::RadioNo, 7, 250, 24, 10, "chk2"},
    {1058, Kind::RadioYes, 34, 250, 21, 10, "chk2"},
    {1017, Kind::Edit, 59, 249, 339, 13, "m_text15"},
    {1059, Kind::RadioNo, 7, 275, 24, 10, "chk3"},
    {1060, Kind::RadioYes, 34, 275, 21, 10, "chk3"},
    {1018, Kind::Edit, 59, 274, 339, 13, "m_text16"},
    {1061, Kind::RadioNo, 7, 300, 24, 10, "chk4"},
    {1062, Kind::RadioYes, 34, 300, 21, 10, "chk4"},
    {1038, Kind::Edit, 59, 299, 339, 13, "m_text17"},
    {1063, Kind::RadioNo, 7, 325, 24, 10, "chk5"},
    {1064, Kind::RadioYes, 34, 325, 21, 10, "chk5"},
    {1039, Kind::Edit, 59, 324, 339, 13, "m_text18"},
    {1046, Kind::Edit, 7, 379, 36, 14, "m_text19"},
    {1023, Kind::Edit, 45, 379, 36, 14, "m_text20"},
    {1041, Kind::MultiLineEdit, 81, 379, 190, 43, "m_text21"},
    {1027, Kind::MultiLineEdit, 271, 379, 127, 43, "m_text22"},
    {1028, Kind::Edit, 7, 424, 36, 14, "m_text23"},
    {1042, Kind::Edit, 45, 424, 36, 14, "m_text24"},
    {1002, Kind::MultiLineEdit, 81, 424, 190, 43, "m_text28"},
    {1033, Kind::MultiLineEdit, 271, 424, 127, 43, "m_text26"},
};

constexpr Label kLabels[] = {
    {"1. Фамилия, имя, отчество", 7, 7, 94, 8},
    {"2. Дата рождения", 7, 37, 63, 8},
    {"3. Пол", 180, 37, 22, 8},
    {"4. Место рождения", 7, 53, 66, 8},
    {"5. Место жительства (регистрации)", 7, 66, 123, 8},
    {"6. Гражданство", 7, 95, 55, 8},
    {"Если одновременно имеется гражданство другого государства,", 172, 95, 222, 8},
    {"указывается какого именно", 7, 110, 96, 8},
    {"7. Основной документ, удостоверяющий личность (паспорт) гражданина Российской Федерации:", 7, 123, 336, 8},
    {"серия", 22, 136, 20, 8},
    {"номер", 90, 136, 21, 8},
    {"дата выдачи", 157, 135, 46, 8},
    {"кем выдан", 7, 150, 37, 8},
    {"8. Цель получения паспорта", 7, 163, 98, 8},
    {"9. Получение паспорта ", 7, 192, 82, 8},
    {"10. Был ли на Вас за период работы (учебы, службы) оформлен допуск к сведениям особой важности или "
     "совершенно секретным сведениям, отнесенным к государственной тайне?",
     7, 207, 373, 17},
    {"Имеете ли Вы договорные, контрактные обязательства, препятствующие выезду за границу?", 19, 239, 326, 8},
    {"11. Не призваны ли Вы на военную службу или не направлены ли на альтернативную гражданскую службу?", 7,
     264, 373, 8},
    {"12. Не осуждены ли Вы за совершение преступления либо привлечены в качестве обвиняемого?", 7, 289, 331, 8},
    {"13.  Не уклоняетесь ли Вы от исполнения обязательств, наложенных судом?", 7, 314, 264, 8},
    {"14а. Сведения из трудовой книжки о трудовой деятельности за последние 10 лет (включая учебу в учебных "
     "заведениях и военную службу)",
     7, 340, 391, 19},
    {"Месяц и год посту- пления,увольнения", 7, 360, 74, 18, true},
    {"Должность и место работы", 81, 360, 190, 18, true},
    {"Местонахождение (адрес)", 271, 360, 127, 18, true},
};

constexpr List kLists[] = {
    {1005, lists::kSex},
    {1071, lists::kPurpose},
    {1070, lists::kIssue},
};

constexpr Choice kChoices[] = {
    {"chk1", "m_text14"}, // item 10, access to state secrets
    {"chk2", "m_text15"}, // contractual obligations
    {"chk3", "m_text16"}, // item 11, military service
    {"chk4", "m_text17"}, // item 12, convictions
    {"chk5", "m_text18"}, // item 13, court obligations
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
    {Print::Answer, "chk1", {"F10_1", "F10_2"}, 16},
    {Print::Answer, "chk2", {"F10a", "F10a_1"}, 10},
    {Print::Answer, "chk3", {"F11", "F11_2"}, 20},
    {Print::Answer, "chk4", {"F12", "F12_2"}, 10},
    {Print::Answer, "chk5", {"F13", "F13_2"}, 16},
    {Print::Text, "m_text19", {"F14a_1_1"}},
    {Print::Text, "m_text20", {"F14a_1_2"}},
    {Print::WholeText, "m_text21", {"F14a_1_3"}},
    {Print::WholeText, "m_text22", {"F14a_1_4"}},
    {Print::Text, "m_text23", {"F14a_2_1"}},
    {Print::Text, "m_text24", {"F14a_2_2"}},
    {Print::WholeText, "m_text28", {"F14a_2_3"}},
    {Print::WholeText, "m_text26", {"F14a_2_4"}},
};

constexpr const char* kXmlKeys[] = {
    "m_date1",  "m_date2",  "m_combo1", "m_combo2", "m_combo3", "m_text1",  "m_text2",  "m_text4",  "m_text5",
    "m_text6",  "m_text7",  "m_text8",  "m_text9",  "m_text10", "m_text11", "m_text12", "m_text14", "m_text15",
    "m_text16", "m_text17", "m_text18", "m_text19", "m_text20", "m_text21", "m_text22", "m_text23", "m_text24",
    "m_text28", "m_text26", "chk1",     "chk2",     "chk3",     "chk4",     "chk5",
};

constexpr Page kPage = {
    CPrnViewZP12::kDialogId, 405, 474, kControls, kLabels, kLists, kChoices, kPrints, kXmlKeys, true,
};

} // namespace

CPrnViewZP12::CPrnViewZP12() : TablePage(kPage) {}

} // namespace velkor
