#pragma once
// What the two pages of form ZP12 share: a fixed 405 x 480 dialog-unit page
// in the dialog font, controls placed in dialog units and named by their
// control id, each bound to its member for UpdateData, and the data file.
//
// Every control that holds the operator's data is saved under its member's
// name, in the order the page creates its controls (the tab order). A data
// file without any element of this page (a file written before these pages
// saved anything, or one of another form) changes nothing on restore, so
// restoring such a file never wipes what the operator has typed.

#include "dialog_units.h"
#include "marked_edit.h"
#include "date_picker.h"
#include "prn_form_def.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace velkor {

// A rectangle in dialog units: left, top, width, height.
struct DluRect {
    int x;
    int y;
    int w;
    int h;
};

class Zp12Page : public CPrnFormDef {
    Q_OBJECT
public:
    static constexpr int kWidthDlu = 405;
    static constexpr int kHeightDlu = 480;


    void WriteFieldsToXml() override;
    void ReadFieldsFromXml() override;

protected:
    Zp12Page();

    // Each creates one control of the page, names it by `id` and places it.
    // Controls with data are bound to `member` and saved under `key`.
    QLabel& AddLabel(const QString& caption, DluRect at, Qt::Alignment align = Qt::AlignLeft);
    CMarkedEdit& AddEdit(int id, DluRect at, QString& member, const QString& key,
                         CMarkedEdit::Lines lines = CMarkedEdit::Lines::Single);
    DatePicker& AddDate(int id, DluRect at, QDate& member, const QString& key, DatePicker::NoneBox noneBox,
                        DatePicker::Holds holds = DatePicker::Holds::PastEvent);
    QComboBox& AddList(int id, DluRect at, const QStringList& items, QString& member, const QString& key);
    QCheckBox& AddCheck(int id, DluRect at, const QString& caption, bool& member, const QString& key);

    // A "нет"/"да" pair, exclusive on its own, saved under `key` as a yes/no
    // choice.
    struct YesNoPair {
        QRadioButton* no;
        QRadioButton* yes;
        bool Yes() const;
        void AnswerNo() const;
    };
    YesNoPair AddYesNo(int noId, DluRect noAt, int yesId, DluRect yesAt, const QString& key);
    // Keeps `edit` enabled exactly while the pair is answered "да".
    void OpenOnYes(const YesNoPair& pair, CMarkedEdit& edit);

private:
    struct SavedField {
        QString key;
        std::function<void()> write;
        std::function<void()> read;
    };
    void Place(QWidget& control, int id, DluRect at);
    bool FileHasThisPage() const;

    const DialogUnits units_;
    std::vector<SavedField> saved_;
};

} // namespace velkor
