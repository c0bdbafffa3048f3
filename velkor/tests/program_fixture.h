/*
 * Runs the application object in a scratch folder with its printing and dialogs replaced by
 * recorders. SetUp makes the folders, redirects the settings and enters the start folder; a test
 * then writes the ini and form files and calls startApp, which hands the recorders to the
 * application. From there the test triggers actions and reads what was printed, asked or reported.
 * The fixture shares the log and the dialogs with the application, so answers set on them before
 * an action decide how it goes.
 */
#pragma once
// A start folder as the program finds it on a desk: START (the current
// folder) with KORVAT/Ormik06/PRINT, and CONFIG/velkor.ini beside it; the
// profile in the scratch folder; printing and dialogs that record.

#include "test_page.h"

#include "engine_testing/scratch_dir.h"
#include "form_printing.h"
#include "main_frame.h"
#include "print_values.h"
#include "velkor_app.h"
#include "velkor_view.h"
#include "view_dialogs.h"

#include <common/cp1251.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace velkor_test {

namespace fs = std::filesystem;

// Registers every file that exists and writes each call into a log.
class RecordingPrinting : public velkor::FormPrinting {
public:
    // Lives apart from the printing object, which the application gets through a factory, so a
    // test can set the failures and the fit beforehand and still read the calls after the printing
    // is gone.
    struct Log {
        std::vector<std::string> calls;
        std::vector<std::string> documentNames; // of each job begun, Windows-1251
        bool beginFails = false;
        bool endFails = false;
        Fit fit = Fit::Fits;
        int checks = 0;
        // The values of each SetFormRecvs, as sent.
        std::vector<velkor::PrintValues> sent;
    };

    explicit RecordingPrinting(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    int RegisterFormType(const std::string& path) override
    {
        if (!fs::is_regular_file(path))
            return kNoFormType;
        // A missing file uses up no number and leaves no call in the log. The first file found
        // gets 0, so ZP21_print.korvat is logged as: register ZP21_print.korvat 0. Numbers are not
        // reused after an unregister.
        const int type = next_++;
        log_->calls.push_back("register " + fs::path(path).filename().string() + " " + std::to_string(type));
        return type;
    }
    void UnRegisterFormType(int formType) override { log_->calls.push_back("unregister " + std::to_string(formType)); }
    void SetFormRecvs(int formType, const velkor::PrintValues& values) override
    {
        std::string line = "values " + std::to_string(formType);
        for (std::size_t i = 0; i < values.Count(); ++i)
            line += " " + values.Names()[i] + "=" + values.Values()[i];
        // Values stay in Windows-1251 here and are joined by spaces without quoting, so one with
        // spaces in it blurs into the next pair; the copy in sent keeps the pairs separate.
        log_->calls.push_back(line);
        log_->sent.push_back(values);
    }
    bool BeginJob(QWidget*, const std::string& documentName, QString& error) override
    {
        log_->calls.push_back("begin");
        log_->documentNames.push_back(documentName);
        if (log_->beginFails)
            error = QStringLiteral("принтер не отвечает");
        return !log_->beginFails;
    }
    bool PrintForm(int formType, std::uint32_t flags, QString&) override
    {
        char line[64];
        std::snprintf(line, sizeof line, "print %d 0x%08X", formType, flags);
        log_->calls.push_back(line);
        return true;
    }
    bool EndJob(QString& error) override
    {
        log_->calls.push_back("end");
        if (log_->endFails)
            error = QStringLiteral("задание не принято");
        return !log_->endFails;
    }
    Fit CheckField(int, const std::string&, const std::string&) override
    {
        // Checks are counted and kept out of calls, so the list of calls does not depend on how
        // many fields were measured.
        ++log_->checks;
        return log_->fit;
    }

private:
    std::shared_ptr<Log> log_;
    int next_ = 0;
};

// Answers at once from its fields and opens no window. Each question is stored before the answer
// is given, so a test can check its wording as well as its effect.
class RecordingDialogs : public velkor::ViewDialogs {
public:
    QString AskXmlPath(QWidget*, bool open) override
    {
        asked.push_back(open);
        if (nextPaths.empty())
            return path;
        // Paths are used up from the front: with a and b in nextPaths, the first two dialogs get a
        // and b, and path answers from the third on.
        const QString next = nextPaths.front();
        nextPaths.erase(nextPaths.begin());
        return next;
    }
    void ShowError(QWidget*, const QString& text) override { errors.push_back(text); }
    bool AskPrintAnyway(QWidget*, const QString& text) override
    {
        questions.push_back(text);
        return printAnyway;
    }
    SaveChanges AskSaveChanges(QWidget*, const QString& text) override
    {
        saveQuestions.push_back(text);
        return saveChanges;
    }
    bool AskRestoreAnyway(QWidget*, const QString& text) override
    {
        restoreQuestions.push_back(text);
        return restoreAnyway;
    }

