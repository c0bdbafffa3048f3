#include "pages/zp12_form1.h"

#include "pages/application_lists.h"
#include "print_format.h"
#include "print_values.h"
#include "today.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <span>

namespace velkor {

namespace {

using Lines = CMarkedEdit::Lines;
constexpr auto kNoNoneBox = DatePicker::NoneBox::Without;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList entries(std::span<const char* const> utf8)
{
    QStringList list;
    for (const char* entry : utf8)
        list.append(text(entry));
    return list;
}

// This form offers the kinds of issue of the other forms but the last, "В
// ДОПОЛНЕНИЕ К ИМЕЮЩЕМУСЯ".
constexpr std::size_t kIssueKinds = 4;

// Questions 10 to 13: the "нет" button, the "да" button and the edit of the
// explanation on one line under the caption; the answer is cut into whole
// words for a first print cell of `cellWidth` characters and, where the form
// has one, a field for the rest.
struct QuestionSpec {
    const char* caption;
    DluRect captionAt;
    int noId;
    int yesId;
    int editId;
    int y;
    const char* key;
    const char* editKey;
    int cellWidth;
    const char* firstCell;
    const char* restCell; // nullptr: the rest is not printed
};

constexpr QuestionSpec kQuestions[] = {
    {"10. Был ли на Вас за период работы (учебы, службы) оформлен допуск к сведениям особой важности или "
     "совершенно секретным сведениям, отнесенным к государственной тайне?",
     {7, 238, 391, 17}, 1065, 1066, 1016, 256, "chk1", "m_text21", 16, "Field21", nullptr},
    {"Имеете ли Вы договорные, контрактные обязательства, препятствующие выезду за границу?",
     {19, 271, 379, 8}, 1057, 1058, 1017, 280, "chk2", "m_text23", 10, "Field23", "Field24"},
    {"11. Не призваны ли Вы на военную службу или не направлены ли на альтернативную гражданскую службу?",
     {7, 294, 391, 8}, 1059, 1060, 1018, 303, "chk3", "m_text25", 20, "Field25", "Field26"},
    {"12. Не осуждены ли Вы за совершение преступления либо привлечены в качестве обвиняемого?",
     {7, 317, 391, 8}, 1061, 1062, 1038, 326, "chk4", "m_text27", 10, "Field27", "Field28"},
    {"13.  Не уклоняетесь ли Вы от исполнения обязательств, наложенных судом?",
     {7, 340, 391, 8}, 1063, 1064, 1039, 349, "chk5", "m_text29", 16, "Field29", "Field30"},
};

// The child rows of question 14: name, birth date, birth place.
struct ChildSpec {
    int nameId;
    int dateId;
    int placeId;
    const char* nameField;
    const char* dateField;
    const char* placeField;
    const char* nameKey;
    const char* dateKey;
    const char* placeKey;
};

constexpr ChildSpec kChildren[] = {
    {1046, 1024, 1023, "Field31", "Field35", "Field39", "m_text31", "m_date35", "m_text39"},
    {1041, 1026, 1027, "Field32", "Field36", "Field40", "m_text32", "m_date36", "m_text40"},
    {1028, 1029, 1042, "Field33", "Field37", "Field41", "m_text33", "m_date37", "m_text41"},
    {1031, 1032, 1033, "Field34", "Field38", "Field42", "m_text34", "m_date38", "m_text42"},
};
constexpr int kFirstChildY = 395;
constexpr int kChildRowHeight = 21;

// The edits whose text is checked against its printed field.
struct CheckedEdit {
    const char* field;
    int editId;
};

constexpr CheckedEdit kCheckedEdits[] = {
    {"Field1", 1043},  {"Field2", 1044},  {"Field3", 1045},  {"Field6", 1014},  {"Field7", 1015},
    {"Field8", 1021},  {"Field9", 1022},  {"Field10", 1034}, {"Field11", 1035}, {"Field12", 1036},
    {"Field16", 1013}, {"Field18", 1037}, {"Field20", 1040}, {"Field24", 1017}, {"Field26", 1018},
    {"Field28", 1038}, {"Field30", 1039},
};

} // namespace

CPrnForm1::CPrnForm1()
{
    CreatePersonalData();
    CreateQuestions();
    CreateChildren();
    ClearFields();
}

void CPrnForm1::CreatePersonalData()
{
    AddLabel(text("1. Фамилия, имя, отчество"), {7, 9, 94, 8});
    AddEdit(1043, {102, 7, 296, 13}, m_text1, QStringLiteral("m_text1"));
    AddEdit(1044, {7, 21, 391, 13}, m_text2, QStringLiteral("m_text2"));
    AddEdit(1045, {7, 35, 391, 13}, m_text3, QStringLiteral("m_text3"));

    AddLabel(text("2. Дата рождения"), {7, 53, 63, 8});
    AddDate(1004, {79, 51, 97, 13}, m_date4, QStringLiteral("m_date4"), kNoNoneBox);
    AddLabel(text("3. Пол"), {185, 53, 22, 8});
    AddList(1005, {210, 51, 80, 13}, entries(application_lists::kSex), m_combo5, QStringLiteral("m_combo5"));

    AddLabel(text("4. Место рождения"), {7, 68, 70, 8});
    AddEdit(1014, {79, 66, 319, 13}, m_text6, QStringLiteral("m_text6"));

    AddLabel(text("5. Место жительства (регистрации)"), {7, 83, 127, 8});
    AddEdit(1015, {136, 81, 262, 13}, m_text7, QStringLiteral("m_text7"));
    AddEdit(1021, {7, 95, 391, 13}, m_text8, QStringLiteral("m_text8"));

    AddLabel(text("6. Гражданство"), {7, 112, 58, 8});
    AddEdit(1022, {68, 110, 100, 13}, m_text9, QStringLiteral("m_text9"));
    AddLabel(text("Если одновременно имеется гражданство другого государства,"), {172, 112, 226, 8});
    AddLabel(text("указывается какого именно"), {7, 126, 96, 8});
    AddEdit(1034, {106, 124, 292, 13}, m_text10, QStringLiteral("m_text10"));

    AddLabel(text("7. Основной документ, удостоверяющий личность (паспорт) гражданина Российской Федерации:"),
             {7, 140, 391, 8});
    AddLabel(text("серия"), {22, 153, 22, 8});
    AddEdit(1035, {47, 151, 40, 13}, m_text11, QStringLiteral("m_text11"));
    AddLabel(text("номер"), {91, 153, 23, 8});
    AddEdit(1036, {116, 151, 40, 13}, m_text12, QStringLiteral("m_text12"));
    AddLabel(text("дата выдачи"), {162, 153, 46, 8});
    AddDate(1012, {210, 151, 97, 13}, m_date13, QStringLiteral("m_date13"), kNoNoneBox);
    AddLabel(text("кем выдан"), {7, 168, 38, 8});
    AddEdit(1013, {47, 166, 351, 13}, m_text16, QStringLiteral("m_text16"));

    AddLabel(text("8. Цель получения паспорта"), {7, 183, 102, 8});
    AddList(1071, {111, 181, 287, 13}, entries(application_lists::kPurpose), m_combo17, QStringLiteral("m_combo17"));
    AddEdit(1037, {7, 195, 391, 13}, m_text18, QStringLiteral("m_text18"));

    AddLabel(text("9. Получение паспорта "), {7, 212, 86, 8});
    AddList(1070, {96, 210, 302, 13}, entries(std::span(application_lists::kIssue).first(kIssueKinds)), m_combo19,
            QStringLiteral("m_combo19"));
    AddEdit(1040, {7, 224, 391, 13}, m_text20, QStringLiteral("m_text20"));
}

void CPrnForm1::CreateQuestions()
{
    QString* const explanations[] = {&m_text21, &m_text23, &m_text25, &m_text27, &m_text29};
    for (std::size_t i = 0; i < m_questions.size(); ++i) {
        const QuestionSpec& spec = kQuestions[i];
        AddLabel(text(spec.caption), spec.captionAt);
        const YesNoPair pair =
            AddYesNo(spec.noId, {7, spec.y, 24, 10}, spec.yesId, {34, spec.y, 21, 10}, text(spec.key));
        OpenOnYes(pair, AddEdit(spec.editId, {59, spec.y - 1, 339, 13}, *explanations[i], text(spec.editKey)));
        m_questions[i] = {pair, explanations[i]};
    }
}

void CPrnForm1::CreateChildren()
{
    AddLabel(text("14. При необходимости отметить выбранный вариант:"), {7, 364, 200, 8});
    m_checkChildrenInfo =
        &AddCheck(1067, {7, 374, 150, 10}, text("прошу внести сведения о детях"), m_mark1, QStringLiteral("m_mark1"));
    m_checkChildrenPassports = &AddCheck(1068, {165, 374, 150, 10}, text("прошу выдать паспорта детям"), m_mark2,
                                         QStringLiteral("m_mark2"));
    connect(m_checkChildrenInfo, &QCheckBox::toggled, this,
            [this] { OnChildrenCheck(*m_checkChildrenInfo, *m_checkChildrenPassports); });
    connect(m_checkChildrenPassports, &QCheckBox::toggled, this,
            [this] { OnChildrenCheck(*m_checkChildrenPassports, *m_checkChildrenInfo); });

    AddLabel(text("Фамилия, имя, отчество"), {7, 386, 180, 8}, Qt::AlignHCenter);
    AddLabel(text("Дата рождения"), {187, 386, 84, 8}, Qt::AlignHCenter);
    AddLabel(text("Место рождения"), {271, 386, 127, 8}, Qt::AlignHCenter);
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const ChildSpec& spec = kChildren[i];
        Child& child = m_children[i];
        const int y = kFirstChildY + static_cast<int>(i) * kChildRowHeight;
        child.nameEdit =
            &AddEdit(spec.nameId, {7, y, 180, kChildRowHeight}, child.name, text(spec.nameKey), Lines::Multi);
        child.bornDate = &AddDate(spec.dateId, {189, y + 4, 80, 13}, child.born, text(spec.dateKey), kNoNoneBox);
        child.placeEdit =
            &AddEdit(spec.placeId, {271, y, 127, kChildRowHeight}, child.place, text(spec.placeKey), Lines::Multi);
    }
}

