#include "pages/table_page.h"

#include "date_picker.h"
#include "marked_edit.h"
#include "print_format.h"
#include "print_values.h"
#include "today.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace velkor {

using page_table::Kind;
using page_table::Print;

namespace {

// Dialog units.
constexpr int kClosedListHeight = 13;
constexpr int kTwoLineLabel = 16;

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TablePage::TablePage(const page_table::Page& table) : table_(table), units_(DialogFont())
{
    setFont(DialogFont());
    setFixedSize(units_.Size(table_.width, table_.height));

    // Controls first and in tab order, which Qt takes from the order of creation.
    for (const page_table::Control& control : table_.controls)
        CreateControl(control);
    for (const page_table::Label& label : table_.labels)
        CreateLabel(label);
    for (const page_table::List& list : table_.lists) {
        auto* combo = DlgItem<QComboBox>(list.id);
        Q_ASSERT(combo);
        combo->addItem(QString());
        for (const char* entry : list.entries)
            combo->addItem(utf8(entry));
    }
    for (const page_table::Choice& choice : table_.choices) {
        const Pair& pair = PairOf(utf8(choice.pair));
        CMarkedEdit& explanation = Edit(choice.explanation);
        // The explanation is open exactly while "да" is chosen, however the
        // answer changes: a click, a clear or a restore.
        connect(pair.yes, &QRadioButton::toggled, &explanation, &QWidget::setEnabled);
        explanation.setEnabled(pair.yes->isChecked());
    }
    ClearFields();
}

TablePage::~TablePage() = default;

void TablePage::CreateControl(const page_table::Control& control)
{
    const QString member = utf8(control.member);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case Kind::Edit:
    case Kind::MultiLineEdit: {
        auto* edit = new CMarkedEdit(
            control.kind == Kind::Edit ? CMarkedEdit::Lines::Single : CMarkedEdit::Lines::Multi, this);
        DDX_Text(*edit, texts_[member]);
        edits_[member] = edit;
        widget = edit;
        break;
    }
    case Kind::Date:
    case Kind::FilingDate: {
        auto* picker = new DatePicker(DatePicker::NoneBox::With, this,
                                      control.kind == Kind::Date ? DatePicker::Holds::PastEvent
                                                                 : DatePicker::Holds::Filing);
        DDX_Date(*picker, dates_[member]);
        widget = picker;
        break;
    }
    case Kind::DropDownList: {
        auto* combo = new QComboBox(this);
        DDX_CBString(*combo, texts_[member]);
        lists_[member] = combo;
        widget = combo;
        break;
    }
    case Kind::RadioNo:
    case Kind::RadioYes: {
        const bool yes = control.kind == Kind::RadioYes;
        auto* button = new QRadioButton(yes ? QStringLiteral("да") : QStringLiteral("нет"), this);
        Pair& pair = pairs_[member];
        // Radio buttons of one parent would all exclude each other; each
        // pair is a group of its own.
        if (!pair.group)
            pair.group = new QButtonGroup(this);
        pair.group->addButton(button);
        (yes ? pair.yes : pair.no) = button;
        widget = button;
        break;
    }
    }
    widget->setObjectName(QString::number(control.id));
    // Closed, a list is as tall as the edits beside it; the layouts leave
    // just that room before the next row.
    const int height = control.kind == Kind::DropDownList ? std::min(control.h, kClosedListHeight) : control.h;
    units_.Place(*widget, control.x, control.y, control.w, height);
}

