#include "date_typing_edit.h"

#include "marked_edit.h"
#include "typed_date.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QToolTip>
#include <QValidator>

namespace velkor {

namespace {

const QString kUnfinished =
    QStringLiteral("Дата не дописана: нужны день, месяц и год из четырёх цифр. Esc оставляет прежнюю дату.");

// Keeps the problem of the text it refused last, for the edit to show.
class TypedDateValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        const TypedDate typed = ReadTypedDate(input);
        switch (typed.state) {
        case TypedDate::State::Invalid:
            problem_ = typed.problem;
            return Invalid;
        case TypedDate::State::Intermediate:
            return Intermediate;
        case TypedDate::State::Acceptable:
            return Acceptable;
        }
        return Invalid;
    }

    const QString& Problem() const { return problem_; }

private:
    mutable QString problem_;
};

} // namespace

DateTypingEdit::DateTypingEdit(QWidget* parent) : QLineEdit(parent)
{
    auto* validator = new TypedDateValidator(this);
    setValidator(validator);
    setFrame(false);
    // Reached only by typing into the date field, never by Tab.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QLineEdit::inputRejected, this, [this, validator] { Refuse(validator->Problem()); });
    connect(this, &QLineEdit::textEdited, this, &DateTypingEdit::Unrefuse);
    hide();
}

void DateTypingEdit::Refuse(const QString& problem)
{
    problem_ = problem;
    QPalette look = palette();
    look.setColor(QPalette::Base, CMarkedEdit::kMarkedColor);
    setPalette(look);
    QApplication::beep();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), problem, this);
    // The status bar keeps the sentence after the tooltip is gone.
    QStatusTipEvent tip(problem);
    QCoreApplication::sendEvent(this, &tip);
}

void DateTypingEdit::Unrefuse()
{
    if (problem_.isEmpty())
        return;
    problem_.clear();
    setPalette(QPalette());
    QToolTip::hideText();
    QStatusTipEvent tip{QString()};
    QCoreApplication::sendEvent(this, &tip);
}

bool DateTypingEdit::focusNextPrevChild(bool next)
{
    // Tab does not carry an unfinished date away.
    if (isVisible() && !hasAcceptableInput()) {
        Refuse(kUnfinished);
        return true;
    }
    return QLineEdit::focusNextPrevChild(next);
}

void DateTypingEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (hasAcceptableInput())
            emit confirmed();
        else
            Refuse(kUnfinished);
        return;
    case Qt::Key_Escape:
        emit abandoned();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void DateTypingEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu or another window taking the focus for a while leaves the
    // typing as it is; the page asks for the date when it needs it.
    if (isVisible() && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit left();
}

} // namespace velkor
