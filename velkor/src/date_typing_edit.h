#pragma once
// Where the operator's typing into a date field goes: a line edit laid over
// the date text, taking only what can still become a date (typed_date.h).
// A keystroke that cannot is refused visibly: the edit turns the marked
// colour and says why beside the field, and it stays so until the next
// keystroke it takes.
//
// The edit decides nothing about the date itself; it tells its date picker
// when the operator confirms (Enter), gives up (Esc) or leaves it.

#include <QLineEdit>

namespace velkor {

class DateTypingEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateTypingEdit(QWidget* parent);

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
    QString problem_;
};

} // namespace velkor
