#pragma once
// Where the operator's typing into a date field goes: a line edit laid over
// the date text, showing what is typed as it is typed (typed_date.h).
//
// A keystroke after which the text cannot become a date is kept in sight and
// refused there: the edit turns the marked colour and says why beside the
// field. It stays refused whatever is typed after it, until the operator
// corrects the text or gives it up with Esc; it is never read as some other
// date.
//
// The edit decides nothing about the date itself; it tells its date picker
// when the operator confirms (Enter), gives up (Esc) or leaves it.

#include "typed_date.h"

#include <QLineEdit>

#include <functional>
#include <utility>

namespace velkor {

class DateTypingEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateTypingEdit(QWidget* parent);

    // The dates the field takes, asked for at each reading: the range can
    // end today, and the day may change while a date is being typed.
    void SetRange(std::function<DateRange()> range) { range_ = std::move(range); }
    DateRange Range() const { return range_ ? range_() : DateRange{}; }

    // What the text reads as now.
    TypedDate Read() const { return ReadTypedDate(text(), Range()); }

    // Shows `problem` beside the field in the marked colour; beeps.
    void Refuse(const QString& problem);
    // Back to the plain look, the last problem taken down.
    void Unrefuse();
    // The problem shown now; empty when none.
    const QString& Problem() const { return problem_; }

signals:
    void confirmed();
    void abandoned();
    // Focus went elsewhere in the window: a click, Tab, a page switch.
    void left();

protected:
    // Enter confirms a whole date and Tab carries it on; with an unfinished
    // one both are refused, so the date is finished or Esc pressed.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Refuses a text that cannot become a date, and takes the refusal down
    // once it is corrected.
    void Judge();
    // Why the text is not a whole date yet.
    QString WhyNotADate() const;

    std::function<DateRange()> range_;
    QString problem_;
};

} // namespace velkor
