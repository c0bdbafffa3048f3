#include "date_picker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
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

} // namespace

DatePicker::DatePicker(NoneBox noneBox, QWidget* parent) : QWidget(parent)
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
    if (noneBox_)
        connect(noneBox_, &QCheckBox::toggled, edit_, &QWidget::setEnabled);
    setFocusProxy(edit_);
    // The text's room is known once the picker has laid out its own line edit.
    if (auto* line = edit_->findChild<QLineEdit*>())
        line->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        FitDisplayFormat();
    return QWidget::eventFilter(watched, event);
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
    if (noneBox_ && !noneBox_->isChecked())
        return {};
    return edit_->date();
}

void DatePicker::setDate(const QDate& date)
{
    if (!date.isValid()) {
        if (noneBox_)
            noneBox_->setChecked(false);
        return;
    }
    edit_->setDate(date);
    if (noneBox_)
        noneBox_->setChecked(true);
}

} // namespace velkor