void TablePage::CreateLabel(const page_table::Label& label)
{
    auto* text = new QLabel(utf8(label.text), this);
    text->setAlignment((label.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    QRect at = units_.Rect(label.x, label.y, label.w, label.h);
    if (label.h < kTwoLineLabel) {
        // A one-line caption keeps its one line even where this font sets
        // it a little wider or taller than the layout allowed.
        const QSize natural = text->sizeHint();
        at.setWidth(std::max(at.width(), std::min(natural.width(), width() - at.left())));
        at.setHeight(std::max(at.height(), natural.height()));
    } else {
        text->setWordWrap(true);
        at.setHeight(std::max(at.height(), text->heightForWidth(at.width())));
    }
    text->setGeometry(at);
}

CMarkedEdit& TablePage::Edit(const char* member) const
{
    const auto edit = edits_.find(utf8(member));
    Q_ASSERT(edit != edits_.end());
    return *edit->second;
}

const TablePage::Pair& TablePage::PairOf(const QString& pair) const
{
    const auto found = pairs_.find(pair);
    Q_ASSERT(found != pairs_.end() && found->second.no && found->second.yes);
    return found->second;
}

bool TablePage::Answer(const QString& pair) const
{
    return PairOf(pair).yes->isChecked();
}

void TablePage::SetAnswer(const QString& pair, bool yes)
{
    const Pair& buttons = PairOf(pair);
    (yes ? buttons.yes : buttons.no)->setChecked(true);
}

void TablePage::OnInitDialog()
{
    CPrnFormDef::OnInitDialog();
    if (table_.clearOnInit)
        ClearFields();
}

void TablePage::FillPrintValues(PrintValues& values)
{
    UpdateData(true);
    values.RemoveAll();
    for (const page_table::PrintItem& item : table_.prints)
        AddPrintItem(values, item);
}

void TablePage::AddPrintItem(PrintValues& values, const page_table::PrintItem& item)
{
    const QString member = utf8(item.member);
    switch (item.print) {
    case Print::Text:
        values.AddText(item.fields[0], texts_.at(member));
        return;
    case Print::WholeText:
        values.AddText(item.fields[0], Edit(item.member).GetEditWholeText());
        return;
    case Print::WholeDate:
        values.Add(item.fields[0], FormatWholeDate(dates_.at(member)));
        return;
    case Print::DateParts:
    case Print::DatePartsYY: {
        DateParts parts = SplitDate(dates_.at(member),
                                    item.print == Print::DatePartsYY ? YearDigits::Two : YearDigits::Four);
        values.Add(item.fields[0], std::move(parts.day));
        values.Add(item.fields[1], std::move(parts.month));
        values.Add(item.fields[2], std::move(parts.year));
        return;
    }
    case Print::Answer: {
        const auto choice = std::find_if(table_.choices.begin(), table_.choices.end(),
                                         [&](const page_table::Choice& c) { return member == utf8(c.pair); });
        Q_ASSERT(choice != table_.choices.end());
        values.AddAnswer(item.fields[0], item.fields[1], Answer(member), texts_.at(utf8(choice->explanation)),
                         item.cellWidth);
        return;
    }
    }
}

bool TablePage::CheckFields(FormPrinting& printing, int formType)
{
    UpdateData(true);
    bool allFit = true;
    for (const page_table::PrintItem& item : table_.prints) {
        if (item.print == Print::Text || item.print == Print::WholeText) {
            const auto edit = edits_.find(utf8(item.member));
            if (edit != edits_.end() && !CheckField(printing, formType, item.fields[0], *edit->second))
                allFit = false;
        }
    }
    return allFit;
}

void TablePage::ClearFields()
{
    const QDate today = Today();
    for (auto& [name, date] : dates_)
        date = today;
    for (auto& [name, text] : texts_)
        text.clear();
    for (auto& [name, combo] : lists_)
        combo->setCurrentIndex(-1);
    for (auto& [name, pair] : pairs_)
        pair.no->setChecked(true);
    if (HasWindow())
        UpdateData(false);
}

void TablePage::WriteFieldsToXml()
{
    for (const char* key : table_.xmlKeys) {
        const QString name = utf8(key);
        if (const auto date = dates_.find(name); date != dates_.end())
            WriteXmlDate(name, date->second);
        else if (pairs_.count(name))
            WriteXmlChoice(name, Answer(name));
        else
            WriteXmlText(name, texts_.at(name));
    }
}

void TablePage::ReadFieldsFromXml()
{
    for (const char* key : table_.xmlKeys) {
        const QString name = utf8(key);
        if (const auto date = dates_.find(name); date != dates_.end())
            ReadXmlDate(date->second, name);
        else if (pairs_.count(name))
            SetAnswer(name, ReadXmlChoice(name));
        else
            ReadXmlField(texts_.at(name), name);
    }
}

} // namespace velkor
