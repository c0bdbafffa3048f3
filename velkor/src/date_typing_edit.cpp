#include "date_typing_edit.h"

#include "marked_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QToolTip>

namespace velkor {

namespace {

const QString kUnfinished =
    QStringLiteral("Дата не дописана: нужны день, месяц и год из четырёх цифр. Esc оставляет прежнюю дату.");

} // namespace

DateTypingEdit::DateTypingEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    // No length of its own: a pasted text cut short could read as a date the
    // whole does not; the reader refuses a text longer than any date.
    // Reached only by typing into the date field, never by Tab.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QLineEdit::textChanged, this, &DateTypingEdit::Judge);
    connect(this, &QLineEdit::inputRejected, this, [this] { Refuse(WhyNotADate()); });
    hide();
}

void DateTypingEdit::Judge()
{
    const TypedDate typed = Read();
    if (typed.state != TypedDate::State::Invalid) {
        Unrefuse();
        return;
    }
    // Told once, at the keystroke that made the text no date; the keys after
    // it change nothing of the reason.
    if (problem_ != typed.problem)
        Refuse(typed.problem);
}

QString DateTypingEdit::WhyNotADate() const
{
    const TypedDate typed = Read();
    return typed.state == TypedDate::State::Invalid ? typed.problem : kUnfinished;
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
    if (isVisible() && Read().state != TypedDate::State::Acceptable) {
        Refuse(WhyNotADate());
        return true;
    }
    return QLineEdit::focusNextPrevChild(next);
}

void DateTypingEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Read().state == TypedDate::State::Acceptable)
            emit confirmed();
        else
            Refuse(WhyNotADate());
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
