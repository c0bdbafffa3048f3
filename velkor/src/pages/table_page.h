#pragma once
// A page built from tables: its controls at their places in dialog units,
// its yes/no pairs, its print values in order and its data-file keys in
// order. The pages of forms ZP21 and ZP23 and of ZP_DET_06 and ZP_DET_24
// differ only in these tables, so one engine builds and runs all four.
//
// The members of a page (m_text1, m_date1, m_combo1 ...) live here by name;
// the name is also the field's element in the data file. A yes/no pair
// (chk1 ...) has no member: its answer is the state of its two buttons.

#include "dialog_units.h"
#include "prn_form_def.h"

#include <QDate>
#include <QString>

#include <map>
#include <span>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QRadioButton;

namespace velkor {

class CMarkedEdit;
class DatePicker;

namespace page_table {

enum class Kind {
    Edit,          // one line, scrolling sideways
    MultiLineEdit, // lines end where the operator presses Enter
    Date,          // a date the operator may switch off: of a birth, of a document's issue
    FilingDate,    // the same, of the application itself: its check, its filing
    DropDownList,  // a fixed list whose first entry is empty
    RadioNo,       // the "нет" of a yes/no pair; starts the pair's group
    RadioYes,      // the "да" of a yes/no pair
};

// One control, in tab order. `member` names the member the control shows,
// or the yes/no pair for a radio button. Positions are in dialog units; for
// a drop-down list the height is that of the open list.
struct Control {
    int id;
    Kind kind;
    int x, y, w, h;
    const char* member;
};

struct Label {
    const char* text; // UTF-8
    int x, y, w, h;
    bool centred = false;
};

// The entries of a drop-down list after its empty first entry (UTF-8).
struct List {
    int id;
    std::span<const char* const> entries;
};

// A yes/no pair: "да" enables the edit of its explanation.
struct Choice {
    const char* pair;
    const char* explanation; // member of the edit
};

enum class Print {
    Text,          // the member's text
    WholeText,     // the whole text of the member's multi-line edit
    WholeDate,     // "%d.%m.%Y"
    DateParts,     // day, genitive month, "%Y": three fields
    DatePartsYY,   // day, genitive month, "%y": three fields
    Answer,        // "ДА " + explanation or "НЕТ ", cut at `cellWidth`: two fields
};

struct PrintItem {
    Print print;
    const char* member; // the pair for Answer
    const char* fields[3];
    int cellWidth = 0;
};

struct Page {
    int dialogId;
    int width, height; // dialog units
    std::span<const Control> controls;
    std::span<const Label> labels;
    std::span<const List> lists;
    std::span<const Choice> choices;
    std::span<const PrintItem> prints;
    std::span<const char* const> xmlKeys;
    // Whether OnInitDialog clears once more after showing the members.
    bool clearOnInit;
};

} // namespace page_table

class TablePage : public CPrnFormDef {
    Q_OBJECT
public:
    explicit TablePage(const page_table::Page& table);
    ~TablePage() override;

    void FillPrintValues(PrintValues& values) override;
    // Checks every field printed straight from one edit.
    bool CheckFields(FormPrinting& printing, int formType) override;
    // Dates to today, texts and lists empty, every pair "нет".
    void ClearFields() override;
    void WriteFieldsToXml() override;
    void ReadFieldsFromXml() override;

    int DialogId() const { return table_.dialogId; }

    // Whether the pair's "да" is chosen.
    bool Answer(const QString& pair) const;
    // Chooses "да" or "нет", as a click on the button would.
    void SetAnswer(const QString& pair, bool yes);

protected:
    void OnInitDialog() override;

private:
    struct Pair {
        QRadioButton* no = nullptr;
        QRadioButton* yes = nullptr;
        QButtonGroup* group = nullptr;
    };

    void CreateControl(const page_table::Control& control);
    void CreateLabel(const page_table::Label& label);
    void AddPrintItem(PrintValues& values, const page_table::PrintItem& item);
    CMarkedEdit& Edit(const char* member) const;
    const Pair& PairOf(const QString& pair) const;

    const page_table::Page& table_;
    const DialogUnits units_;
    // Node-based maps: the data exchange keeps references to the members.
    std::map<QString, QString> texts_;
    std::map<QString, QDate> dates_;
    std::map<QString, CMarkedEdit*> edits_;
    std::map<QString, QComboBox*> lists_;
    std::map<QString, Pair> pairs_;
};

} // namespace velkor
