#pragma once
// One set of sample answers for every page of the five applications, entered
// control by control as an operator enters them. The page tests check what
// these answers print and save; the print tests put them on paper.

#include "prn_form_def.h"

#include <QDate>

#include <array>
#include <string>

namespace velkor {
class CPrnForm1;
class CPrnForm2;
class CPrnViewZP12;
class CPrnViewZP12ob;
class CPrnViewDET06;
class CPrnViewDET06ob;
} // namespace velkor

namespace velkor_test {

// Controls found by dialog id; a missing one fails the test that uses it.
void Type(velkor::CPrnFormDef& page, int id, const char* utf8);
void PickDate(velkor::CPrnFormDef& page, int id, const QDate& date);
void Choose(velkor::CPrnFormDef& page, int id, const char* utf8);
void Click(velkor::CPrnFormDef& page, int id);

// The yes/no questions of the ZP12 front page and its child rows, by dialog
// id; the employment rows, whose ids the ZP12 and ZP21 reverse pages share.
struct Zp12Question {
    int no;
    int yes;
    int edit;
};
inline constexpr std::array<Zp12Question, 5> kZp12Questions = {{
    {1065, 1066, 1016},
    {1057, 1058, 1017},
    {1059, 1060, 1018},
    {1061, 1062, 1038},
    {1063, 1064, 1039},
}};

struct Zp12Child {
    int name;
    int date;
    int place;
};
inline constexpr std::array<Zp12Child, 4> kZp12Children = {{
    {1046, 1024, 1023},
    {1041, 1026, 1027},
    {1028, 1029, 1042},
    {1031, 1032, 1033},
}};

struct JobRow {
    int entry;
    int leaving;
    int position;
    int address;
};
inline constexpr std::array<JobRow, 8> kJobRows = {{
    {1023, 1002, 1008, 1007},
    {1003, 1004, 1011, 1010},
    {1005, 1012, 1015, 1014},
    {1016, 1017, 1020, 1019},
    {1021, 1022, 1025, 1024},
    {1026, 1027, 1030, 1029},
    {1031, 1032, 1035, 1034},
    {1036, 1037, 1038, 1039},
}};

// A ZP12 question answered: "да" first, so the explanation can be typed, then
// "нет" for a no, which leaves the typed explanation in the closed edit.
void AnswerZp12(velkor::CPrnFormDef& page, const Zp12Question& question, bool yes, const char* utf8Explanation);
void FillZp12Child(velkor::CPrnFormDef& page, std::size_t row, const char* utf8Name, const QDate& born,
                   const char* utf8Place);

// The ZP21 reverse page's table 14б: entry, leaving, post and address of a
// row; the last two take two lines.
std::string Zp21RowValue(int row, int column);

void FillZp12Front(velkor::CPrnForm1& page);
void FillZp12Reverse(velkor::CPrnForm2& page);
// The ZP12 reverse page below the employment record: the check entry
// (checked 20 May 2024 by "инспектор Петров"), the passport held (70
// 1234567, issued 1 August 2019 by "ФМС 77001") and the date of the
// application, 21 May 2024.
void FillZp12ClosingEntries(velkor::CPrnFormDef& page);
void FillZp21Front(velkor::CPrnViewZP12& page);
void FillZp21Reverse(velkor::CPrnViewZP12ob& page);
void FillDet06Front(velkor::CPrnViewDET06& page);
void FillDet06Reverse(velkor::CPrnViewDET06ob& page);

// Whichever application page it is given; false for a page of another kind.
bool FillSamplePage(velkor::CPrnFormDef& page);

} // namespace velkor_test
