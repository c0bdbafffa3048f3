#include "pages/det06_reverse.h"

#include "pages/application_lists.h"

namespace velkor {

namespace {

using namespace page_table;
namespace lists = application_lists;

constexpr Control kControls[] = {
    {1043, Kind::Edit, 109, 19, 289, 13, "m_text1"},
    {1044, Kind::Edit, 7, 32, 391, 13, "m_text2"},
    {1004, Kind::Date, 79, 46, 95, 12, "m_date1"},
    {1005, Kind::DropDownList, 206, 46, 69, 40, "m_combo1"},
    {1014, Kind::Edit, 79, 61, 319, 13, "m_text4"},
    {1015, Kind::Edit, 137, 75, 261, 13, "m_text5"},
    {1021, Kind::Edit, 7, 89, 391, 13, "m_text6"},
    {1035, Kind::Edit, 47, 116, 40, 13, "m_text9"},
    {1036, Kind::Edit, 113, 116, 40, 13, "m_text10"},
    {1012, Kind::Date, 207, 116, 93, 13, "m_date2"},
    {1013, Kind::Edit, 47, 130, 351, 13, "m_text11"},
    {1024, Kind::FilingDate, 31, 157, 94, 13, "m_date3"},
};

constexpr Label kLabels[] = {
    {"13. Фамилия, имя, отчество", 7, 19, 100, 8},
    {"14. Дата рождения", 7, 48, 71, 8},
    {"15. Пол", 177, 48, 26, 8},
    {"16. Место рождения", 7, 64, 70, 8},
    {"17. Место жительства (регистрации)", 7, 77, 128, 8},
    {"18. Основной документ, удостоверяющий личность (паспорт) гражданина Российской Федерации:", 7, 106, 336, 8},
    {"серия", 22, 119, 20, 8},
    {"номер", 90, 119, 21, 8},
    {"дата выдачи", 157, 118, 46, 8},
    {"кем выдан", 7, 133, 37, 8},
    {"Дата", 7, 159, 18, 8},
    {"Данные на законного представителя:", 7, 7, 130, 8},
};

constexpr List kLists[] = {
    {1005, lists::kSex},
};

constexpr PrintItem kPrints[] = {
    {Print::Text, "m_text1", {"F13_1"}},
    {Print::Text, "m_text2", {"F13_2"}},
    {Print::WholeDate, "m_date1", {"F14"}},
    {Print::Text, "m_combo1", {"F15"}},
    {Print::Text, "m_text4", {"F16"}},
    {Print::Text, "m_text5", {"F17"}},
    {Print::Text, "m_text6", {"F17_2"}},
    {Print::Text, "m_text9", {"F18_1"}},
    {Print::Text, "m_text10", {"F18_2"}},
    {Print::DateParts, "m_date2", {"F18_3", "F18_4", "F18_5"}},
    {Print::Text, "m_text11", {"F18_6"}},
    {Print::DatePartsYY, "m_date3", {"F19_1", "F19_2", "F19_3"}},
};

constexpr const char* kXmlKeys[] = {
    "m_date1", "m_date2", "m_date3", "m_combo1", "m_text1",  "m_text2",
    "m_text4", "m_text5", "m_text6", "m_text9",  "m_text10", "m_text11",
};

constexpr Page kPage = {
    CPrnViewDET06ob::kDialogId, 405, 177, kControls, kLabels, kLists, {}, kPrints, kXmlKeys, true,
};

} // namespace

CPrnViewDET06ob::CPrnViewDET06ob() : TablePage(kPage) {}

} // namespace velkor
