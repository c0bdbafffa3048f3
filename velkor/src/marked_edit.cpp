#include "marked_edit.h"

#include "field_input_guard.h"
#include "stored_values.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <limits>
#include <utility>

namespace velkor {

CMarkedEdit::CMarkedEdit(Lines lines, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (lines == Lines::Multi) {
        multi_ = new QPlainTextEdit(this);
        // A line ends only where the operator presses Enter; Tab moves on, as
        // in every other control of the page.
        multi_->setLineWrapMode(QPlainTextEdit::NoWrap);
        multi_->setTabChangesFocus(true);
        layout->addWidget(multi_);
        FieldInputGuard::Install(*multi_);
    } else {
        single_ = FieldInputGuard::NewLineEdit(this);
        layout->addWidget(single_);
    }
    setFocusProxy(Editor());
    SetMarked(false);
}

QWidget* CMarkedEdit::Editor() const
{
    return multi_ ? static_cast<QWidget*>(multi_) : static_cast<QWidget*>(single_);
}

QString CMarkedEdit::text() const
{
    if (single_)
        return single_->text();
    // Not toPlainText(), which gives a no-break space as a blank: the field
    // holds it as the one-line field does, and so the file, the print and
    // the barcode carry it.
    QString lines = multi_->document()->toRawText();
    lines.replace(QChar::ParagraphSeparator, u'\n');
    lines.replace(QChar::LineSeparator, u'\n');
    return FromStoredLineBreaks(lines);
}

void CMarkedEdit::setText(const QString& text)
{
    AdmittedText admitted = AdmitFieldText(text, multi_ ? Lines::Multi : Lines::Single);
    lastSetCut_ = admitted.text.size() > MaxLength();
    if (lastSetCut_)
        admitted.text.truncate(MaxLength());
    if (single_)
        single_->setText(admitted.text);
    else
        multi_->setPlainText(ToStoredLineBreaks(admitted.text));
    // The edit holds the text; what the rule changed is kept beside it.
    admitted.text.clear();
    lastSet_ = std::move(admitted);
}

int CMarkedEdit::MaxLength() const
{
    return single_ ? kOneLineMaxLength : std::numeric_limits<int>::max();
}

QString CMarkedEdit::GetEditWholeText() const
{
    return text();
}

void CMarkedEdit::SetMarked(bool marked)
{
    marked_ = marked;
    QWidget* editor = Editor();
    QPalette palette = editor->palette();
    // Only the enabled look changes: a disabled edit keeps the style's
    // disabled background, as every other disabled control does.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, marked ? kMarkedColor : kPlainColor);
    editor->setPalette(palette);
    if (multi_)
        multi_->viewport()->repaint();
    editor->repaint();
}

} // namespace velkor
