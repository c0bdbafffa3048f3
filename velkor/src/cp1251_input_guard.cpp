#include "cp1251_input_guard.h"

#include <common/cp1251.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <QValidator>

namespace velkor {

namespace {

// Line breaks as the text editor's document holds them; the edit turns them
// into CR LF, which Windows-1251 has.
bool isDocumentBreak(char32_t c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The one-line edit filters through its validator, which sees typing, pasting
// and dropping alike and keeps the cursor and the undo history right.
class Cp1251Validator : public QValidator {
public:
    Cp1251Validator(Cp1251InputGuard& guard, QObject* parent) : QValidator(parent), guard_(guard) {}

    State validate(QString& input, int& pos) const override
    {
        if (!guard_.Paused())
            guard_.Filter(input, pos);
        return Acceptable;
    }

private:
    Cp1251InputGuard& guard_;
};

} // namespace

Cp1251InputGuard::Cp1251InputGuard(QWidget& edit) : QObject(&edit), edit_(edit) {}

Cp1251InputGuard* Cp1251InputGuard::Install(QLineEdit& edit)
{
    auto* guard = new Cp1251InputGuard(edit);
    edit.setValidator(new Cp1251Validator(*guard, guard));
    return guard;
}

Cp1251InputGuard* Cp1251InputGuard::Install(QPlainTextEdit& edit)
{
    auto* guard = new Cp1251InputGuard(edit);
    connect(edit.document(), &QTextDocument::contentsChange, guard, [guard, &edit](int position, int, int added) {
        if (!guard->Paused() && !guard->filtering_ && added > 0)
            guard->FilterDocumentRange(edit, position, added);
    });
    return guard;
}

bool Cp1251InputGuard::Encodable(char32_t character)
{
    if (character < 0x80)
        return true;
    const QByteArray utf8 = QString::fromUcs4(&character, 1).toUtf8();
    return common::utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).ok();
}

QString Cp1251InputGuard::RefusalMessage(char32_t character)
{
    return QStringLiteral("Символ «%1» не принят: его нет в кодовой странице Windows-1251, "
                          "и на бланке он не напечатается.")
        .arg(QString::fromUcs4(&character, 1));
}

bool Cp1251InputGuard::Filter(QString& text, int& cursor)
{
    QString kept;
    kept.reserve(text.size());
    char32_t first = 0;
    int removedBeforeCursor = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const char32_t c = units == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (Encodable(c) || isDocumentBreak(c)) {
            kept.append(text.mid(i, units));
        } else {
            if (first == 0)
                first = c;
            if (i < cursor)
                removedBeforeCursor += static_cast<int>(units);
        }
        i += units;
    }
    if (first == 0)
        return false;
    text = kept;
    cursor -= removedBeforeCursor;
    Refuse(first);
    return true;
}

void Cp1251InputGuard::FilterDocumentRange(QPlainTextEdit& edit, int position, int length)
{
    QTextDocument* document = edit.document();
    // The document's last position is its closing block separator.
    const int end = std::min(position + length, document->characterCount() - 1);
    if (end <= position)
        return;
    QTextCursor range(document);
    range.setPosition(position);
    range.setPosition(end, QTextCursor::KeepAnchor);
    QString text = range.selectedText();
    int cursor = 0;
    if (!Filter(text, cursor))
        return;
    filtering_ = true;
    // One undo step with the input it corrects.
    range.joinPreviousEditBlock();
    range.insertText(text);
    range.endEditBlock();
    filtering_ = false;
}

void Cp1251InputGuard::Refuse(char32_t character)
{
    const QString message = RefusalMessage(character);
    if (edit_.isVisible())
        QToolTip::showText(edit_.mapToGlobal(QPoint(0, edit_.height())), message, &edit_);
    emit Refused(message);
}

Cp1251InputGuard::Pause::Pause(Cp1251InputGuard* guard) : guard_(guard)
{
    if (guard_)
        ++guard_->paused_;
}

Cp1251InputGuard::Pause::~Pause()
{
    if (guard_)
        --guard_->paused_;
}

} // namespace velkor