    // The answer to every file dialog, after those of nextPaths in turn.
    QString path;
    std::vector<QString> nextPaths;
    std::vector<bool> asked;
    std::vector<QString> errors;
    // The questions put before printing, and the answer to each.
    std::vector<QString> questions;
    bool printAnyway = true;
    // The questions put before leaving changes unsaved and before restoring
    // from a file of another form, and the answers; the defaults go on as
    // though nothing were asked.
    std::vector<QString> saveQuestions;
    SaveChanges saveChanges = SaveChanges::Discard;
    std::vector<QString> restoreQuestions;
    bool restoreAnyway = true;
};

struct IniForm {
    std::string descr; // UTF-8 here, Windows-1251 in the file
    std::string pref;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parents are made too, so this also creates START, which must exist before it can
        // become the current folder.
        fs::create_directories(formFolder);
        fs::create_directories(dir.path() / "CONFIG");
        const QString settings = QString::fromStdString((dir.path() / "settings").string());
        // Must come before startApp: setPath affects only QSettings objects made after it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
        previous = fs::current_path();
        fs::current_path(start);
    }

    void TearDown() override
    {
        // The application goes first, while START is still the current folder and relative paths
        // resolve there. The current folder belongs to the whole process, so it is put back for
        // the next test.
        app.reset();
        fs::current_path(previous);
    }

    static std::string cp1251(const std::string& utf8)
    {
        const common::Cp1251Text text = common::utf8ToCp1251(utf8);
        EXPECT_TRUE(text.ok()) << utf8;
        return text.bytes;
    }

    // velkor.ini as a person would write it, in Windows-1251 with CR LF.
    void writeIni(const std::string& count, int lastForm, const std::vector<IniForm>& forms)
    {
        // count is written as given and is not tied to the size of forms, so the two may disagree
        // or count may be no number.
        std::string text = "[FORMS_DEFS]\r\nFORMS_COUNT=" + count + "\r\nLAST_FORM=" + std::to_string(lastForm) + "\r\n";
        for (std::size_t i = 0; i < forms.size(); ++i)
            text += "\r\n[FORM" + std::to_string(i + 1) + "]\r\nDESCR=" + cp1251(forms[i].descr) +
                    "\r\nPREF=" + forms[i].pref + "\r\n";
        // Binary mode keeps Windows from turning each CR LF into CR CR LF.
        std::ofstream(iniPath, std::ios::binary) << text;
    }

    void writeFormFiles(const std::string& code, bool front = true, bool reverse = true)
    {
        // For ZP21 the front is ZP21_print.korvat and the reverse ZP21ob_print.korvat. A false
        // flag skips the writing and does not remove a file written earlier.
        if (front)
            std::ofstream(formFolder / (code + "_print.korvat")) << "form";
        if (reverse)
            std::ofstream(formFolder / (code + "ob_print.korvat")) << "form";
    }

    static std::vector<IniForm> fiveForms()
    {
        return {{"Заявление ZP12", "ZP12"},
                {"Заявление ZP21", "ZP21"},
                {"Заявление ZP23 (до 14 лет)", "ZP23"},
                {"Заявление на ребёнка до 6 лет", "ZP_DET_06"},
                {"", "ZP_DET_24"}};
    }

    void writeFiveForms(int lastForm)
    {
        writeIni("5", lastForm, fiveForms());
        for (const IniForm& form : fiveForms())
            writeFormFiles(form.pref);
        std::ofstream(formFolder / "zp08_p.korvat") << "form";
    }

    static velkor::FormPageTable testPages()
    {
        const velkor::PageFactory make = [] { return std::make_unique<TestPage>(); };
        velkor::FormPageTable table = velkor::DefaultFormPageTable();
        // The codes of the default table stay and both factories are replaced, which is what makes
        // the casts in page1 and page2 valid.
        for (velkor::FormPageRow& row : table)
            row.page1 = row.page2 = make;
        return table;
    }

    bool startApp(const QStringList& arguments = {})
    {
        velkor::AppServices services;
        services.makePrinting = [log = log] { return std::make_unique<RecordingPrinting>(log); };
        services.pages = testPages();
        services.dialogs = dialogs;
        app = std::make_unique<velkor::CVelkorApp>(std::move(services));
        return app->InitInstance(arguments);
    }

    // These accessors dereference app, which is null until startApp is called.
    velkor::CMainFrame& frame() { return *app->MainFrame(); }
    velkor::CVelkorView& view() { return frame().View(); }
    QAction* action(velkor::CommandId id) { return frame().Action(id); }
    TestPage* page1() { return static_cast<TestPage*>(view().Page1()); }
    TestPage* page2() { return static_cast<TestPage*>(view().Page2()); }

    std::vector<bool> formChecks()
    {
        std::vector<bool> checks;
        for (QAction* item : view().FormsMenu()->actions())
            checks.push_back(item->isChecked());
        return checks;
    }

    // Declared first because the paths below are built from it, and so destroyed last, after the
    // application.
    engine_testing::ScratchDir dir;
    const fs::path start = dir.path() / "START";
    const fs::path formFolder = start / "KORVAT" / "Ormik06" / "PRINT";
    const fs::path iniPath = dir.path() / "CONFIG" / "velkor.ini";
    fs::path previous;
    std::shared_ptr<RecordingPrinting::Log> log = std::make_shared<RecordingPrinting::Log>();
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    std::unique_ptr<velkor::CVelkorApp> app;
};

} // namespace velkor_test
