#pragma once
// The base class of every page of an application form. The view creates a
// page by its factory, makes it a child of the view with Create(), names it
// (m_strPageName, "ZP21-1" ...) and from then on calls only the five
// operations below and the XML save and restore.
//
// Pages keep what the operator entered in plain members, as the print and
// the data file need it; UpdateData moves the values between the members and
// the controls along the pairs the page declares with the DDX_ calls.

#include "xml_data_file.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QComboBox;

namespace velkor {

class CMarkedEdit;
class DatePicker;
class FormPrinting;
class PrintValues;

class CPrnFormDef : public QWidget {
    Q_OBJECT
public:
    explicit CPrnFormDef(QWidget* parent = nullptr);
    ~CPrnFormDef() override;

    // The control with dialog id `id` (its object name), or nullptr.
    QWidget* GetDlgItem(int id) const;
    template <class Control>
    Control* DlgItem(int id) const
    {
        return qobject_cast<Control*>(GetDlgItem(id));
    }

    // Makes the page a child of `parent` and runs OnInitDialog once. False
    // without a parent.
    bool Create(QWidget* parent);
    // True once Create has run: the page's controls show its members.
    bool HasWindow() const { return m_created; }

    // The page's (print field name, value) pairs in its fixed order, after
    // UpdateData(true); `values` is emptied first.
    virtual void FillPrintValues(PrintValues& values) = 0;
    // Marks each checked edit whose text does not fit its printed field;
    // false when any does not.
    virtual bool CheckFields(FormPrinting& printing, int formType) = 0;
    // Empties the page's fields; shows the result when the window exists.
    virtual void ClearFields() = 0;
    // Writes each saved field through WriteXml...; reads each back.
    virtual void WriteFieldsToXml() = 0;
    virtual void ReadFieldsFromXml() = 0;

    // Stores the page's fields in the data file at `path`, creating it when
    // missing and keeping everything else in it. A file that cannot be read
    // as XML is left untouched; false then, with `error` for the operator.
    bool SaveToXml(const QString& path, QString& error);
    // Takes the page's fields from the data file; a field the file lacks
    // becomes empty. False (controls unchanged) when the file is missing or
    // cannot be read.
    bool LoadFromXml(const QString& path, QString& error);

    // What a restore could not take as the file holds it, by the question
    // the operator reads beside each control.
    struct RestoreShortfall {
        // Values longer than their edits hold: the edits show their start.
        QStringList cut;
        // Values with characters their edits do not hold (field_text.h),
        // each with what the edit left out or changed.
        QStringList changed;
        // Values their controls cannot show at all (a date that does not
        // exist, an entry the list lacks), each with the text of the file;
        // the control takes none of it.
        QStringList refused;

        bool Empty() const { return cut.isEmpty() && changed.isEmpty() && refused.isEmpty(); }
    };

    // The same for the pages of one form together: the file is read once
    // and, on save, replaced once with every page in it, so it never holds
    // one page new and another old. A restore starts from unmarked edits and
    // takes nothing over from what the pages showed before.
    static bool SavePagesToXml(const QString& path, const std::vector<CPrnFormDef*>& pages, QString& error);
    static bool LoadPagesFromXml(const QString& path, const std::vector<CPrnFormDef*>& pages, QString& error,
                                 RestoreShortfall& shortfall);
    // The two halves of LoadPagesFromXml, for a caller that looks at the
    // file before the pages take it: the file read whole (nullptr, with
    // `error` for the operator, when it is missing or cannot be read), and
    // the pages restored from it.
    static std::shared_ptr<XmlDataFile> OpenXmlDataFile(const QString& path, QString& error);
    static void RestorePages(const std::shared_ptr<XmlDataFile>& document, const std::vector<CPrnFormDef*>& pages,
                             RestoreShortfall& shortfall);

    // Takes down every overflow mark of the page's edits.
    void ClearMarks();

