#pragma once
// The date control of the pages: a date, and for pickers that allow it a
// check box that switches the date off. A switched-off date is a null QDate,
// which prints and stores as the empty text.
//
// Dates show in the long form ("28 сентября 2008 г."); a picker too narrow
// for the widest such date drops the "г.", then shows the month as a number,
// so a date is cut only in a picker too narrow even for "28.09.2008".
//
// Every date of the field keeps to its range (DateRange), whatever road it
// comes by, and the range follows the clock: a program open past midnight
// takes the new day's today. Up, Down, PageUp, PageDown and the wheel step
// the part of the date under the cursor, and the button opens a calendar,
// all within the range. Text goes to the field only as a date typed whole
// (typed_date.h): a digit or a letter typed, a paste by the keys, by the
// context menu or by the middle button, and an input method's text each
// start it, shown as typed until it is taken: by Enter, by Tab or by
// leaving the field. A text
// that is no date of the range, or not yet a whole one, is never taken: it
// stays in sight, marked with the reason, until the operator corrects it or
// presses Esc, and meanwhile the field keeps the date it had.
//
// A field given no date it could take (a restored file with a date that does
// not exist or lies outside the range) is marked as not entered until the
// operator gives it one; its date is then null, so nothing prints or is
// saved in its place.

#include "ranged_date_edit.h"
#include "typed_date.h"

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QMenu;

namespace velkor {

class DateTypingEdit;

class DatePicker : public QWidget {
    Q_OBJECT
public:
    enum class NoneBox { Without, With };

    // What the field holds, which bounds the dates typed into it: an event
    // that has happened (a birth, the issue of a document), from 1900 to
    // today; or a date of the application itself (its filing, its check),
    // from 1900 to a year after today. Today is the day of the call
    // (today.h).
    enum class Holds { PastEvent, Filing };
    static DateRange RangeFor(Holds holds);

    explicit DatePicker(NoneBox noneBox = NoneBox::With, QWidget* parent = nullptr,
                        Holds holds = Holds::PastEvent);

    // Null when switched off or not entered. A date being typed is not the
    // picker's yet: TakeTypedDate takes it.
    QDate date() const;

    // Ends any typing and takes down the not-entered mark. A null date
    // switches the picker off; the date it then shows greyed is today's,
    // which a picker without the check box takes, since it cannot be without
    // a date. A date outside the range is not taken: the picker is switched
    // off as for a null date and marked as not entered, with the reason.
    void setDate(const QDate& date);
    // The field's range now.
    DateRange Range() const { return RangeFor(holds_); }

    // Takes the date being typed when it is a whole one, and ends a typing
    // of nothing; any other text stays as it is. Quiet: for the page that
    // reads the picker.
    void TakeTypedDate();
    // The same when the operator leaves the field; a text left that is no
    // date is refused again with word that the field kept its date.
    void FinishTyping();
    bool IsTyping() const { return typing_; }
    // The text typed and not taken; empty when none.
    QString PendingText() const;
    // Why the pending text is not taken.
    QString PendingProblem() const;

    // Marks the field as not entered, with `reason` for the operator; the
    // operator's next date, or setDate with a date, takes the mark down.
    void MarkNotEntered(const QString& reason);
    bool IsNotEntered() const { return !notEntered_.isEmpty(); }
    const QString& NotEnteredReason() const { return notEntered_; }

    bool CanSwitchOff() const { return noneBox_ != nullptr; }
    QDateEdit* DateEdit() const { return edit_; }
    QCheckBox* SwitchBox() const { return noneBox_; }
    DateTypingEdit* TypingEdit() const { return typingEdit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitDisplayFormat();
    // Text the operator puts into the field by a road other than its keys:
    // read as if typed, in place of the date.
    void TypeIn(const QString& text);
    // Sends the paste of the date edit's context menu where TypeIn sends a
    // paste by the keys.
    void TakeOverPaste(QMenu& menu, QLineEdit& line);
    void StartTyping();
    void EndTyping();
    void Unmark();
    // Over the date's text, leaving the calendar button free.
    void PlaceTypingEdit();

    QCheckBox* noneBox_ = nullptr;
    RangedDateEdit* edit_ = nullptr;
    DateTypingEdit* typingEdit_ = nullptr;
    Holds holds_;
    bool typing_ = false;
    QString notEntered_;
};

} // namespace velkor
