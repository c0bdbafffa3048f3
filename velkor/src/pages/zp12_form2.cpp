#include "pages/zp12_form2.h"

#include "print_format.h"
#include "print_values.h"
#include "today.h"

#include <QLabel>

#include <string>

namespace velkor {

namespace {

using Lines = CMarkedEdit::Lines;
constexpr auto kNoneBox = DatePicker::NoneBox::With;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The control ids of one employment row.
struct JobIds {
    int entry;
    int leaving;
    int position;
    int address;
};

constexpr JobIds kJobIds[] = {
    {1023, 1002, 1008, 1007}, {1003, 1004, 1011, 1010}, {1005, 1012, 1015, 1014}, {1016, 1017, 1020, 1019},
    {1021, 1022, 1025, 1024}, {1026, 1027, 1030, 1029}, {1031, 1032, 1035, 1034}, {1036, 1037, 1038, 1039},
};
constexpr int kFirstJobY = 50;
constexpr int kJobRowHeight = 43;

// The print fields of row `row` (from 0) come in fives: position, address,
// entry, leaving, and one number the form leaves unused.
int jobField(std::size_t row, int offset)
{
    return static_cast<int>(row) * 5 + offset;
}
constexpr int kPositionOffset = 1;
constexpr int kAddressOffset = 2;
constexpr int kEntryOffset = 3;
constexpr int kLeavingOffset = 4;

std::string fieldName(int number)
{
    return "Field" + std::to_string(number);
}

QString memberName(int number)
{
    return QStringLiteral("m_text%1").arg(number);
}

void addDateParts(PrintValues& values, const QDate& date, int firstField)
{
    const DateParts parts = SplitDate(date);
    values.Add(fieldName(firstField), parts.day);
    values.Add(fieldName(firstField + 1), parts.month);
    values.Add(fieldName(firstField + 2), parts.year);
}

} // namespace

CPrnForm2::CPrnForm2()
{
    CreateEmploymentRecord();
    CreateClosingEntries();
    ClearFields();
}

void CPrnForm2::CreateEmploymentRecord()
{
    AddLabel(text("15. Выписка из трудовой книжки о трудовой деятельности  за последние 10 лет (включая учебу в "
                  "учебных заведениях и военную службу)"),
             {7, 5, 391, 17});
    AddLabel(text("Месяц и год поступления, увольнения"), {7, 23, 74, 26}, Qt::AlignHCenter);
    AddLabel(text("Должность и место работы"), {81, 23, 190, 26}, Qt::AlignHCenter);
    AddLabel(text("Местонахождение (адрес)"), {271, 23, 127, 26}, Qt::AlignHCenter);
    for (std::size_t row = 0; row < m_jobs.size(); ++row) {
        const JobIds& ids = kJobIds[row];
        Job& job = m_jobs[row];
        const int y = kFirstJobY + static_cast<int>(row) * kJobRowHeight;
        AddCheckedEdit(ids.entry, {7, y, 36, 14}, job.entry, jobField(row, kEntryOffset));
        AddCheckedEdit(ids.leaving, {44, y, 36, 14}, job.leaving, jobField(row, kLeavingOffset));
        job.positionEdit = &AddCheckedEdit(ids.position, {81, y, 190, kJobRowHeight - 1}, job.position,
                                           jobField(row, kPositionOffset), Lines::Multi);
        job.addressEdit = &AddCheckedEdit(ids.address, {271, y, 127, kJobRowHeight - 1}, job.address,
                                          jobField(row, kAddressOffset), Lines::Multi);
    }
}

void CPrnForm2::CreateClosingEntries()
{
    AddLabel(text("Сверено:"), {44, 400, 34, 8});
    AddDate(1041, {81, 398, 92, 13}, m_date41, QStringLiteral("m_date41"), kNoneBox, DatePicker::Holds::Filing);
    AddCheckedEdit(1006, {176, 398, 222, 13}, m_text53, 53);
    AddCheckedEdit(1009, {81, 413, 317, 13}, m_text54, 54);

    AddLabel(text("16. Имею паспорт (заграничный) серии"), {7, 432, 137, 8});
    AddCheckedEdit(1000, {146, 430, 40, 13}, m_text44, 44);
    AddLabel(text("номер"), {192, 432, 23, 8});
    AddCheckedEdit(1042, {218, 430, 60, 13}, m_text45, 45);

    AddLabel(text("когда и кем выдан"), {13, 448, 66, 8});
    AddDate(1044, {81, 446, 92, 13}, m_date47, QStringLiteral("m_date47"), kNoneBox);
    AddCheckedEdit(1043, {176, 446, 222, 13}, m_text46, 46);

    AddLabel(text("Дата завления"), {26, 464, 53, 8});
    AddDate(1045, {81, 462, 92, 13}, m_date50, QStringLiteral("m_date50"), kNoneBox, DatePicker::Holds::Filing);
}

void CPrnForm2::ClearFields()
{
    const QDate today = Today();
    m_date41 = m_date47 = m_date50 = today;
    for (Job& job : m_jobs) {
        for (QString* member : {&job.entry, &job.leaving, &job.position, &job.address})
            member->clear();
    }
    for (QString* member : {&m_text53, &m_text54, &m_text44, &m_text45, &m_text46})
        member->clear();
    if (HasWindow())
        UpdateData(false);
}

void CPrnForm2::FillPrintValues(PrintValues& values)
{
    UpdateData(true);
    values.RemoveAll();
    for (std::size_t row = 0; row < m_jobs.size(); ++row) {
        const Job& job = m_jobs[row];
        values.AddText(fieldName(jobField(row, kEntryOffset)), job.entry);
        values.AddText(fieldName(jobField(row, kLeavingOffset)), job.leaving);
        values.AddText(fieldName(jobField(row, kPositionOffset)), job.positionEdit->GetEditWholeText());
        values.AddText(fieldName(jobField(row, kAddressOffset)), job.addressEdit->GetEditWholeText());
    }
    addDateParts(values, m_date41, 41);
    values.AddText("Field53", m_text53);
    values.AddText("Field54", m_text54);
    values.AddText("Field44", m_text44);
    values.AddText("Field45", m_text45);
    addDateParts(values, m_date47, 47);
    values.AddText("Field46", m_text46);
    addDateParts(values, m_date50, 50);
}

CMarkedEdit& CPrnForm2::AddCheckedEdit(int id, DluRect at, QString& member, int field, CMarkedEdit::Lines lines)
{
    // Members are named after the field they print into.
    CMarkedEdit& edit = AddEdit(id, at, member, memberName(field), lines);
    m_checked.push_back({fieldName(field), &edit});
    return edit;
}

bool CPrnForm2::CheckFields(FormPrinting& printing, int formType)
{
    UpdateData(true);
    bool allFit = true;
    for (const CheckedEdit& checked : m_checked)
        allFit = CheckField(printing, formType, checked.field, *checked.edit) && allFit;
    return allFit;
}

} // namespace velkor