    // What the operator has entered on the page, as a save would write it:
    // equal texts, nothing changed. A date text typed and not taken is not
    // in it: no save holds it (UntakenDates).
    QString EnteredState();

    // The date fields marked as not entered, by question: «2. Дата рождения».
    QStringList NotEnteredDates() const;
    // The date fields showing a text typed that is no whole date, each with
    // the text and why it was not taken: «2. Дата рождения»: «32.03.1985» — ...
    QStringList UntakenDates() const;

    // What the operator reads for `control`: the text of the nearest label
    // on its line to its left, else of the nearest label above it (over it
    // or to its left), cut to a line's length; the control's accessible name
    // or dialog id when no label names it.
    QString QuestionOf(const QWidget& control) const;
    // The questions of the edits now marked, in the page's order.
    QStringList MarkedQuestions() const;

    // true: controls to members; false: members to controls.
    bool UpdateData(bool saveAndValidate = true);

    QString m_strPageName;

protected:
    // Runs when the window is created; the default shows the members.
    virtual void OnInitDialog();

    // Checks one edit's text against its printed field and marks the edit
    // when it does not fit. An empty text fits without asking; a text the
    // engine's code page cannot hold does not fit; when the printing cannot
    // tell, the edit's mark is left as it is and the text counts as fitting.
    bool CheckField(FormPrinting& printing, int formType, const std::string& fieldName, CMarkedEdit& edit);

    // Finds or appends the field element of this page, into m_pFieldNode.
    // False for a name the file cannot carry; the caller skips that field.
    bool WriteXmlField(const QString& elementName);
    // The field's text with its line breaks restored; "" when the file has
    // no such element.
    void ReadXmlField(QString& text, const QString& elementName);

    // The value forms of the data file, each a WriteXmlField plus the text.
    void WriteXmlText(const QString& elementName, const QString& text);
    void WriteXmlDate(const QString& elementName, const QDate& date);
    void WriteXmlChoice(const QString& elementName, bool yes);
    // "" switches the date off, and so does a text that is not a stored date.
    void ReadXmlDate(QDate& date, const QString& elementName);
    bool ReadXmlChoice(const QString& elementName);

    // Member-control pairs for UpdateData.
    void DDX_Text(CMarkedEdit& edit, QString& member);
    void DDX_Date(DatePicker& picker, QDate& member);
    // The list entry whose text equals the member; none for a text no entry has.
    void DDX_CBString(QComboBox& combo, QString& member);
    void DDX_Check(QAbstractButton& button, bool& member);

    // The document of the save or restore in progress, shared by the pages
    // saved or restored together, and the last field element found, kept
    // until the next save or restore.
    std::shared_ptr<XmlDataFile> m_pXmlDoc;
    pugi::xml_node m_pFieldNode;

private:
    struct Exchange {
        std::function<void()> toControl;
        std::function<void()> fromControl;
    };
    // The controls moved by UpdateData, with their members.
    template <class Control, class Member>
    struct Pair {
        Control* control;
        Member* member;
    };
    // What the restore just made of the stored values, once the controls
    // show the members.
    void AddShortfall(RestoreShortfall& shortfall) const;
    // A restored date the file gave as no date, or left out where the field
    // cannot be without one, leaves its field marked as not entered; so did
    // a date outside the field's range, and it is named with the others.
    void MarkDatesNotEntered();

    std::vector<Exchange> m_exchanges;
    std::vector<Pair<CMarkedEdit, QString>> m_textExchanges;
    std::vector<Pair<DatePicker, QDate>> m_dateExchanges;
    std::vector<Pair<QComboBox, QString>> m_listExchanges;
    // The dates of the restore in progress that their fields did not take,
    // with the stored text.
    struct RefusedDate {
        const QDate* member;
        QString stored;
    };
    std::vector<RefusedDate> m_refusedDates;
    bool m_created = false;
};

} // namespace velkor
