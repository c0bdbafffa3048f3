#include "date_picker.h"

#include "date_typing_edit.h"
#include "marked_edit.h"
#include "today.h"
#include "typed_date.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <array>

namespace velkor {

namespace {

// The display forms, longest first.
constexpr std::array<const char*, 3> kDisplayFormats = {"d MMMM yyyy 'г.'", "d MMMM yyyy", "dd.MM.yyyy"};

// QLineEdit keeps this much room beside its text on either side.
constexpr int kLineEditMargin = 2;

// No applicant or document of these forms is older.
const QDate kFirstPlausible(1900, 1, 1);

} // namespace

DateRange DatePicker::RangeFor(Holds holds)
{
    const QDate today = Today();
    return {kFirstPlausible, holds == Holds::PastEvent ? today : today.addYears(1)};
}

DatePicker::DatePicker(NoneBox noneBox, QWidget* parent, Holds holds) : QWidget(parent), holds_(holds)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (noneBox == NoneBox::With) {
        noneBox_ = new QCheckBox(this);
        noneBox_->setChecked(true);
        layout->addWidget(noneBox_);
    }
    // The calendar, the step keys and the wheel keep to the range; setDate
    // keeps the date edit from moving a date from outside to its nearest end.
    edit_ = new RangedDateEdit([this] { return Range(); }, this);
    edit_->setDate(Today());
    edit_->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    edit_->setDisplayFormat(QString::fromUtf8(kDisplayFormats[0]));
    edit_->setCalendarPopup(true);
    // The page gives the picker its width; the date edit takes what is left
    // beside the check box rather than stand out of the picker.
    edit_->setMinimumWidth(1);
    layout->addWidget(edit_, 1);
    if (noneBox_) {
        connect(noneBox_, &QCheckBox::toggled, edit_, &QWidget::setEnabled);
        connect(noneBox_, &QCheckBox::toggled, this, &DatePicker::Unmark);
    }
    setFocusProxy(edit_);
    // The text's room is known once the picker has laid out its own line edit.
    if (auto* line = edit_->findChild<QLineEdit*>())
        line->installEventFilter(this);
    edit_->installEventFilter(this);

    // Made after the date edit, so Tab goes from it to the page's next control.
    typingEdit_ = new DateTypingEdit(this);
    typingEdit_->SetRange([this] { return Range(); });
    connect(typingEdit_, &DateTypingEdit::confirmed, this, &DatePicker::FinishTyping);
    connect(typingEdit_, &DateTypingEdit::left, this, &DatePicker::FinishTyping);
    connect(typingEdit_, &DateTypingEdit::abandoned, this, &DatePicker::EndTyping);
    // A date chosen in the calendar or by the arrows ends the typing, and
    // is a date entered.
    connect(edit_, &QDateEdit::dateChanged, this, [this] {
        if (typing_)
            EndTyping();
        Unmark();
    });
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        FitDisplayFormat();
        PlaceTypingEdit();
    }
    // Back in a field whose typing was left unfinished, the keys go on with
    // that typing, where the operator sees them.
    if (watched == edit_ && event->type() == QEvent::FocusIn && typing_)
        typingEdit_->setFocus(Qt::OtherFocusReason);
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            TypeIn(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!command && key->text().size() == 1 && key->text().at(0).isLetterOrNumber()) {
            TypeIn(key->text());
            return true;
        }
    }
    if (watched == edit_ && event->type() == QEvent::InputMethod) {
        // The date edit takes the event without its text, which ends what
        // the input method showed in it.
        auto* input = static_cast<QInputMethodEvent*>(event);
        const QString committed = input->commitString();
        input->setCommitString(QString());
        TypeIn(committed);
    }
    // The date edit's own line edit pastes the selection on a middle click
    // and makes the context menu; it takes no drops.
    if (auto* line = qobject_cast<QLineEdit*>(watched); line && line->parent() == edit_) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
            if (QGuiApplication::clipboard()->supportsSelection())
                TypeIn(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        // Polished as it is about to show, with all its entries.
        if (event->type() == QEvent::ChildPolished)
            if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()))
                TakeOverPaste(*menu, *line);
    }
    return QWidget::eventFilter(watched, event);
}

void DatePicker::TypeIn(const QString& text)
{
    if (text.isEmpty())
        return;
    if (!typing_)
        StartTyping();
    typingEdit_->setFocus(Qt::OtherFocusReason);
    // A line copied with its line break, or with blanks around it, is the
    // date it shows.
    typingEdit_->insert(text.trimmed());
}

