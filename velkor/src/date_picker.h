#pragma once
// The date control of the pages: a date, and for pickers that allow it a
// check box that switches the date off. A switched-off date is a null QDate,
// which prints and stores as the empty text.
//
// Dates show in the long form ("28 сентября 2008 г."); a picker too narrow
// for the widest such date drops the "г.", then shows the month as a number,
// so a date is cut only in a picker too narrow even for "28.09.2008".
//
// The arrows step the part of the date under the cursor and the button opens
// a calendar. A digit or a letter typed into the field starts a date typed
// whole (typed_date.h), shown as typed until it is taken: by Enter, by Tab or
// by leaving the field. What cannot become a date is refused as it is typed;
// an unfinished date is not taken, and the field keeps the date it had.

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QKeyEvent;

namespace velkor {

class DateTypingEdit;

class DatePicker : public QWidget {
    Q_OBJECT
public:
    enum class NoneBox { Without, With };

    explicit DatePicker(NoneBox noneBox = NoneBox::With, QWidget* parent = nullptr);

    // Null when switched off. A date being typed is not the picker's yet:
    // FinishTyping takes it.
    QDate date() const;

    // Ends any typing. A null date switches the picker off; the date it then
    // shows greyed is today's, which a picker without the check box takes,
    // since it cannot be without a date.
    void setDate(const QDate& date);

    // Takes the date being typed when it is a whole one; otherwise ends the
    // typing, keeps the date the picker had and tells the operator so.
    void FinishTyping();
    bool IsTyping() const { return typing_; }

    bool CanSwitchOff() const { return noneBox_ != nullptr; }
    QDateEdit* DateEdit() const { return edit_; }
    QCheckBox* SwitchBox() const { return noneBox_; }
    DateTypingEdit* TypingEdit() const { return typingEdit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitDisplayFormat();
    void StartTyping();
    void EndTyping();
    // Over the date's text, leaving the calendar button free.
    void PlaceTypingEdit();

    QCheckBox* noneBox_ = nullptr;
    QDateEdit* edit_ = nullptr;
    DateTypingEdit* typingEdit_ = nullptr;
    bool typing_ = false;
};

} // namespace velkor
