#include "field_input_guard.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusTipEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace velkor {

namespace {

// A tooltip goes down at the events that end some roads of input: a menu
// closing, focus coming back from it, the button release a drag ends with.
// The notice of a change waits until they are past.
constexpr int kNoticeDelayMs = 150;

// A one-line edit takes an input the rule changes as it takes any other: as
// one step its undo takes back. Its validator sees every road alike but
// cannot change an input without the edit dropping its undo history, so it
// refuses the input as given and holds back what the rule makes of it; the
// edit then takes that in, once the road it came by is through.
class GuardedLineEdit : public QLineEdit {
public:
    explicit GuardedLineEdit(QWidget* parent) : QLineEdit(parent) {}

    void HoldBack(QString admitted)
    {
        heldBack_ = std::move(admitted);
        // Roads that are no event of the edit (a program's insert) end here.
        QMetaObject::invokeMethod(
            this, [this] { TakeHeldBack(); }, Qt::QueuedConnection);
    }

protected:
    bool event(QEvent* event) override
    {
        // An event may be the edit's last (a deferred delete).
        const QPointer<GuardedLineEdit> alive(this);
        const bool handled = QLineEdit::event(event);
        if (alive)
            TakeHeldBack();
        return handled;
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Connected after the edit's own slots, so these run after them.
        for (QAction* action : menu->actions())
            connect(action, &QAction::triggered, this, [this] { TakeHeldBack(); });
        menu->popup(event->globalPos());
    }

private:
    // Where the input went is the selection or the cursor as the refused
    // input left them.
    void TakeHeldBack()
    {
        if (!heldBack_)
            return;
        const qsizetype from = hasSelectedText() ? selectionStart() : cursorPosition();
        const qsizetype to = hasSelectedText() ? selectionEnd() : from;
        const TextReplacement replacement = ReplacementOf(text(), from, to, *std::exchange(heldBack_, std::nullopt));
        if (replacement.length == 0 && replacement.text.isEmpty())
            return;
        EndUndoStep();
        if (replacement.length > 0)
            setSelection(static_cast<int>(replacement.from), static_cast<int>(replacement.length));
        else
            setCursorPosition(static_cast<int>(replacement.from));
        insert(replacement.text);
    }

    // A line edit ends an undo step where its cursor moves. The refused
    // input had ended the one before it (a drop moves the cursor to where
    // it goes), and its refusal took that back with it.
    void EndUndoStep()
    {
        if (text().isEmpty())
            return;
        const int at = cursorPosition();
        setCursorPosition(at > 0 ? at - 1 : at + 1);
        setCursorPosition(at);
    }

    std::optional<QString> heldBack_;
};

class OneLineValidator : public QValidator {
public:
    OneLineValidator(FieldInputGuard& guard, GuardedLineEdit& edit) : QValidator(&guard), guard_(guard), edit_(edit) {}

    State validate(QString& input, int&) const override
    {
        AdmittedText admitted = AdmitFieldText(input, FieldLines::Single);
        // A paste cut to what fits would be no text the operator gave.
        if (admitted.text.size() > kOneLineMaxLength) {
            guard_.Refuse({TooLongSentence(admitted.text.size())});
            return Invalid;
        }
        if (admitted.text == input)
            return Acceptable;
        if (admitted.Changed())
            guard_.Refuse(ChangesSentences(admitted));
        edit_.HoldBack(std::move(admitted.text));
        return Invalid;
    }

private:
    FieldInputGuard& guard_;
    GuardedLineEdit& edit_;
};

} // namespace

FieldInputGuard::FieldInputGuard(QWidget& edit) : QObject(&edit), edit_(edit), notice_(new QTimer(this))
{
    notice_->setSingleShot(true);
    notice_->setInterval(kNoticeDelayMs);
    connect(notice_, &QTimer::timeout, this, &FieldInputGuard::ShowNotice);
}

QLineEdit* FieldInputGuard::NewLineEdit(QWidget* parent)
{
    auto* edit = new GuardedLineEdit(parent);
    auto* guard = new FieldInputGuard(*edit);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new OneLineValidator(*guard, *edit));
    return edit;
}

FieldInputGuard* FieldInputGuard::Install(QPlainTextEdit& edit)
{
    auto* guard = new FieldInputGuard(edit);
    connect(edit.document(), &QTextDocument::contentsChange, guard, [guard, &edit](int position, int, int added) {
        if (!guard->filtering_ && added > 0)
            guard->FilterDocumentRange(edit, position, added);
    });
    return guard;
}

void FieldInputGuard::FilterDocumentRange(QPlainTextEdit& edit, int position, int length)
{
    QTextDocument* document = edit.document();
    // The document's last position is its closing block separator.
    const int end = std::min(position + length, document->characterCount() - 1);
    if (end <= position)
        return;
    // The character before, so that a mark composes with its letter.
    const int start =
        position > 0 && document->characterAt(position - 1) != QChar::ParagraphSeparator ? position - 1 : position;
    QTextCursor range(document);
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    // The document holds its line breaks as paragraph separators, which the
    // rule keeps in a multi-line field.
    const QString given = range.selectedText();
    const AdmittedText admitted = AdmitFieldText(given, FieldLines::Multi);
    if (admitted.text == given)
        return;
    filtering_ = true;
    // One undo step with the input it corrects.
    range.joinPreviousEditBlock();
    range.insertText(admitted.text);
    range.endEditBlock();
    filtering_ = false;
    if (admitted.Changed())
        Refuse(ChangesSentences(admitted));
}

void FieldInputGuard::Refuse(const QStringList& sentences)
{
    const QString message = sentences.join(u' ');
    if (edit_.isVisible()) {
        // The status bar keeps the sentences after the tooltip is gone.
        QStatusTipEvent tip(message);
        QCoreApplication::sendEvent(&edit_, &tip);
        noticeText_ = sentences.join(u'\n');
        notice_->start();
    }
    emit Refused(message);
}

void FieldInputGuard::ShowNotice()
{
    if (edit_.isVisible())
        QToolTip::showText(edit_.mapToGlobal(QPoint(0, edit_.height())), noticeText_, &edit_);
}

} // namespace velkor
