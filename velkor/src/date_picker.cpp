#include "date_picker.h"

#include "date_typing_edit.h"
#include "marked_edit.h"
#include "typed_date.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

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
    const QDate today = QDate::currentDate();
    return {kFirstPlausible, holds == Holds::PastEvent ? today : today.addYears(1)};
}

DatePicker::DatePicker(NoneBox noneBox, QWidget* parent, Holds holds) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (noneBox == NoneBox::With) {
        noneBox_ = new QCheckBox(this);
        noneBox_->setChecked(true);
        layout->addWidget(noneBox_);
    }
    edit_ = new QDateEdit(QDate::currentDate(), this);
    edit_->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    edit_->setDisplayFormat(QString::fromUtf8(kDisplayFormats[0]));
    edit_->setCalendarPopup(true);
    // Wide enough that no stored date is silently moved into range.
    edit_->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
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
    typingEdit_->SetRange(RangeFor(holds));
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
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!command && key->text().size() == 1 && key->text().at(0).isLetterOrNumber()) {
            if (!typing_)
                StartTyping();
            typingEdit_->setFocus(Qt::OtherFocusReason);
            QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(typingEdit_, &typed);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
    if (!date.isValid()) {
        // Greyed or not, the field shows no date that went before.
        edit_->setDate(QDate::currentDate());
        if (noneBox_)
            noneBox_->setChecked(false);
        return;
    }
    edit_->setDate(date);
    if (noneBox_)
        noneBox_->setChecked(true);
}

} // namespace velkor