void CPrnForm1::OnInitDialog()
{
    Zp12Page::OnInitDialog();
    ClearFields();
}

void CPrnForm1::OnChildrenCheck(QCheckBox& clicked, QCheckBox& other)
{
    if (clicked.isChecked())
        other.setChecked(false);
    EnableChildrenRows(m_checkChildrenInfo->isChecked() || m_checkChildrenPassports->isChecked());
}

void CPrnForm1::EnableChildrenRows(bool enable)
{
    for (Child& child : m_children) {
        child.nameEdit->setEnabled(enable);
        child.bornDate->setEnabled(enable);
        child.placeEdit->setEnabled(enable);
    }
}

void CPrnForm1::ClearFields()
{
    const QDate today = Today();
    m_date4 = m_date13 = today;
    for (QString* member : {&m_text1, &m_text2, &m_text3, &m_combo5, &m_text6, &m_text7, &m_text8, &m_text9,
                            &m_text10, &m_text11, &m_text12, &m_text16, &m_combo17, &m_text18, &m_combo19,
                            &m_text20, &m_text21, &m_text23, &m_text25, &m_text27, &m_text29})
        member->clear();
    for (Child& child : m_children) {
        child.name.clear();
        child.born = today;
        child.place.clear();
    }
    m_mark1 = m_mark2 = false;
    if (!HasWindow())
        return;
    for (const Question& question : m_questions)
        question.pair.AnswerNo();
    UpdateData(false);
    EnableChildrenRows(false);
}