void DatePicker::TakeOverPaste(QMenu& menu, QLineEdit& line)
{
    // The line edit's entry names the keys that paste, in any language.
    const QString keys = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu.actions()) {
        if (!action->text().endsWith(keys))
            continue;
        // However the line edit made the connection, nothing of the entry
        // reaches it now.
        disconnect(action, nullptr, &line, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { TypeIn(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
    }
}

void DatePicker::PlaceTypingEdit()
{
    if (const QLineEdit* line = edit_->findChild<QLineEdit*>())
        typingEdit_->setGeometry(QRect(line->mapTo(this, QPoint(0, 0)), line->size()));
}

void DatePicker::StartTyping()
{
    typing_ = true;
    typingEdit_->clear();
    typingEdit_->Unrefuse();
    if (const QLineEdit* line = edit_->findChild<QLineEdit*>())
        typingEdit_->setFont(line->font());
    PlaceTypingEdit();
    typingEdit_->show();
    typingEdit_->raise();
}

void DatePicker::EndTyping()
{
    if (!typing_)
        return;
    typing_ = false;
    // Before hiding, or hiding would pass the focus on to the next control.
    if (typingEdit_->hasFocus())
        edit_->setFocus(Qt::OtherFocusReason);
    typingEdit_->hide();
    typingEdit_->Unrefuse();
}

void DatePicker::TakeTypedDate()
{
    if (!typing_)
        return;
    const TypedDate typed = typingEdit_->Read();
    if (typed.state == TypedDate::State::Acceptable)
        setDate(typed.date);
    else if (typingEdit_->text().trimmed().isEmpty())
        EndTyping();
}

void DatePicker::FinishTyping()
{
    TakeTypedDate();
    if (typing_)
        typingEdit_->Refuse(QStringLiteral("«%1» — не дата: %2 В поле осталась прежняя дата; исправьте набранное "
                                           "или нажмите Esc.")
                                .arg(PendingText(), PendingProblem()));
}

QString DatePicker::PendingText() const
{
    return typing_ ? typingEdit_->text() : QString();
}

QString DatePicker::PendingProblem() const
{
    if (!typing_)
        return {};
    const TypedDate typed = typingEdit_->Read();
    return typed.state == TypedDate::State::Invalid ? typed.problem
                                                    : QStringLiteral("дата не дописана.");
}

void DatePicker::MarkNotEntered(const QString& reason)
{
    notEntered_ = reason;
    QPalette look = edit_->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        look.setColor(group, QPalette::Base, CMarkedEdit::kMarkedColor);
    edit_->setPalette(look);
    edit_->setToolTip(reason);
}

void DatePicker::Unmark()
{
    if (notEntered_.isEmpty())
        return;
    notEntered_.clear();
    edit_->setPalette(QPalette());
    edit_->setToolTip(QString());
}

void DatePicker::FitDisplayFormat()
{
    const QLineEdit* line = edit_->findChild<QLineEdit*>();
    if (!line)
        return;
    const QMargins margins = line->textMargins();
    const int room = line->contentsRect().width() - margins.left() - margins.right() - 2 * kLineEditMargin;
    const QFontMetrics metrics = line->fontMetrics();
    // The widest date of a form: a two-digit day in the month whose name is widest.
    const auto widest = [&](const QString& format) {
        int width = 0;
        for (int month = 1; month <= 12; ++month)
            width = std::max(width, metrics.horizontalAdvance(edit_->locale().toString(QDate(2000, month, 28), format)));
        return width;
    };
    for (const char* format : kDisplayFormats) {
        if (widest(QString::fromUtf8(format)) <= room || format == kDisplayFormats.back()) {
            if (edit_->displayFormat() != QString::fromUtf8(format)) {
                // A new form starts the cursor at the day; one being edited keeps its part.
                const QDateTimeEdit::Section section = edit_->currentSection();
                edit_->setDisplayFormat(QString::fromUtf8(format));
                if (edit_->displayedSections() & section)
                    edit_->setCurrentSection(section);
            }
            return;
        }
    }
}

QDate DatePicker::date() const
{
    if ((noneBox_ && !noneBox_->isChecked()) || IsNotEntered())
        return {};
    return edit_->date();
}

void DatePicker::setDate(const QDate& date)
{
    EndTyping();
    Unmark();
    const QString refusal = date.isValid() ? Range().Refusal(date) : QString();
    // Today may lie past the bounds the date edit was given yesterday.
    edit_->FollowRange();
    if (!date.isValid() || !refusal.isEmpty()) {
        // Greyed or not, the field shows no date that went before.
        edit_->setDate(Today());
        if (noneBox_)
            noneBox_->setChecked(false);
        if (!refusal.isEmpty())
            MarkNotEntered(QStringLiteral("Дата не введена: в этом поле не может быть даты %1. %2")
                               .arg(date.toString(QStringLiteral("dd.MM.yyyy")), refusal));
        return;
    }
    edit_->setDate(date);
    if (noneBox_)
        noneBox_->setChecked(true);
}

} // namespace velkor
