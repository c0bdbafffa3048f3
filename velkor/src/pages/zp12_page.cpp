#include "pages/zp12_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace velkor {

Zp12Page::Zp12Page() : units_(DialogFont())
{
    setFont(DialogFont());
    setFixedSize(units_.Size(kWidthDlu, kHeightDlu));
}

void Zp12Page::Place(QWidget& control, int id, DluRect at)
{
    if (id != 0)
        control.setObjectName(QString::number(id));
    units_.Place(control, at.x, at.y, at.w, at.h);
}

QLabel& Zp12Page::AddLabel(const QString& caption, DluRect at, Qt::Alignment align)
{
    auto* label = new QLabel(caption, this);
    label->setWordWrap(true);
    label->setAlignment(align | Qt::AlignTop);
    Place(*label, 0, at);
    return *label;
}

CMarkedEdit& Zp12Page::AddEdit(int id, DluRect at, QString& member, const QString& key, CMarkedEdit::Lines lines)
{
    auto* edit = new CMarkedEdit(lines, this);
    Place(*edit, id, at);
    DDX_Text(*edit, member);
    saved_.push_back({key, [this, key, &member] { WriteXmlText(key, member); },
                      [this, key, &member] { ReadXmlField(member, key); }});
    return *edit;
}

DatePicker& Zp12Page::AddDate(int id, DluRect at, QDate& member, const QString& key, DatePicker::NoneBox noneBox,
                              DatePicker::Holds holds)
{
    auto* picker = new DatePicker(noneBox, this, holds);
    Place(*picker, id, at);
    DDX_Date(*picker, member);
    saved_.push_back({key, [this, key, &member] { WriteXmlDate(key, member); },
                      [this, key, &member] { ReadXmlDate(member, key); }});
    return *picker;
}

QComboBox& Zp12Page::AddList(int id, DluRect at, const QStringList& items, QString& member, const QString& key)
{
    auto* list = new QComboBox(this);
    list->addItems(items);
    list->setCurrentIndex(-1);
    Place(*list, id, at);
    DDX_CBString(*list, member);
    saved_.push_back({key, [this, key, &member] { WriteXmlText(key, member); },
                      [this, key, &member] { ReadXmlField(member, key); }});
    return *list;
}

QCheckBox& Zp12Page::AddCheck(int id, DluRect at, const QString& caption, bool& member, const QString& key)
{
    auto* check = new QCheckBox(caption, this);
    Place(*check, id, at);
    DDX_Check(*check, member);
    saved_.push_back({key, [this, key, &member] { WriteXmlChoice(key, member); },
                      [this, key, &member] { member = ReadXmlChoice(key); }});
    return *check;
}

Zp12Page::YesNoPair Zp12Page::AddYesNo(int noId, DluRect noAt, int yesId, DluRect yesAt, const QString& key)
{
    const YesNoPair pair{new QRadioButton(QStringLiteral("нет"), this), new QRadioButton(QStringLiteral("да"), this)};
    Place(*pair.no, noId, noAt);
    Place(*pair.yes, yesId, yesAt);
    // Radio buttons of one parent would all exclude each other; each pair
    // is a group of its own.
    auto* group = new QButtonGroup(this);
    group->addButton(pair.no);
    group->addButton(pair.yes);
    saved_.push_back({key, [this, key, pair] { WriteXmlChoice(key, pair.Yes()); },
                      [this, key, pair] {
                          if (ReadXmlChoice(key))
                              pair.yes->setChecked(true);
                          else
                              pair.AnswerNo();
                      }});
    return pair;
}

void Zp12Page::OpenOnYes(const YesNoPair& pair, CMarkedEdit& edit)
{
    // Both buttons, so that the first answer of a pair never answered
    // before switches the edit too.
    connect(pair.yes, &QRadioButton::toggled, &edit, [&edit](bool yes) { edit.setEnabled(yes); });
    connect(pair.no, &QRadioButton::toggled, &edit, [&edit](bool no) { edit.setEnabled(!no); });
}

bool Zp12Page::YesNoPair::Yes() const
{
    return yes->isChecked();
}

void Zp12Page::YesNoPair::AnswerNo() const
{
    no->setChecked(true);
}

void Zp12Page::WriteFieldsToXml()
{
    for (const SavedField& field : saved_)
        field.write();
}

void Zp12Page::ReadFieldsFromXml()
{
    if (!FileHasThisPage()) {
        // The restore shows the members next; they take what the controls
        // show, so the page stays as it is.
        UpdateData(true);
        return;
    }
    for (const SavedField& field : saved_)
        field.read();
}

bool Zp12Page::FileHasThisPage() const
{
    if (!m_pXmlDoc)
        return false;
    for (const SavedField& field : saved_) {
        if (m_pXmlDoc->FieldText(m_strPageName, field.key))
            return true;
    }
    return false;
}

} // namespace velkor
