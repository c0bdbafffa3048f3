#include "field_input_guard.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QTextDocument>
#include <QTextCursor>
#include <QToolTip>
#include <QValidator>

#include <limits>

namespace velkor {

namespace {

// The one-line edit filters through its validator, which sees typing,
// pasting, dropping and the input method alike and keeps the cursor right.
class OneLineValidator : public QValidator {
public:
    OneLineValidator(FieldInputGuard& guard, QObject* parent) : QValidator(parent), guard_(guard) {}

    State validate(QString& input, int& pos) const override
    {
        int cursor = pos;
        const AdmittedText admitted = AdmitFieldText(input, FieldLines::Single, &cursor);
        // Invalid makes the edit undo the whole input, a paste cut to what
        // fits being no text the operator gave.
        if (admitted.text.size() > kOneLineMaxLength) {
            guard_.Refuse(TooLongSentence(admitted.text.size()));
            return Invalid;
        }
        if (admitted.Changed()) {
            input = admitted.text;
            pos = cursor;
            guard_.Refuse(ChangesSentence(admitted));
        }
        return Acceptable;
    }

private:
    FieldInputGuard& guard_;
};

} // namespace

FieldInputGuard::FieldInputGuard(QWidget& edit) : QObject(&edit), edit_(edit) {}

FieldInputGuard* FieldInputGuard::Install(QLineEdit& edit)
{
    auto* guard = new FieldInputGuard(edit);
    edit.setMaxLength(std::numeric_limits<int>::max());
    edit.setValidator(new OneLineValidator(*guard, guard));
    return guard;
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
    QTextCursor range(document);
    range.setPosition(position);
    range.setPosition(end, QTextCursor::KeepAnchor);
    // The document holds its line breaks as paragraph separators, which the
    // rule keeps in a multi-line field.
    const AdmittedText admitted = AdmitFieldText(range.selectedText(), FieldLines::Multi);
    if (!admitted.Changed())
        return;
    filtering_ = true;
    // One undo step with the input it corrects.
    range.joinPreviousEditBlock();
    range.insertText(admitted.text);
    range.endEditBlock();
    filtering_ = false;
    Refuse(ChangesSentence(admitted));
}

void FieldInputGuard::Refuse(const QString& message)
{
    if (edit_.isVisible()) {
        QToolTip::showText(edit_.mapToGlobal(QPoint(0, edit_.height())), message, &edit_);
        // The status bar keeps the sentence after the tooltip is gone.
        QStatusTipEvent tip(message);
        QCoreApplication::sendEvent(&edit_, &tip);
    }
    emit Refused(message);
}

} // namespace velkor