void CPrnForm1::FillPrintValues(PrintValues& values)
{
    UpdateData(true);
    values.RemoveAll();
    values.AddText("Field1", m_text1);
    values.AddText("Field2", m_text2);
    values.AddText("Field3", m_text3);
    values.Add("Field4", FormatWholeDate(m_date4));
    values.AddText("Field5", m_combo5);
    values.AddText("Field6", m_text6);
    values.AddText("Field7", m_text7);
    values.AddText("Field8", m_text8);
    values.AddText("Field9", m_text9);
    values.AddText("Field10", m_text10);
    values.AddText("Field11", m_text11);
    values.AddText("Field12", m_text12);
    const DateParts issued = SplitDate(m_date13);
    values.Add("Field13", issued.day);
    values.Add("Field14", issued.month);
    values.Add("Field15", issued.year);
    values.AddText("Field16", m_text16);
    values.AddText("Field17", m_combo17);
    values.AddText("Field18", m_text18);
    values.AddText("Field19", m_combo19);
    values.AddText("Field20", m_text20);

    for (std::size_t i = 0; i < m_questions.size(); ++i) {
        const Question& question = m_questions[i];
        const QuestionSpec& spec = kQuestions[i];
        values.AddAnswer(spec.firstCell, spec.restCell ? spec.restCell : "", question.pair.Yes(),
                         *question.explanation, spec.cellWidth);
    }

    values.Add("Mark1", MarkValue(m_mark1));
    values.Add("Mark2", MarkValue(m_mark2));

    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const Child& child = m_children[i];
        const ChildSpec& spec = kChildren[i];
        // A row prints only when question 14 asks for the children and the
        // row has a name; otherwise its three cells stay empty.
        const bool taken = ChildrenWanted() && !child.name.isEmpty();
        values.AddText(spec.nameField, taken ? child.nameEdit->GetEditWholeText() : QString());
        values.Add(spec.dateField, taken ? FormatWholeDate(child.born) : std::string());
        values.AddText(spec.placeField, taken ? child.placeEdit->GetEditWholeText() : QString());
    }
}

bool CPrnForm1::CheckFields(FormPrinting& printing, int formType)
{
    UpdateData(true);
    bool allFit = true;
    for (const CheckedEdit& checked : kCheckedEdits)
        allFit = CheckField(printing, formType, checked.field, *DlgItem<CMarkedEdit>(checked.editId)) && allFit;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const Child& child = m_children[i];
        if (child.name.isEmpty()) {
            child.nameEdit->SetMarked(false);
            child.placeEdit->SetMarked(false);
            continue;
        }
        allFit = CheckField(printing, formType, kChildren[i].nameField, *child.nameEdit) && allFit;
        allFit = CheckField(printing, formType, kChildren[i].placeField, *child.placeEdit) && allFit;
    }
    return allFit;
}

} // namespace velkor
