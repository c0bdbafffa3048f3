#include "prn_form_def.h"

#include "date_picker.h"
#include "form_printing.h"
#include "marked_edit.h"
#include "stored_values.h"

#include <common/cp1251.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <tuple>
#include <utility>

namespace velkor {

CPrnFormDef::CPrnFormDef(QWidget* parent) : QWidget(parent) {}

CPrnFormDef::~CPrnFormDef() = default;

bool CPrnFormDef::Create(QWidget* parent)
{
    if (!parent)
        return false;
    setParent(parent);
    m_created = true;
    OnInitDialog();
    return true;
}

QWidget* CPrnFormDef::GetDlgItem(int id) const
{
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CPrnFormDef::OnInitDialog()
{
    UpdateData(false);
}

bool CPrnFormDef::UpdateData(bool saveAndValidate)
{
    for (const Exchange& exchange : m_exchanges)
        (saveAndValidate ? exchange.fromControl : exchange.toControl)();
    return true;
}

bool CPrnFormDef::SaveToXml(const QString& path, QString& error)
{
    return SavePagesToXml(path, {this}, error);
}

bool CPrnFormDef::LoadFromXml(const QString& path, QString& error)
{
    RestoreShortfall shortfall;
    return LoadPagesFromXml(path, {this}, error, shortfall);
}

bool CPrnFormDef::SavePagesToXml(const QString& path, const std::vector<CPrnFormDef*>& pages, QString& error)
{
    auto document = std::make_shared<XmlDataFile>();
    QString loadError;
    if (document->Load(path, loadError) == XmlDataFile::LoadResult::Failed) {
        error = loadError + QStringLiteral(" Данные не сохранены, файл оставлен без изменений.");
        return false;
    }
    for (CPrnFormDef* page : pages) {
        page->m_pXmlDoc = document;
        page->m_pFieldNode = {};
        page->UpdateData(true);
        page->WriteFieldsToXml();
    }
    return document->Save(path, error);
}

std::shared_ptr<XmlDataFile> CPrnFormDef::OpenXmlDataFile(const QString& path, QString& error)
{
    auto document = std::make_shared<XmlDataFile>();
    QString loadError;
    switch (document->Load(path, loadError)) {
    case XmlDataFile::LoadResult::Missing:
        error = QStringLiteral("Файл «%1» не найден. Данные не восстановлены.").arg(path);
        return nullptr;
    case XmlDataFile::LoadResult::Failed:
        error = loadError + QStringLiteral(" Данные не восстановлены.");
        return nullptr;
    case XmlDataFile::LoadResult::Loaded:
        break;
    }
    return document;
}

bool CPrnFormDef::LoadPagesFromXml(const QString& path, const std::vector<CPrnFormDef*>& pages, QString& error,
                                   RestoreShortfall& shortfall)
{
    shortfall = {};
    const std::shared_ptr<XmlDataFile> document = OpenXmlDataFile(path, error);
    if (!document)
        return false;
    RestorePages(document, pages, shortfall);
    return true;
}

void CPrnFormDef::RestorePages(const std::shared_ptr<XmlDataFile>& document, const std::vector<CPrnFormDef*>& pages,
                               RestoreShortfall& shortfall)
{
    shortfall = {};
    for (CPrnFormDef* page : pages) {
        // Marks tell of values checked before; none of them is the file's.
        page->ClearMarks();
        page->m_pXmlDoc = document;
        page->m_pFieldNode = {};
        page->m_refusedDates.clear();
        page->ReadFieldsFromXml();
        page->UpdateData(false);
        page->MarkDatesNotEntered();
        page->AddShortfall(shortfall);
        page->m_refusedDates.clear();
    }
}

void CPrnFormDef::ClearMarks()
{
    for (const auto& [edit, member] : m_textExchanges)
        edit->SetMarked(false);
}

void CPrnFormDef::MarkDatesNotEntered()
{
    for (const auto& [picker, member] : m_dateExchanges) {
        const auto refused = std::find_if(m_refusedDates.begin(), m_refusedDates.end(),
                                          [member = member](const RefusedDate& date) { return date.member == member; });
        if (refused != m_refusedDates.end())
            picker->MarkNotEntered(QStringLiteral("Дата не введена: в восстановленном файле было «%1», такой даты нет.")
                                       .arg(refused->stored));
        else if (member->isValid() && picker->IsNotEntered())
            // The field did not take the file's date, which lies outside its
            // range; a date is read only from its stored form, so that form
            // is the file's text.
            m_refusedDates.push_back({member, StoredDateText(*member)});
        else if (member->isNull() && !picker->CanSwitchOff())
            // Such a field shows a date whatever it holds; today's is none the
            // file gave.
            picker->MarkNotEntered(QStringLiteral("Дата не введена: в восстановленном файле её нет."));
    }
}

QString CPrnFormDef::EnteredState()
{
    // Written into a document of its own, so the one of the last save or
    // restore stays as it was.
    const std::shared_ptr<XmlDataFile> keptDocument = std::exchange(m_pXmlDoc, std::make_shared<XmlDataFile>());
    const pugi::xml_node keptNode = std::exchange(m_pFieldNode, pugi::xml_node());
    UpdateData(true);
    WriteFieldsToXml();
    QString state;
    if (m_pFieldNode)
        for (const pugi::xml_node field : m_pFieldNode.parent().children())
            state += QString::fromUtf8(field.name()) + u'=' + QString::fromUtf8(field.child_value()) + u'\n';
    m_pXmlDoc = keptDocument;
    m_pFieldNode = keptNode;
    return state;
}

QStringList CPrnFormDef::NotEnteredDates() const
{
    QStringList dates;
    for (const auto& [picker, member] : m_dateExchanges)
        if (picker->IsNotEntered())
            dates.append(QStringLiteral("«%1»").arg(QuestionOf(*picker)));
    return dates;
}

QStringList CPrnFormDef::UntakenDates() const
{
    QStringList dates;
    for (const auto& [picker, member] : m_dateExchanges)
        if (picker->IsTyping())
            dates.append(QStringLiteral("«%1»: «%2» — %3")
                             .arg(QuestionOf(*picker), picker->PendingText(), picker->PendingProblem()));
    return dates;
}

void CPrnFormDef::AddShortfall(RestoreShortfall& shortfall) const
{
    const auto refused = [&](const QWidget& control, const QString& stored) {
        shortfall.refused.append(QStringLiteral("«%1»: «%2»").arg(QuestionOf(control), stored));
    };
    for (const auto& [edit, member] : m_textExchanges) {
        if (edit->LastSetCut())
            shortfall.cut.append(QStringLiteral("«%1»").arg(QuestionOf(*edit)));
        if (edit->LastSetChanges().Changed())
            shortfall.changed.append(
                QStringLiteral("«%1»: %2").arg(QuestionOf(*edit), ChangesSentences(edit->LastSetChanges()).join(u' ')));
    }
    for (const auto& [picker, member] : m_dateExchanges)
        for (const RefusedDate& date : m_refusedDates)
            if (date.member == member)
                refused(*picker, date.stored);
    for (const auto& [list, member] : m_listExchanges)
        if (!member->isEmpty() && list->currentIndex() < 0)
            refused(*list, *member);
}

namespace {

// A label's text as one line short enough for a message.
QString OneLine(const QString& text)
{
    constexpr qsizetype kLongest = 80;
    QString line = text.simplified();
    if (line.size() <= kLongest)
        return line;
    line.truncate(kLongest);
    const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
    if (space > kLongest / 2)
        line.truncate(space);
    return line + QStringLiteral("…");
}

} // namespace

QString CPrnFormDef::QuestionOf(const QWidget& control) const
{
    // Labels may stand a pixel or two into the control's box.
    constexpr int kSlack = 2;
    const QRect at(control.mapTo(this, QPoint(0, 0)), control.size());
    const QLabel* beside = nullptr;
    QRect besideAt;
    // Above: the closest line first; on it a label over the control before
    // one to its left, and then the nearer of those.
    const QLabel* above = nullptr;
    std::tuple<int, bool, int> aboveKey;
    for (const QLabel* label : findChildren<QLabel*>()) {
        if (label->text().trimmed().isEmpty())
            continue;
        const QRect l(label->mapTo(this, QPoint(0, 0)), label->size());
        const bool sameLine = l.top() <= at.bottom() && l.bottom() >= at.top();
        if (sameLine && l.right() <= at.left() + kSlack) {
            if (!beside || l.right() > besideAt.right())
                beside = label, besideAt = l;
        } else if (l.bottom() <= at.top() + kSlack && l.left() <= at.right()) {
            const bool aside = l.right() < at.left();
            const std::tuple<int, bool, int> key{at.top() - l.bottom(), aside, aside ? at.left() - l.right() : 0};
            if (!above || key < aboveKey)
                above = label, aboveKey = key;
        }
    }
    if (const QLabel* label = beside ? beside : above)
        return OneLine(label->text());
    return control.accessibleName().isEmpty() ? control.objectName() : control.accessibleName();
}

QStringList CPrnFormDef::MarkedQuestions() const
{
    QStringList questions;
    for (const auto& [edit, member] : m_textExchanges) {
        if (!edit->IsMarked())
            continue;
        const QString question = QuestionOf(*edit);
        if (!questions.contains(question))
            questions.append(question);
    }
    return questions;
}

bool CPrnFormDef::CheckField(FormPrinting& printing, int formType, const std::string& fieldName, CMarkedEdit& edit)
{
    const QByteArray text = edit.text().toUtf8();
    if (text.isEmpty()) {
        // An edit emptied since it was marked fits again.
        edit.SetMarked(false);
        return true;
    }
    const common::Cp1251Text engineText = common::utf8ToCp1251(std::string_view(text.constData(), text.size()));
    bool fits = false; // a character the forms cannot print does not fit anywhere
    if (engineText.ok()) {
        const FormPrinting::Fit fit = printing.CheckField(formType, fieldName, engineText.bytes);
        if (fit == FormPrinting::Fit::Unknown)
            return true;
        fits = fit == FormPrinting::Fit::Fits;
    }
    edit.SetMarked(!fits);
    return fits;
}

bool CPrnFormDef::WriteXmlField(const QString& elementName)
{
    m_pFieldNode = m_pXmlDoc ? m_pXmlDoc->FindOrAppendField(m_strPageName, elementName) : pugi::xml_node();
    return static_cast<bool>(m_pFieldNode);
}

void CPrnFormDef::ReadXmlField(QString& text, const QString& elementName)
{
    const std::optional<QString> stored = m_pXmlDoc ? m_pXmlDoc->FieldText(m_strPageName, elementName) : std::nullopt;
    text = stored ? FromStoredLineBreaks(*stored) : QString();
}

void CPrnFormDef::WriteXmlText(const QString& elementName, const QString& text)
{
    if (WriteXmlField(elementName))
        XmlDataFile::SetFieldText(m_pFieldNode, text);
}

void CPrnFormDef::WriteXmlDate(const QString& elementName, const QDate& date)
{
    WriteXmlText(elementName, StoredDateText(date));
}

void CPrnFormDef::WriteXmlChoice(const QString& elementName, bool yes)
{
    WriteXmlText(elementName, StoredChoiceText(yes));
}

void CPrnFormDef::ReadXmlDate(QDate& date, const QString& elementName)
{
    QString text;
    ReadXmlField(text, elementName);
    const std::optional<QDate> stored = ParseStoredDate(text);
    date = stored.value_or(QDate());
    if (!stored && !text.trimmed().isEmpty())
        m_refusedDates.push_back({&date, text});
}

bool CPrnFormDef::ReadXmlChoice(const QString& elementName)
{
    QString text;
    ReadXmlField(text, elementName);
    return ParseStoredChoice(text);
}

void CPrnFormDef::DDX_Text(CMarkedEdit& edit, QString& member)
{
    m_exchanges.push_back({[&] { edit.setText(member); }, [&] { member = edit.text(); }});
    m_textExchanges.push_back({&edit, &member});
}

void CPrnFormDef::DDX_Date(DatePicker& picker, QDate& member)
{
    m_exchanges.push_back({[&] { picker.setDate(member); },
                          [&] {
                              // The date the operator is typing counts once it is
                              // whole; any other text leaves the field its date.
                              picker.TakeTypedDate();
                              member = picker.date();
                          }});
    m_dateExchanges.push_back({&picker, &member});
}

void CPrnFormDef::DDX_CBString(QComboBox& combo, QString& member)
{
    m_exchanges.push_back({[&] { combo.setCurrentIndex(combo.findText(member, Qt::MatchExactly)); },
                          [&] { member = combo.currentIndex() < 0 ? QString() : combo.currentText(); }});
    m_listExchanges.push_back({&combo, &member});
}

void CPrnFormDef::DDX_Check(QAbstractButton& button, bool& member)
{
    m_exchanges.push_back({[&] { button.setChecked(member); }, [&] { member = button.isChecked(); }});
}

} // namespace velkor
