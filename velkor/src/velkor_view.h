#pragma once
// The form view: builds the forms menu from "velkor.ini", loads a form (its
// two page files registered with the printing, its two pages created over
// the view), switches pages, and carries out the commands: clear, print the
// application and the signature blank, save to and restore from XML.

#include "form_defs.h"
#include "form_page_table.h"

#include <QMenu>
#include <QPointer>
#include <QScrollArea>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace velkor {

class CMainFrame;
class CPrnFormDef;
class CVelkorApp;
class FormPrinting;
class ViewDialogs;
class XmlDataFile;
struct AppServices;

class CVelkorView : public QScrollArea {
    Q_OBJECT
public:
    CVelkorView(CVelkorApp& app, CMainFrame& frame, const AppServices& services);
    ~CVelkorView() override;

    // The forms menu, the last form, the signature blank.
    void OnInitialUpdate();
    void BuildFormsMenu();
    const PageFactory* FindPageClasses(const std::string& formCode, int page) const;
    void LoadForm(int index);
    void UnloadForm();

    void OnNextPage();
    void OnPrevPage();
    void OnClearFields();
    void OnPrintApplication();
    void OnPrintSignatureBlank();
    void OnSaveToFile();
    void OnRestoreFromFile();
    QString AskXmlPath(bool open);
    // At exit: the chosen form becomes LAST_FORM.
    void OnDestroy();

    // Whether the pages hold what was not saved since the form was loaded,
    // saved or restored; a date text typed and not taken is never saved.
    bool HasUnsavedChanges();
    // Before the form's data is left behind (another form, exit, a restore
    // over it): with unsaved changes asks "Сохранить изменения?" and saves
    // on Да. False when the operator stays with the form: Отмена, a save
    // cancelled or failed, or one that could not take a date text typed.
    bool SaveChangesOrLeave();

    CPrnFormDef* Page1() const { return m_pPage1.get(); }
    CPrnFormDef* Page2() const { return m_pPage2.get(); }
    int CurrentPage() const { return m_nCurPage; }
    int CurrentForm() const { return m_nCurForm; }
    const std::vector<FormDef>& Forms() const { return m_pForms; }
    QMenu* FormsMenu() const { return m_menuForms; }
    int FormType1() const { return m_nFormType1; }
    int FormType2() const { return m_nFormType2; }
    int SignatureType() const { return m_nSignatureType; }

private:
    // The enabled and checked states of the commands, after every change.
    void UpdateCommandUI();
    bool BothPagesRegistered() const;
    std::unique_ptr<CPrnFormDef> CreatePage(const PageFactory& factory, int& formType);
    void ReleaseFormType(int& formType);
    void ShowPage(int page);
    // Checks both pages against the printer of the job begun, marking each
    // edit whose value does not fit; when any does not, or a date is not
    // entered or not taken, the operator chooses whether to print anyway
    // (true) or go back to the form (false).
    bool FieldsFitOrPrintAnyway();
    // What stops a print as the operator expects it, each as a paragraph
    // of the question before printing: values that do not fit their fields
    // (their edits marked), dates not entered, date texts not taken.
    QStringList PrintConcerns();
    // Asks for a path and saves both pages; false when cancelled or failed.
    bool SaveToFile();
    // Whether the data file holds a page of the form loaded; when not, says
    // which applications it does hold and asks whether to restore all the same.
    bool FileIsForThisFormOrRestoreAnyway(const XmlDataFile& file, const QString& path);
    QString FormDescription(int index) const;
    // The pages' entered state: the one the unsaved changes are measured from.
    QString EnteredState();
    void TakeCleanState();
    // The date texts typed and not taken on the pages (UntakenDates).
    QStringList UntakenDates() const;
    // The texts of both pages' lists, each once.
    static QStringList Joined(const QStringList& front, const QStringList& reverse);
    // Ends the print job whatever happened and reports the first failure.
    void EndPrintJob(bool printed, const QString& printError);
    void Report(const QString& error);

    CVelkorApp& m_app;
    CMainFrame& m_frame;
    std::unique_ptr<FormPrinting> m_printing;
    const FormPageTable m_pages;
    std::shared_ptr<ViewDialogs> m_dialogs;
    QWidget* m_pageHost = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;

    std::unique_ptr<CPrnFormDef> m_pPage1;
    std::unique_ptr<CPrnFormDef> m_pPage2;
    int m_nFormType1 = -1;
    int m_nFormType2 = -1;
    int m_nSignatureType = -1;
    int m_nCurPage = 1;
    int m_nCurForm = -1;
    std::vector<FormDef> m_pForms;
    QPointer<QMenu> m_menuForms;
    std::vector<QAction*> m_formActions;
    QString m_cleanState;
};

} // namespace velkor
