/*
 * Enters fixed answers into the dialog pages by driving their widgets. Four small helpers find a
 * control by its id and type, pick, choose or click; the page fillers are lists of calls to them,
 * some going through the id tables in the header. FillSamplePage takes a page of unknown kind and
 * hands it to the filler for its class. An id has meaning only within one page: 1004 is a date
 * picker on the ZP12 front but a leaving-date edit on its reverse, so calls can't be moved between
 * fillers unchecked.
 */
#include "sample_pages.h"

#include "date_picker.h"
#include "marked_edit.h"
#include "pages/det06_front.h"
#include "pages/det06_reverse.h"
#include "pages/zp12_form1.h"
#include "pages/zp12_form2.h"
#include "pages/zp21_front.h"
#include "pages/zp21_reverse.h"

#include <QAbstractButton>
#include <QComboBox>
#include <gtest/gtest.h>

namespace velkor_test {

void Type(velkor::CPrnFormDef& page, int id, const char* utf8)
{
    auto* edit = page.DlgItem<velkor::CMarkedEdit>(id);
    // A fatal assertion returns from this helper only. The filler that called it goes on to its
    // next control, so one run can report several missing ids.
    ASSERT_NE(edit, nullptr) << "edit " << id;
    edit->setText(QString::fromUtf8(utf8));
}

void PickDate(velkor::CPrnFormDef& page, int id, const QDate& date)
{
    auto* picker = page.DlgItem<velkor::DatePicker>(id);
    ASSERT_NE(picker, nullptr) << "date picker " << id;
    picker->setDate(date);
}

void Choose(velkor::CPrnFormDef& page, int id, const char* utf8)
{
    auto* list = page.DlgItem<QComboBox>(id);
    ASSERT_NE(list, nullptr) << "list " << id;
    const int index = list->findText(QString::fromUtf8(utf8));
    // findText gives -1 when no entry matches. Its default match is exact and case-sensitive, so a
    // sample answer must repeat the list entry letter for letter.
    ASSERT_GE(index, 0) << "list " << id << " has no entry " << utf8;
    list->setCurrentIndex(index);
}

void Click(velkor::CPrnFormDef& page, int id)
{
    auto* button = page.DlgItem<QAbstractButton>(id);
    ASSERT_NE(button, nullptr) << "button " << id;
    // click() emits the button's signals as a mouse click would, and does nothing on a disabled
    // button.
    button->click();
}

// For the fourth question with yes = false, this clicks 1062, types into 1038, then clicks 1061.
// With yes = true the last click is left out.
void AnswerZp12(velkor::CPrnFormDef& page, const Zp12Question& question, bool yes, const char* utf8Explanation)
{
    Click(page, question.yes);
    Type(page, question.edit, utf8Explanation);
    if (!yes)
        Click(page, question.no);
}

// The row counts from 0 and must stay below 4, as the table lookup is unchecked. A "\r\n" in the
// name or place starts a second line.
void FillZp12Child(velkor::CPrnFormDef& page, std::size_t row, const char* utf8Name, const QDate& born,
                   const char* utf8Place)
{
    Type(page, kZp12Children[row].name, utf8Name);
    PickDate(page, kZp12Children[row].date, born);
    Type(page, kZp12Children[row].place, utf8Place);
}

// Rows count from 0 but the text from 1: row 0, column 2 gives "должность 1", a line break and
// "вторая строка". The column must be 0 to 3, since it indexes the array directly.
std::string Zp21RowValue(int row, int column)
{
    const char* what[4] = {"пост. ", "увол. ", "должность ", "адрес "};
    std::string value = what[column] + std::to_string(row + 1);
    if (column >= 2)
        value += "\r\nвторая строка";
    return value;
}

void FillZp12Front(velkor::CPrnForm1& page)
{
    Type(page, 1043, "ИВАНОВА");
    Type(page, 1044, "МАРИЯ");
    Type(page, 1045, "ПЕТРОВНА");
    PickDate(page, 1004, QDate(1975, 3, 5));
    Choose(page, 1005, "ЖЕНСКИЙ");
    Type(page, 1014, "г. Тверь");
    Type(page, 1015, "г. Москва, ул. Ленина, д. 1");
    Type(page, 1021, "кв. 5");
    Type(page, 1022, "РОССИЙСКАЯ ФЕДЕРАЦИЯ");
    Type(page, 1034, "НЕ ИМЕЮ");
    Type(page, 1035, "45 03");
    Type(page, 1036, "123456");
    PickDate(page, 1012, QDate(2015, 11, 9));
    Type(page, 1013, "ОВД района Арбат г. Москвы");
    Choose(page, 1071, "ДЛЯ ВРЕМЕННЫХ ВЫЕЗДОВ ЗА ГРАНИЦУ");
    Type(page, 1037, "туризм");
    Choose(page, 1070, "ВЗАМЕН УТРАЧЕННОГО");
    Type(page, 1040, "утрачен в 2020 году");
    AnswerZp12(page, kZp12Questions[0], true, "работал в школе с 1990 года");
    AnswerZp12(page, kZp12Questions[1], true, "по контракту до 2030");
    AnswerZp12(page, kZp12Questions[2], true, "работал в школе с 1990 года");
    // The "no" case: "судим" is typed while the answer is still "да".
    AnswerZp12(page, kZp12Questions[3], false, "судим");
    // A "yes" with nothing to explain it.
    AnswerZp12(page, kZp12Questions[4], true, "");
    Click(page, 1068);
    FillZp12Child(page, 0, "ИВАНОВ ПЁТР\r\nСЕРГЕЕВИЧ", QDate(2010, 1, 31), "г. Москва");
    FillZp12Child(page, 1, "ИВАНОВА АННА", QDate(2012, 7, 7), "г. Тверь\r\nТверская обл.");
    FillZp12Child(page, 2, "ИВАНОВ ИЛЬЯ", QDate(2014, 12, 1), "г. Клин");
    // 2016 is a leap year, so this date is valid; QDate would make an invalid date of 29 February
    // in a common year.
    FillZp12Child(page, 3, "ИВАНОВА ЕВА", QDate(2016, 2, 29), "г. Тула");
}

void FillZp12Reverse(velkor::CPrnForm2& page)
{
    for (std::size_t row = 0; row < kJobRows.size(); ++row) {
        // One digit completes the year, giving "01.2001" to "01.2008" over the eight rows. A tenth
        // row would turn it into "01.20010".
        const std::string n = std::to_string(row + 1);
        Type(page, kJobRows[row].entry, ("01.200" + n).c_str());
        Type(page, kJobRows[row].leaving, ("12.200" + n).c_str());
        Type(page, kJobRows[row].position, ("должность " + n + "\r\nместо " + n).c_str());
        Type(page, kJobRows[row].address, ("адрес " + n).c_str());
    }
    FillZp12ClosingEntries(page);
}

void FillZp12ClosingEntries(velkor::CPrnFormDef& page)
{
    PickDate(page, 1041, QDate(2024, 5, 20));
    Type(page, 1006, "инспектор Петров");
    Type(page, 1009, "подпись");
    Type(page, 1000, "70");
    Type(page, 1042, "1234567");
    PickDate(page, 1044, QDate(2019, 8, 1));
    Type(page, 1043, "ФМС 77001");
    PickDate(page, 1045, QDate(2024, 5, 21));
}

void FillZp21Front(velkor::CPrnViewZP12& page)
{
    Type(page, 1043, "Иванов Иван");
    Type(page, 1044, "Иванович");
    PickDate(page, 1004, QDate(1960, 3, 5));
    Choose(page, 1005, "МУЖСКОЙ");
    Type(page, 1014, "г. Москва");
    Type(page, 1015, "г. Москва, ул. Ленина, д. 1");
    Type(page, 1021, "кв. 5");
    Type(page, 1022, "РОССИЯ");
    Type(page, 1034, "не имею");
    Type(page, 1035, "45 03");
    Type(page, 1036, "123456");
    PickDate(page, 1012, QDate(2001, 11, 9));
    Type(page, 1013, "ОВД района Арбат");
    Choose(page, 1071, "ДЛЯ ВРЕМЕННЫХ ВЫЕЗДОВ ЗА ГРАНИЦУ");
    Type(page, 1037, "туризм");
    Choose(page, 1070, "ВЗАМЕН ИСПОЛЬЗОВАННОГО");
    Click(page, 1066); // chk1 "да", then "нет": the explanation stays in the closed edit
    Type(page, 1016, "не печатается");
    Click(page, 1065);
    Click(page, 1058); // chk2 "да" without an explanation
    Click(page, 1060); // chk3 "да"
    Type(page, 1018, "работал в школе с 1990 года");
    Click(page, 1062); // chk4 "да" whose first word does not fit the cell
    Type(page, 1038, "Краснодарский суд");
    Click(page, 1063); // chk5 "нет"
    // Two employment rows, each as entry, leaving, post and address. On the ZP12 front these ids
    // belong to the child rows, so kZp12Children does not describe this page.
    Type(page, 1046, "01.90");
    Type(page, 1023, "05.95");
    Type(page, 1041, "Учитель\r\nшкола № 5");
    Type(page, 1027, "г. Тула");
    Type(page, 1028, "06.95");
    Type(page, 1042, "03.08");
    Type(page, 1002, "Инженер, ООО «Ромашка»");
    Type(page, 1033, "г. Москва,\r\nул. Тверская");
}

void FillZp21Reverse(velkor::CPrnViewZP12ob& page)
{
    // The bound repeats the length of kJobRows and must not exceed it.
    for (int row = 0; row < 8; ++row) {
        const JobRow& ids = kJobRows[static_cast<std::size_t>(row)];
        // The order has to match the columns of Zp21RowValue: 0 entry, 1 leaving, 2 post, 3
        // address.
        const int columns[4] = {ids.entry, ids.leaving, ids.position, ids.address};
        for (int column = 0; column < 4; ++column)
            Type(page, columns[column], Zp21RowValue(row, column).c_str());
    }
    PickDate(page, 1041, QDate(2008, 3, 5));
    Type(page, 1006, "Сверено, инспектор Петров");
    // The series goes into 1052 here, where FillZp12ClosingEntries uses 1000.
    Type(page, 1052, "62");
    Type(page, 1042, "1234567");
    PickDate(page, 1044, QDate(2003, 12, 31));
    Type(page, 1043, "ОВИР г. Москвы");
    PickDate(page, 1045, QDate(2010, 1, 2));
}

void FillDet06Front(velkor::CPrnViewDET06& page)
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
    // The first ten characters are "осужден по", so a cut there falls at the end of a word.
    Type(page, 1038, "осужден по ст. 158");
    Click(page, 1063); // chk5 "нет"
    // A series, number and issuing office go into ids that hold an employment row in
    // FillZp21Front.
    Type(page, 1046, "62");
    Type(page, 1023, "7654321");
    Type(page, 1041, "ОВИР ЦАО г. Москвы");
    PickDate(page, 1024, QDate(2005, 7, 15));
}

// A different person from the front page, with her own birth date and document.
void FillDet06Reverse(velkor::CPrnViewDET06ob& page)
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

namespace {

// Page is deduced from the filler's parameter, and the cast gives null for a page of another
// class. The result tells only that the class matched: it is true even when an assertion failed
// during filling.
template <class Page>
bool FillAs(velkor::CPrnFormDef& page, void (*fill)(Page&))
{
    auto* typed = dynamic_cast<Page*>(&page);
    if (typed)
        fill(*typed);
    return typed != nullptr;
}

} // namespace

bool FillSamplePage(velkor::CPrnFormDef& page)
{
    // The || chain stops at the first match, so at most one filler runs. The cast also accepts
    // derived classes, so a page class derived from another in the chain would have to come before
    // its base.
    return FillAs(page, FillZp12Front) || FillAs(page, FillZp12Reverse) || FillAs(page, FillZp21Front) ||
           FillAs(page, FillZp21Reverse) || FillAs(page, FillDet06Front) || FillAs(page, FillDet06Reverse);
}

} // namespace velkor_test
