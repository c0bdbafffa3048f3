#include "velkor_view.h"

#include "app_texts.h"
#include "commands.h"
#include "form_printing.h"
#include "main_frame.h"
#include "print_values.h"
#include "prn_form_def.h"
#include "velkor_app.h"
#include "view_dialogs.h"
#include "xml_data_file.h"

#include <baslo/baslo.h>
#include <common/cp1251.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>


namespace velkor {

namespace {

QString fromIni(const std::string& cp1251)
{
    return QString::fromStdString(common::cp1251ToUtf8(cp1251));
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CVelkorView::CVelkorView(CVelkorApp& app, CMainFrame& frame, const AppServices& services)
    : m_app(app), m_frame(frame), m_printing(services.makePrinting()), m_pages(services.pages),
      m_dialogs(services.dialogs)
{
    m_pageHost = new QWidget(this);
    m_pageLayout = new QVBoxLayout(m_pageHost);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    setWidget(m_pageHost);
    setWidgetResizable(true);

    const std::pair<CommandId, void (CVelkorView::*)()> handlers[] = {
        {ID_RESTORE_FROM_FILE, &CVelkorView::OnRestoreFromFile},
        {ID_SAVE_TO_FILE, &CVelkorView::OnSaveToFile},
        {ID_PREV_PAGE, &CVelkorView::OnPrevPage},
        {ID_NEXT_PAGE, &CVelkorView::OnNextPage},
        {ID_CLEAR_FIELDS, &CVelkorView::OnClearFields},
        {ID_PRINT_APPLICATION, &CVelkorView::OnPrintApplication},
        {ID_PRINT_SIGNATURE, &CVelkorView::OnPrintSignatureBlank},
    };
    for (const auto& [id, handler] : handlers)
        connect(m_frame.Action(id), &QAction::triggered, this, handler);
    UpdateCommandUI();
}

CVelkorView::~CVelkorView()
{
    UnloadForm();
    ReleaseFormType(m_nSignatureType);
    delete m_menuForms; // QPointer: nothing when the menu bar took it down already
}

void CVelkorView::OnInitialUpdate()
{
    BuildFormsMenu();
    const int count = static_cast<int>(m_pForms.size());
    if (count > 0) {
        int last = m_app.GetIniInt(kFormsSection, kLastFormKey);
        if (last < 0 || last >= count)
            last = 0;
        LoadForm(last);
    }
    const std::string folder = m_app.ResolveStartPath(kFormFolder);
    m_nSignatureType =
        m_printing->RegisterFormType(folder + "/" + kSignatureBlank + kFormExtension);
    UpdateCommandUI();
}

void CVelkorView::BuildFormsMenu()
{
    if (m_menuForms)
        return;
    QMenuBar* bar = m_frame.menuBar();
    m_menuForms = new QMenu(QStringLiteral("Формы"), bar);
    m_pForms = ReadFormDefs(m_app);
    for (std::size_t i = 0; i < m_pForms.size(); ++i) {
        QAction* action = m_menuForms->addAction(fromIni(m_pForms[i].descr));
        action->setData(m_pForms[i].commandId);
        action->setCheckable(true);
        const int index = static_cast<int>(i);
        connect(action, &QAction::triggered, this, [this, index] {
            if (SaveChangesOrLeave())
                LoadForm(index);
            else
                UpdateCommandUI();
        });
        m_formActions.push_back(action);
    }
    const QList<QAction*> items = bar->actions();
    bar->insertMenu(items.value(1), m_menuForms);
}

const PageFactory* CVelkorView::FindPageClasses(const std::string& formCode, int page) const
{
    return FindPageFactory(m_pages, formCode, page);
}

void CVelkorView::LoadForm(int index)
{
    UnloadForm();
    m_nCurForm = index;
    // Whatever stops the load below, the menu shows the choice, the commands
    // what is left, and the pages as loaded are what nothing was changed in.
    struct Refresh {
        CVelkorView* view;
        ~Refresh()
        {
            view->UpdateCommandUI();
            view->TakeCleanState();
        }
    } refresh{this};

    if (index < 0 || index >= static_cast<int>(m_pForms.size()))
        return;
    const FormDef& form = m_pForms[static_cast<std::size_t>(index)];
    const std::string folder = m_app.ResolveStartPath(kFormFolder);
    const std::string front = folder + "/" + form.pref + kFrontSuffix + kFormExtension;
    const std::string reverse = folder + "/" + form.pref + kReverseSuffix + kFormExtension;
    const QString pref = fromIni(form.pref);

    if (!basloCheckFile(front.c_str()))
        return;
    const PageFactory* page1 = FindPageClasses(form.pref, 1);
    if (!page1)
        return;
    m_nFormType1 = m_printing->RegisterFormType(front);
    if (m_nFormType1 == FormPrinting::kNoFormType)
        return;
    m_pPage1 = CreatePage(*page1, m_nFormType1);
    if (!m_pPage1)
        return;
    m_pPage1->m_strPageName = pref + QStringLiteral("-1");

    m_frame.SetKeptTitle(QStringLiteral("%1 - [ %2 ]").arg(QString::fromUtf8(kProgramTitle), fromIni(form.descr)));
    ShowPage(1);

    if (!basloCheckFile(reverse.c_str()))
        return;
    const PageFactory* page2 = FindPageClasses(form.pref, 2);
    if (!page2)
        return;
    m_nFormType2 = m_printing->RegisterFormType(reverse);
    if (m_nFormType2 == FormPrinting::kNoFormType)
        return;
    m_pPage2 = CreatePage(*page2, m_nFormType2);
    if (!m_pPage2)
        return;
    m_pPage2->m_strPageName = pref + QStringLiteral("-2");
}

std::unique_ptr<CPrnFormDef> CVelkorView::CreatePage(const PageFactory& factory, int& formType)
{
    std::unique_ptr<CPrnFormDef> page = factory();
    if (!page || !page->Create(m_pageHost)) {
        ReleaseFormType(formType);
        return nullptr;
    }
    page->hide();
    m_pageLayout->addWidget(page.get(), 0, Qt::AlignTop | Qt::AlignLeft);
    return page;
}

void CVelkorView::ReleaseFormType(int& formType)
{
    if (formType != FormPrinting::kNoFormType)
        m_printing->UnRegisterFormType(formType);
    formType = FormPrinting::kNoFormType;
}

void CVelkorView::UnloadForm()
{
    ReleaseFormType(m_nFormType1);
    ReleaseFormType(m_nFormType2);
    m_pPage1.reset();
    m_pPage2.reset();
    m_nCurPage = 1;
    m_nCurForm = -1;
    UpdateCommandUI();
}

void CVelkorView::ShowPage(int page)
{
    m_nCurPage = page;
    // Hide first, so the layout never holds both pages at once.
    if (CPrnFormDef* hidden = page == 1 ? m_pPage2.get() : m_pPage1.get())
        hidden->hide();
    if (CPrnFormDef* shown = page == 1 ? m_pPage1.get() : m_pPage2.get())
        shown->show();
    UpdateCommandUI();
}

void CVelkorView::OnNextPage()
{
    if (m_pPage2 && m_nCurPage != 2)
        ShowPage(2);
}

void CVelkorView::OnPrevPage()
{
    if (m_pPage1 && m_nCurPage != 1)
        ShowPage(1);
}

void CVelkorView::OnClearFields()
{
    for (CPrnFormDef* page : {m_pPage1.get(), m_pPage2.get()}) {
        if (!page)
            continue;
        page->ClearFields();
        page->ClearMarks();
    }
}

bool CVelkorView::BothPagesRegistered() const
{
    return m_nFormType1 != FormPrinting::kNoFormType && m_nFormType2 != FormPrinting::kNoFormType;
}

void CVelkorView::OnPrintApplication()
{
    if (!BothPagesRegistered())
        return;
    // Both pages are filled before the printer is asked for, so a character
    // the forms cannot print is found before any sheet is printed; the print
    // dialog is modal, so the values cannot change in between.
    PrintValues values1;
    PrintValues values2;
    m_pPage1->FillPrintValues(values1);
    m_pPage2->FillPrintValues(values2);
    for (const PrintValues* values : {&values1, &values2})
        if (!values->Ok())
            return Report(values->Problem());

    QString error;
    const std::string title =
        m_pForms[static_cast<std::size_t>(m_nCurForm)].descr + common::utf8ToCp1251(", страницы 1 и 2").bytes;
    if (!m_printing->BeginJob(this, title, error))
        return Report(error);
    if (!FieldsFitOrPrintAnyway()) {
        // Nothing was started on the device: ending the job sends nothing.
        m_printing->EndJob(error);
        return;
    }
    m_printing->SetFormRecvs(m_nFormType1, values1);
    bool printed = m_printing->PrintForm(m_nFormType1, PRN_START_DOC | PRN_START_PAGE | PRN_END_PAGE, error);
    if (printed) {
        m_printing->SetFormRecvs(m_nFormType2, values2);
        printed = m_printing->PrintForm(m_nFormType2, PRN_START_PAGE | PRN_END_PAGE | PRN_END_DOC, error);
    }
    EndPrintJob(printed, error);
}

bool CVelkorView::FieldsFitOrPrintAnyway()
{
    const QStringList concerns = PrintConcerns();
    if (concerns.isEmpty())
        return true;
    return m_dialogs->AskPrintAnyway(this, concerns.join(QStringLiteral("\n\n")) +
                                              QStringLiteral("\n\nНапечатать заявление так?"));
}

QStringList CVelkorView::PrintConcerns()
{
    QStringList concerns;
    // Both pages are checked, so every edit that does not fit is marked.
    const bool front = m_pPage1->CheckFields(*m_printing, m_nFormType1);
    const bool reverse = m_pPage2->CheckFields(*m_printing, m_nFormType2);
    if (!front || !reverse) {
        const QStringList questions = Joined(m_pPage1->MarkedQuestions(), m_pPage2->MarkedQuestions());
        concerns.append(
            QStringLiteral("Не помещаются в поля бланка ответы на вопросы:\n«%1».\n\n"
                           "Поля ввода с такими ответами выделены цветом. Напечатанный текст выйдет за границы полей "
                           "бланка.")
                .arg(questions.join(QStringLiteral("»,\n«"))));
    }
    const QStringList notEntered = Joined(m_pPage1->NotEnteredDates(), m_pPage2->NotEnteredDates());
    if (!notEntered.isEmpty())
        concerns.append(QStringLiteral("Не введены даты, в заявлении эти поля останутся пустыми:\n%1.")
                            .arg(notEntered.join(QStringLiteral(",\n"))));
    const QStringList untaken = UntakenDates();
    if (!untaken.isEmpty())
        concerns.append(QStringLiteral("Набранное в этих полях — не дата, в заявлении будет прежняя дата поля:\n%1")
                            .arg(untaken.join(QStringLiteral("\n"))));
    return concerns;
}

QStringList CVelkorView::Joined(const QStringList& front, const QStringList& reverse)
{
    QStringList all = front;
    for (const QString& text : reverse)
        if (!all.contains(text))
            all.append(text);
    return all;
}

void CVelkorView::OnPrintSignatureBlank()
{
    if (m_nSignatureType == FormPrinting::kNoFormType)
        return;
    QString error;
    if (!m_printing->BeginJob(this, common::utf8ToCp1251("Бланк подписи").bytes, error))
        return Report(error);
    const bool printed = m_printing->PrintForm(
        m_nSignatureType, PRN_START_DOC | PRN_START_PAGE | PRN_END_PAGE | PRN_END_DOC, error);
    EndPrintJob(printed, error);
}

void CVelkorView::EndPrintJob(bool printed, const QString& printError)
{
    QString endError;
    const bool ended = m_printing->EndJob(endError);
    if (!printed)
        Report(printError);
    else if (!ended)
        Report(endError);
}

QString CVelkorView::AskXmlPath(bool open)
{
    return m_dialogs->AskXmlPath(this, open);
}

void CVelkorView::OnSaveToFile()
{
    if (BothPagesRegistered())
        SaveToFile();
}

bool CVelkorView::SaveToFile()
{
    const QString path = AskXmlPath(false);
    if (path.isEmpty())
        return false;
    WaitCursor wait;
    QString error;
    if (!CPrnFormDef::SavePagesToXml(path, {m_pPage1.get(), m_pPage2.get()}, error)) {
        Report(error);
        return false;
    }
    TakeCleanState();
    const QStringList untaken = UntakenDates();
    if (!untaken.isEmpty())
        Report(QStringLiteral("Данные сохранены, но набранное в этих полях — не дата, и в файл записана прежняя "
                              "дата поля:\n%1\n\nИсправьте набранное и сохраните ещё раз.")
                   .arg(untaken.join(QStringLiteral("\n"))));
    return true;
}

void CVelkorView::OnRestoreFromFile()
{
    if (!BothPagesRegistered() || !SaveChangesOrLeave())
        return;
    const QString path = AskXmlPath(true);
    if (path.isEmpty())
        return;
    WaitCursor wait;
    QString error;
    const std::shared_ptr<XmlDataFile> file = CPrnFormDef::OpenXmlDataFile(path, error);
    if (!file)
        return Report(error);
    if (!FileIsForThisFormOrRestoreAnyway(*file, path))
        return;
    CPrnFormDef::RestoreShortfall shortfall;
    CPrnFormDef::RestorePages(file, {m_pPage1.get(), m_pPage2.get()}, shortfall);
    TakeCleanState();
    if (shortfall.Empty())
        return;
    QString text = QStringLiteral("Данные восстановлены не полностью.");
    if (!shortfall.cut.isEmpty())
        text += QStringLiteral("\n\nОтветы длиннее, чем вмещают их поля ввода, восстановлены не целиком:\n%1.")
                    .arg(shortfall.cut.join(QStringLiteral(",\n")));
    if (!shortfall.changed.isEmpty())
        text += QStringLiteral("\n\nВ ответах восстановлено не всё, что было в файле:\n%1")
                    .arg(shortfall.changed.join(u'\n'));
    if (!shortfall.refused.isEmpty())
        text += QStringLiteral("\n\nЗначения, которых в этих полях быть не может, не восстановлены:\n%1.")
                    .arg(shortfall.refused.join(QStringLiteral(",\n")));
    Report(text);
}

bool CVelkorView::FileIsForThisFormOrRestoreAnyway(const XmlDataFile& file, const QString& path)
{
    const QStringList pages = file.PageNames();
    if (pages.contains(m_pPage1->m_strPageName) || pages.contains(m_pPage2->m_strPageName))
        return true;
    // The applications by their menu texts; pages of none the menu knows,
    // by the code their names begin with.
    QStringList held;
    for (const QString& page : pages) {
        const bool numbered = page.endsWith(QStringLiteral("-1")) || page.endsWith(QStringLiteral("-2"));
        QString application = numbered ? page.chopped(2) : page;
        for (std::size_t i = 0; i < m_pForms.size(); ++i)
            if (fromIni(m_pForms[i].pref) == application)
                application = FormDescription(static_cast<int>(i));
        held.append(application);
    }
    held.removeDuplicates();
    // A file may hold a hundred thousand names under its document element,
    // more than a message box can show; the first few stand for them.
    constexpr qsizetype kNamedMost = 10;
    QString named = QStringLiteral("«%1»").arg(held.mid(0, kNamedMost).join(QStringLiteral("», «")));
    if (held.size() > kNamedMost)
        named += QStringLiteral(" и ещё %1").arg(held.size() - kNamedMost);
    const QString chosen = FormDescription(m_nCurForm);
    QString text;
    if (held.isEmpty())
        text = QStringLiteral("В файле «%1» нет данных ни одного заявления.").arg(path);
    else
        text =
            QStringLiteral("Файл «%1» сохранён из %2 %3, а выбрано заявление «%4»: его данных в файле нет.")
                .arg(path, held.size() == 1 ? QStringLiteral("заявления") : QStringLiteral("заявлений"), named, chosen);
    return m_dialogs->AskRestoreAnyway(
        this, text + QStringLiteral("\n\nФорма пока осталась как была. Восстановить данные из этого файла всё равно?"));
}

QString CVelkorView::FormDescription(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pForms.size()))
        return {};
    return fromIni(m_pForms[static_cast<std::size_t>(index)].descr);
}

QString CVelkorView::EnteredState()
{
    QString state;
    for (CPrnFormDef* page : {m_pPage1.get(), m_pPage2.get()})
        if (page)
            state += page->m_strPageName + u'\n' + page->EnteredState();
    return state;
}

void CVelkorView::TakeCleanState()
{
    m_cleanState = EnteredState();
}

bool CVelkorView::HasUnsavedChanges()
{
    // The state first: it takes the typed dates that are whole.
    return EnteredState() != m_cleanState || !UntakenDates().isEmpty();
}

QStringList CVelkorView::UntakenDates() const
{
    QStringList untaken;
    for (const CPrnFormDef* page : {m_pPage1.get(), m_pPage2.get()})
        if (page)
            untaken = Joined(untaken, page->UntakenDates());
    return untaken;
}

bool CVelkorView::SaveChangesOrLeave()
{
    // Only what can be saved is asked about.
    if (!BothPagesRegistered() || !HasUnsavedChanges())
        return true;
    const QString text = QStringLiteral("Данные заявления «%1» изменены и не сохранены в файл.\n\nСохранить изменения?")
                             .arg(FormDescription(m_nCurForm));
    switch (m_dialogs->AskSaveChanges(this, text)) {
    case ViewDialogs::SaveChanges::Save:
        // A save that kept a field's date in place of the text typed into
        // it has not saved what the operator sees: the operator stays to
        // correct the text, as the save's message asks.
        return SaveToFile() && UntakenDates().isEmpty();
    case ViewDialogs::SaveChanges::Discard:
        return true;
    case ViewDialogs::SaveChanges::Cancel:
        break;
    }
    return false;
}

void CVelkorView::OnDestroy()
{
    m_app.WriteIniInt(kFormsSection, kLastFormKey, m_nCurForm);
}

void CVelkorView::UpdateCommandUI()
{
    const bool both = BothPagesRegistered();
    m_frame.Action(ID_RESTORE_FROM_FILE)->setEnabled(both);
    m_frame.Action(ID_SAVE_TO_FILE)->setEnabled(both);
    m_frame.Action(ID_PRINT_APPLICATION)->setEnabled(both);
    m_frame.Action(ID_PREV_PAGE)->setEnabled(m_pPage1 && m_nCurPage != 1);
    m_frame.Action(ID_NEXT_PAGE)->setEnabled(m_pPage2 && m_nCurPage != 2);
    m_frame.Action(ID_CLEAR_FIELDS)->setEnabled(true);
    m_frame.Action(ID_PRINT_SIGNATURE)->setEnabled(m_nSignatureType != FormPrinting::kNoFormType);
    for (std::size_t i = 0; i < m_formActions.size(); ++i)
        m_formActions[i]->setChecked(static_cast<int>(i) == m_nCurForm);
}

void CVelkorView::Report(const QString& error)
{
    if (!error.isEmpty())
        m_dialogs->ShowError(this, error);
}

} // namespace velkor
