#include "date_picker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLocale>

namespace velkor {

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
    edit_->setDisplayFormat(QStringLiteral("d MMMM yyyy 'г.'"));
    edit_->setCalendarPopup(true);
    // Wide enough that no stored date is silently moved into range.
    edit_->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    layout->addWidget(edit_, 1);
    if (noneBox_)
        connect(noneBox_, &QCheckBox::toggled, edit_, &QWidget::setEnabled);
    setFocusProxy(edit_);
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
