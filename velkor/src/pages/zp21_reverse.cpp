#include "pages/zp21_reverse.h"

namespace velkor {

namespace {

using namespace page_table;

constexpr Control kControls[] = {
    // Table 14б, eight rows: entry, leaving, post and place of work, address.
    {1023, Kind::Edit, 7, 44, 36, 14, "m_text27"},
    {1002, Kind::Edit, 44, 44, 36, 14, "m_text28"},
    {1008, Kind::MultiLineEdit, 81, 44, 190, 43, "m_text29"},
    {1007, Kind::MultiLineEdit, 271, 44, 127, 43, "m_text30"},
    {1003, Kind::Edit, 7, 88, 36, 14, "m_text31"},
    {1004, Kind::Edit, 44, 88, 36, 14, "m_text32"},
    {1011, Kind::MultiLineEdit, 81, 88, 190, 43, "m_text33"},
    {1010, Kind::MultiLineEdit, 271, 88, 127, 43, "m_text34"},
    {1005, Kind::Edit, 7, 132, 36, 14, "m_text35"},
    {1012, Kind::Edit, 44, 132, 36, 14, "m_text36"},
    {1015, Kind::MultiLineEdit, 81, 132, 190, 43, "m_text37"},
    {1014, Kind::MultiLineEdit, 271, 132, 127, 43, "m_text38"},
    {1016, Kind::Edit, 7, 176, 36, 14, "m_text39"},
    {1017, Kind::Edit, 44, 176, 36, 14, "m_text40"},
    {1020, Kind::MultiLineEdit, 81, 176, 190, 43, "m_text41"},
    {1019, Kind::MultiLineEdit, 271, 176, 127, 43, "m_text42"},
    {1021, Kind::Edit, 7, 220, 36, 14, "m_text43"},
    {1022, Kind::Edit, 44, 220, 36, 14, "m_text44"},
    {1025, Kind::MultiLineEdit, 81, 220, 190, 43, "m_text45"},
    {1024, Kind::MultiLineEdit, 271, 220, 127, 43, "m_text46"},
    {1026, Kind::Edit, 7, 264, 36, 14, "m_text47"},
    {1027, Kind::Edit, 44, 264, 36, 14, "m_text48"},
    {1030, Kind::MultiLineEdit, 81, 264, 190, 43, "m_text49"},
    {1029, Kind::MultiLineEdit, 271, 264, 127, 43, "m_text50"},
    {1031, Kind::Edit, 7, 308, 36, 14, "m_text51"},
    {1032, Kind::Edit, 44, 308, 36, 14, "m_text52"},
    {1035, Kind::MultiLineEdit, 81, 308, 190, 43, "m_text53"},
    {1034, Kind::MultiLineEdit, 271, 308, 127, 43, "m_text54"},
    {1036, Kind::Edit, 7, 353, 36, 14, "m_text55"},
    {1037, Kind::Edit, 44, 353, 36, 14, "m_text56"},
    {1038, Kind::MultiLineEdit, 81, 353, 190, 43, "m_text57"},
    {1039, Kind::MultiLineEdit, 271, 353, 127, 43, "m_text58"},
    {1041, Kind::FilingDate, 81, 398, 92, 13, "m_date7"},
    {1006, Kind::Edit, 176, 398, 222, 13, "m_text59"},
    {1052, Kind::Edit, 146, 415, 40, 13, "m_text61"},
    {1042, Kind::Edit, 218, 415, 40, 13, "m_text62"},
    {1044, Kind::Date, 81, 431, 92, 13, "m_date8"},
    {1043, Kind::Edit, 176, 431, 222, 13, "m_text63"},
    {1045, Kind::FilingDate, 81, 448, 92, 13, "m_date9"},
};

constexpr Label kLabels[] = {
    {"14б. Сведения из трудовой книжки о трудовой деятельности за последние 10 лет (включая учебу в учебных "
     "заведениях и военную службу)",
     7, 7, 391, 19},
    {"Месяц и год посту- пления,увольнения", 7, 26, 74, 18, true},
    {"Должность и место работы", 81, 26, 190, 18, true},
    {"Местонахождение (адрес)", 271, 26, 127, 18, true},
    {"Сверено:", 46, 400, 32, 8},
    {"15. Имею паспорт (заграничный) серии", 7, 417, 134, 8},
    {"номер", 192, 417, 21, 8},
    {"когда и кем выдан", 13, 433, 65, 8},
    {"Дата завления", 26, 449, 52, 8},
};

constexpr PrintItem kPrints[] = {
    {Print::Text, "m_text27", {"F14b_1_1"}},
    {Print::Text, "m_text28", {"F14b_1_2"}},
    {Print::WholeText, "m_text29", {"F14b_1_3"}},
    {Print::WholeText, "m_text30", {"F14b_1_4"}},
    {Print::Text, "m_text31", {"F14b_2_1"}},
    {Print::Text, "m_text32", {"F14b_2_2"}},
    {Print::WholeText, "m_text33", {"F14b_2_3"}},
    {Print::WholeText, "m_text34", {"F14b_2_4"}},
    {Print::Text, "m_text35", {"F14b_3_1"}},
    {Print::Text, "m_text36", {"F14b_3_2"}},
    {Print::WholeText, "m_text37", {"F14b_3_3"}},
    {Print::WholeText, "m_text38", {"F14b_3_4"}},
    {Print::Text, "m_text39", {"F14b_4_1"}},
    {Print::Text, "m_text40", {"F14b_4_2"}},
    {Print::WholeText, "m_text41", {"F14b_4_3"}},
    {Print::WholeText, "m_text42", {"F14b_4_4"}},
    {Print::Text, "m_text43", {"F14b_5_1"}},
    {Print::Text, "m_text44", {"F14b_5_2"}},
    {Print::WholeText, "m_text45", {"F14b_5_3"}},
    {Print::WholeText, "m_text46", {"F14b_5_4"}},
    {Print::Text, "m_text47", {"F14b_6_1"}},
    {Print::Text, "m_text48", {"F14b_6_2"}},
    {Print::WholeText, "m_text49", {"F14b_6_3"}},
    {Print::WholeText, "m_text50", {"F14b_6_4"}},
    {Print::Text, "m_text51", {"F14b_7_1"}},
    {Print::Text, "m_text52", {"F14b_7_2"}},
    {Print::WholeText, "m_text53", {"F14b_7_3"}},
    {Print::WholeText, "m_text54", {"F14b_7_4"}},
    {Print::Text, "m_text55", {"F14b_8_1"}},
    {Print::Text, "m_text56", {"F14b_8_2"}},
    {Print::WholeText, "m_text57", {"F14b_8_3"}},
    {Print::WholeText, "m_text58", {"F14b_8_4"}},
    {Print::DatePartsYY, "m_date7", {"F16_1_1", "F16_1_2", "F16_1_3"}},
    {Print::Text, "m_text59", {"F16_1_4"}},
    {Print::Text, "m_text61", {"F16_2_1"}},
    {Print::Text, "m_text62", {"F16_2_2"}},
    {Print::DatePartsYY, "m_date8", {"F16_2_3", "F16_2_4", "F16_2_5"}},
    {Print::Text, "m_text63", {"F16_2_6"}},
    {Print::DatePartsYY, "m_date9", {"F16_3_1", "F16_3_2", "F16_3_3"}},
};

constexpr const char* kXmlKeys[] = {
    "m_date7",  "m_date8",  "m_date9",  "m_text27", "m_text28", "m_text29", "m_text30", "m_text31",
    "m_text32", "m_text33", "m_text34", "m_text35", "m_text36", "m_text37", "m_text38", "m_text39",
    "m_text40", "m_text41", "m_text42", "m_text43", "m_text44", "m_text45", "m_text46", "m_text47",
    "m_text48", "m_text49", "m_text50", "m_text51", "m_text52", "m_text53", "m_text54", "m_text55",
    "m_text56", "m_text57", "m_text58", "m_text59", "m_text61", "m_text62", "m_text63",
};

// Unlike the front page, this page does not clear again once shown.
constexpr Page kPage = {
    CPrnViewZP12ob::kDialogId, 405, 468, kControls, kLabels, {}, {}, kPrints, kXmlKeys, false,
};

} // namespace

CPrnViewZP12ob::CPrnViewZP12ob() : TablePage(kPage) {}

} // namespace velkor
