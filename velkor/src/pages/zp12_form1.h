#pragma once
// The front page of form ZP12 (dialog 130): personal data, the passport
// held, the purpose, questions 10 to 13 answered "нет" or "да" with an
// explanation, and question 14 with up to four children, whose rows are
// usable while one of its two check boxes, which exclude each other, is set.
//
// Members are named after the print field they fill (m_text6 is Field6), and
// the data file keeps them under those names.

#include "pages/zp12_page.h"

#include <array>

class QCheckBox;

namespace velkor {

class CPrnForm1 : public Zp12Page {
    Q_OBJECT
public:
    static constexpr int kDialogId = 130;

    CPrnForm1();

    void FillPrintValues(PrintValues& values) override;
    bool CheckFields(FormPrinting& printing, int formType) override;
    void ClearFields() override;

    // Switches the name, birth date and birth place of the four child rows.
    void EnableChildrenRows(bool enable);

protected:
    void OnInitDialog() override;

private:
    struct Question {
        YesNoPair pair;
        QString* explanation;
    };
    struct Child {
        QString name;
        QDate born;
        QString place;
        CMarkedEdit* nameEdit = nullptr;
        DatePicker* bornDate = nullptr;
        CMarkedEdit* placeEdit = nullptr;
    };

    void CreatePersonalData();
    void CreateQuestions();
    void CreateChildren();
    // A click on one check box of question 14 clears the other.
    void OnChildrenCheck(QCheckBox& clicked, QCheckBox& other);
    bool ChildrenWanted() const { return m_mark1 || m_mark2; }

    QString m_text1, m_text2, m_text3;
    QDate m_date4;
    QString m_combo5;
    QString m_text6, m_text7, m_text8, m_text9, m_text10, m_text11, m_text12;
    QDate m_date13;
    QString m_text16, m_combo17, m_text18, m_combo19, m_text20;
    // The explanations of questions 10 to 13, by their first print cell.
    QString m_text21, m_text23, m_text25, m_text27, m_text29;
    bool m_mark1 = false;
    bool m_mark2 = false;
    std::array<Child, 4> m_children;

    std::array<Question, 5> m_questions{};
    QCheckBox* m_checkChildrenInfo = nullptr;
    QCheckBox* m_checkChildrenPassports = nullptr;
};

} // namespace velkor
