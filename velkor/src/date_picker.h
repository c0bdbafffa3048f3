#pragma once
// The date control of the pages: a date, and for pickers that allow it a
// check box that switches the date off. A switched-off date is a null QDate,
// which prints and stores as the empty text.
//
// Dates show in the long form ("28 сентября 2008 г."); a picker too narrow
// for the widest such date drops the "г.", then shows the month as a number,
// so a date is cut only in a picker too narrow even for "28.09.2008".

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace velkor {

class DatePicker : public QWidget {
    Q_OBJECT
public:
    enum class NoneBox { Without, With };

    explicit DatePicker(NoneBox noneBox = NoneBox::With, QWidget* parent = nullptr);

    // Null when switched off.
    QDate date() const;

    // A null date switches the picker off; a picker without the check box
    // then keeps the date it shows, since it cannot be without one.
    void setDate(const QDate& date);

    bool CanSwitchOff() const { return noneBox_ != nullptr; }
    QDateEdit* DateEdit() const { return edit_; }
    QCheckBox* SwitchBox() const { return noneBox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitDisplayFormat();

    QCheckBox* noneBox_ = nullptr;
    QDateEdit* edit_ = nullptr;
};

} // namespace velkor
