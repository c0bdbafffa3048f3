/*
 * Builds a complete page from a few widgets, so that printing, checking, clearing and the data
 * file can be tried without a real form. The constructor binds widgets to members through the DDX
 * calls, and UpdateData(true) brings the widgets' contents into the members before they are
 * printed or checked. The yes/no pair has no member: its state is read from and set on the
 * buttons. ClearFields runs in the constructor and again from OnInitDialog, and it touches the
 * widgets only once the page has a window.
 */
#pragma once
// A small page of the shape the application pages have: a one-line and a
// multi-line edit, a date that can be switched off and one that cannot, a
// list and a yes/no pair whose "да" enables its explanation.

#include "date_picker.h"
#include "marked_edit.h"
#include "print_format.h"
#include "print_values.h"
#include "prn_form_def.h"
#include "today.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velkor_test {

class TestPage : public velkor::CPrnFormDef {
public:
    TestPage()
    {
        auto* layout = new QVBoxLayout(this);
        // Adding a widget to the layout makes the page its parent, though the widgets are members.
        // They are destroyed before the QWidget base, and each leaves its parent as it goes, so Qt
        // does not delete them a second time.
        for (QWidget* w : std::initializer_list<QWidget*>{&name, &address, &born, &issued, &sex, &no, &yes, &why})
            layout->addWidget(w);
        sex.addItems({QString(), QStringLiteral("МУЖСКОЙ"), QStringLiteral("ЖЕНСКИЙ")});
        choice.addButton(&no);
        choice.addButton(&yes);
        QObject::connect(&yes, &QRadioButton::toggled, &why, &QWidget::setEnabled);
        // The questions the edits answer, as messages name them.
        name.setAccessibleName(QStringLiteral("Фамилия"));
        address.setAccessibleName(QStringLiteral("Адрес"));
        why.setAccessibleName(QStringLiteral("Пояснение"));

        DDX_Text(name, m_text1);
        DDX_Text(address, m_text2);
        DDX_Text(why, m_text3);
        DDX_Date(born, m_date1);
        DDX_Date(issued, m_date2);
        DDX_CBString(sex, m_combo1);
        ClearFields();
    }

    void FillPrintValues(velkor::PrintValues& values) override
    {
        // Must come first, or the values would be those of the last exchange and not what the
        // widgets show now.
        UpdateData(true);
        values.RemoveAll();
        values.AddText("Field1", m_text1);
        values.AddText("Field2", address.GetEditWholeText());
        values.Add("Field3", velkor::FormatWholeDate(m_date1));
        const velkor::DateParts parts = velkor::SplitDate(m_date2);
        values.Add("Field4", parts.day);
        values.Add("Field5", parts.month);
        values.Add("Field6", parts.year);
        // The explanation is encoded before it is joined to the answer and split, so the limit of
        // 10 below applies to the encoded text. The leading words go to Field7 and what is left in
        // `answer` goes to Field8.
        std::string answer = velkor::YesNoAnswer(yes.isChecked(), values.Encode(m_text3));
        std::string lead;
        velkor::TakeLeadingWords(answer, lead, 10);
        values.Add("Field7", lead);
        values.Add("Field8", answer);
        // Field9 is added only when a test has set this text, so otherwise the name is absent from
        // the values, not present and empty.
        if (!printedPast.isEmpty())
            values.AddText("Field9", printedPast);
    }

    bool CheckFields(velkor::FormPrinting& printing, int formType) override
    {
        UpdateData(true);
        return CheckField(printing, formType, "Field1", name);
    }

    void ClearFields() override
    {
        m_text1.clear();
        m_text2.clear();
        m_text3.clear();
        m_combo1.clear();
        m_date1 = velkor::Today();
        m_date2 = velkor::Today();
        if (HasWindow()) {
            no.setChecked(true);
            // Needed besides the toggled connection: if "да" was not checked before, checking
            // "нет" gives no toggled signal from it, and the explanation would stay open.
            why.setEnabled(false);
            UpdateData(false);
        }
    }

    // Texts and dates are written from the members, so these must be up to date when this is
    // called; the choice is taken from the button.
    void WriteFieldsToXml() override
    {
        WriteXmlDate(QStringLiteral("m_date1"), m_date1);
        WriteXmlDate(QStringLiteral("m_date2"), m_date2);
        WriteXmlText(QStringLiteral("m_combo1"), m_combo1);
        WriteXmlText(QStringLiteral("m_text1"), m_text1);
        WriteXmlText(QStringLiteral("m_text2"), m_text2);
        WriteXmlText(QStringLiteral("m_text3"), m_text3);
        WriteXmlChoice(QStringLiteral("chk1"), yes.isChecked());
    }

    // Mirrors WriteFieldsToXml key for key. Checking one button of the pair unchecks the other,
    // and a change of "да" opens or closes the explanation through the connection made in the
    // constructor.
    void ReadFieldsFromXml() override
    {
        ReadXmlDate(m_date1, QStringLiteral("m_date1"));
        ReadXmlDate(m_date2, QStringLiteral("m_date2"));
        ReadXmlField(m_combo1, QStringLiteral("m_combo1"));
        ReadXmlField(m_text1, QStringLiteral("m_text1"));
        ReadXmlField(m_text2, QStringLiteral("m_text2"));
        ReadXmlField(m_text3, QStringLiteral("m_text3"));
        (ReadXmlChoice(QStringLiteral("chk1")) ? yes : no).setChecked(true);
    }

    void OnInitDialog() override
    {
        CPrnFormDef::OnInitDialog();
        ClearFields();
    }

    QString m_text1, m_text2, m_text3, m_combo1;
    QDate m_date1, m_date2;
    // Printed as it stands, past the edits, which hold only what the print
    // can carry: the text a page's own code could still give the print.
    QString printedPast;

    velkor::CMarkedEdit name{velkor::CMarkedEdit::Lines::Single};
    velkor::CMarkedEdit address{velkor::CMarkedEdit::Lines::Multi};
    velkor::CMarkedEdit why{velkor::CMarkedEdit::Lines::Single};
    velkor::DatePicker born{velkor::DatePicker::NoneBox::With};
    velkor::DatePicker issued{velkor::DatePicker::NoneBox::With};
    QComboBox sex;
    QRadioButton no{QStringLiteral("нет")};
    QRadioButton yes{QStringLiteral("да")};
    QButtonGroup choice;
};

} // namespace velkor_test
