#pragma once
// The reverse page of form ZP12 (dialog 129): item 15, eight rows of the
// employment record; the verification date and entry; item 16, the foreign
// passport held; the date of the application. Its three dates can be
// switched off, and a switched-off date prints as empty texts.
//
// Members are named after the print field they fill (m_text53 is Field53,
// m_date41 gives Field41 to Field43), and the data file keeps them under
// those names.

#include "pages/zp12_page.h"

#include <array>
#include <string>
#include <vector>

namespace velkor {

class CPrnForm2 : public Zp12Page {
    Q_OBJECT
public:
    static constexpr int kDialogId = 129;

    CPrnForm2();

    void FillPrintValues(PrintValues& values) override;
    // Checks every text edit against the field it prints into.
    bool CheckFields(FormPrinting& printing, int formType) override;
    void ClearFields() override;

private:
    // One row of the employment record: month and year of entry and of
    // leaving, position and place of work, address.
    struct Job {
        QString entry;
        QString leaving;
        QString position;
        QString address;
        CMarkedEdit* positionEdit = nullptr;
        CMarkedEdit* addressEdit = nullptr;
    };

    void CreateEmploymentRecord();
    void CreateClosingEntries();
    // Creates a text edit that CheckFields checks against `field`.
    CMarkedEdit& AddCheckedEdit(int id, DluRect at, QString& member, int field,
                                CMarkedEdit::Lines lines = CMarkedEdit::Lines::Single);

    struct CheckedEdit {
        std::string field;
        CMarkedEdit* edit;
    };
    std::vector<CheckedEdit> m_checked;

    std::array<Job, 8> m_jobs;
    QDate m_date41;
    QString m_text53, m_text54;
    QString m_text44, m_text45;
    QDate m_date47;
    QString m_text46;
    QDate m_date50;
};

} // namespace velkor
