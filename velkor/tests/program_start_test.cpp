// Start-up: "velkor.ini" from ..\CONFIG, the forms menu, the last form; a
// start from the wrong folder, and one without a display.

#include "modal_support.h"
#include "program_fixture.h"

#include <engine_testing/tool_run.h>

#include <QMenuBar>
#include <QMessageBox>

#include <algorithm>

namespace {

using velkor_test::IniForm;
using velkor_test::ProgramTest;
using namespace velkor;
namespace fs = std::filesystem;

// Starts the program inside the test process against a temporary folder tree and checks what it
// makes of the ini file, the command line, the current folder and the saved window profile. A test
// first lays out its files, then calls startApp, and then reads the outcome through the view, the
// frame, the recorded dialogs and the printing log. Where one test starts the program several
// times, app.reset() ends a run before the files are changed for the next. The VelkorNoDisplay
// tests run the built program as a child process instead, since its exit status and error output
// are what they check.
class VelkorStart : public ProgramTest {};

TEST_F(VelkorStart, FiveFormsListedTheLastCheckedAndLoaded)
{
    // The argument is the zero-based LAST_FORM, so 2 means the third form, ZP23, is the one
    // checked and loaded.
    writeFiveForms(2);
    ASSERT_TRUE(startApp());

    QStringList bar;
    for (QAction* item : frame().menuBar()->actions())
        bar << item->text();
    EXPECT_EQ(bar, QStringList({"&Действия", "Формы", "&Вид", "&Помощь"}));

    QStringList texts;
    for (QAction* item : view().FormsMenu()->actions())
        texts << item->text();
    EXPECT_EQ(texts, QStringList({"Заявление ZP12", "Заявление ZP21", "Заявление ZP23 (до 14 лет)",
                                  "Заявление на ребёнка до 6 лет", "ZP_DET_24"}))
        << "an empty DESCR shows the form code";
    EXPECT_EQ(formChecks(), std::vector<bool>({false, false, true, false, false}));
    // The item carries its command number, counted from ID_FIRST_FORM, so the fifth form is
    // ID_FIRST_FORM + 4.
    EXPECT_EQ(view().FormsMenu()->actions()[4]->data().toInt(), ID_FIRST_FORM + 4);

    EXPECT_EQ(frame().windowTitle(), QStringLiteral("Velkor - [ Заявление ZP23 (до 14 лет) ]"));
    EXPECT_FALSE(frame().windowIcon().pixmap(16).isNull()) << "the window has the program's icon";
    ASSERT_NE(page1(), nullptr);
    ASSERT_NE(page2(), nullptr);
    EXPECT_EQ(page1()->m_strPageName, "ZP23-1");
    EXPECT_EQ(page2()->m_strPageName, "ZP23-2");
    EXPECT_TRUE(page1()->isVisible());
    EXPECT_FALSE(page2()->isVisible());
    // Loading registers the front, the reverse and the signature blank in this order, and the
    // numbers 0, 1 and 2 are the handles that later print and unregister calls name.
    EXPECT_EQ(log->calls, std::vector<std::string>({"register ZP23_print.korvat 0", "register ZP23ob_print.korvat 1",
                                                    "register zp08_p.korvat 2"}));
    EXPECT_TRUE(action(ID_PRINT_SIGNATURE)->isEnabled());
}

TEST_F(VelkorStart, FormsCountIsClampedToTheFileAndTheMenu)
{
    struct Case {
        const char* count;
        int sections;
        int expected;
    };
    // The count is held between 0 and the number of sections in the file, and never passes
    // kMaxForms. "7" over five sections gives 5, "abc" reads as 0, and "99999999999", too large
    // for a 32-bit int, still ends at 5 instead of wrapping to something negative.
    const Case cases[] = {
        {"-3", 5, 0}, {"0", 5, 0},           {"3", 5, 3},   {"7", 5, 5},
        {"abc", 5, 0}, {"99999999999", 5, 5}, {"300", 300, kMaxForms},
    };
    for (const Case& c : cases) {
        std::vector<IniForm> forms;
        for (int i = 0; i < c.sections; ++i)
            forms.push_back({"Форма " + std::to_string(i + 1), "F" + std::to_string(i + 1)});
        writeIni(c.count, 0, forms);
        ASSERT_TRUE(startApp());
        EXPECT_EQ(view().FormsMenu()->actions().size(), c.expected) << "FORMS_COUNT=" << c.count;
        EXPECT_EQ(view().Forms().size(), static_cast<std::size_t>(c.expected)) << "FORMS_COUNT=" << c.count;
        // LAST_FORM is 0 in these files, so any list with an item selects index 0, and -1 stands
        // for no form at all.
        EXPECT_EQ(view().CurrentForm(), c.expected > 0 ? 0 : -1) << "FORMS_COUNT=" << c.count;
        app.reset();
    }
}

TEST_F(VelkorStart, ALastFormOutsideTheListLoadsTheFirst)
{
    // With three forms the valid indexes are 0 to 2: 3 is one past the end, 5 is well past it, and
    // -1 is what a run without forms leaves in the file.
    for (const int last : {5, 3, -1}) {
        writeIni("3", last, {{"A", "ZP12"}, {"B", "ZP21"}, {"C", "ZP23"}});
        ASSERT_TRUE(startApp());
        EXPECT_EQ(view().CurrentForm(), 0) << "LAST_FORM=" << last;
        EXPECT_EQ(formChecks(), std::vector<bool>({true, false, false})) << "LAST_FORM=" << last;
        app.reset();
    }
}

TEST_F(VelkorStart, TextsAreCutAndMissingMiddleSectionsStayAsItems)
{
    // Two limits apply one after the other. Reading the ini value cuts 300 characters to 259, and
    // the form's own description and code are then held to 127 characters.
    const std::string longDescr(300, 'D');
    writeIni("3", 0, {{longDescr, std::string(200, 'P')}});
    // FORM2 missing, FORM3 present: three items, the second empty.
    std::ofstream(iniPath, std::ios::binary | std::ios::app) << "[FORM3]\r\nPREF=ZP21\r\n";
    ASSERT_TRUE(startApp());
    ASSERT_EQ(view().Forms().size(), 3u);
    EXPECT_EQ(app->GetIniString("FORM1", "DESCR").size(), 259u);
    EXPECT_EQ(view().Forms()[0].descr, std::string(127, 'D'));
    EXPECT_EQ(view().Forms()[0].pref, std::string(127, 'P'));
    // The gap keeps its place in the list, so that index 2 still means FORM3 and the indexes agree
    // with the section numbers.
    EXPECT_EQ(view().Forms()[1].descr, "");
    EXPECT_EQ(view().Forms()[2].descr, "ZP21");
}

TEST_F(VelkorStart, PathsComeFromTheStartDirectory)
{
    writeFiveForms(0);
    ASSERT_TRUE(startApp());
    // The expected paths go through fs::canonical because the temporary folder may lie behind a
    // symbolic link, and the two sides would then differ in spelling alone.
    EXPECT_EQ(app->StartDirectory(), fs::canonical(start).string());
    EXPECT_EQ(app->IniPath(), fs::canonical(dir.path() / "CONFIG").string() + "/velkor.ini");
    EXPECT_EQ(app->ResolveStartPath(".\\korvat\\ORMIK06\\Print"), fs::canonical(formFolder).string())
        << "Windows separators and letter case are sorted out";
    // A folder that cannot be found resolves to the start directory instead of an empty or
    // half-built path.
    EXPECT_EQ(app->ResolveStartPath("no\\such\\folder"), app->StartDirectory());
}

TEST_F(VelkorStart, WithoutAConfigFolderTheFileIsInTheStartDirectory)
{
    fs::remove_all(dir.path() / "CONFIG");
    std::ofstream(start / "velkor.ini", std::ios::binary) << "[FORMS_DEFS]\r\nFORMS_COUNT=1\r\n[FORM1]\r\nPREF=ZP21\r\n";
    ASSERT_TRUE(startApp());
    EXPECT_EQ(app->IniPath(), fs::canonical(start).string() + "/velkor.ini");
    EXPECT_EQ(view().Forms().size(), 1u);
}

TEST_F(VelkorStart, WithoutAnIniFileTheMenuIsEmptyAndNoFormLoads)
{
    ASSERT_TRUE(startApp());
    EXPECT_TRUE(view().FormsMenu()->actions().isEmpty());
    EXPECT_EQ(view().Page1(), nullptr);
    EXPECT_EQ(frame().windowTitle(), "Velkor");
    EXPECT_FALSE(action(ID_SAVE_TO_FILE)->isEnabled());
    // Clearing stays enabled without any page loaded, unlike saving, so its handler has to cope
    // with having no pages.
    EXPECT_TRUE(action(ID_CLEAR_FIELDS)->isEnabled());
}

TEST_F(VelkorStart, ADocumentOnTheCommandLineMustOpen)
{
    writeFiveForms(0);
    // A document that cannot be opened makes the start itself fail: one message is shown and no
    // main window is left behind.
    EXPECT_FALSE(startApp({QStringLiteral("missing.doc")}));
    EXPECT_EQ(dialogs->errors.size(), 1u);
    EXPECT_EQ(app->MainFrame(), nullptr);

    std::ofstream(start / "present.doc") << "x";
    EXPECT_TRUE(startApp({QStringLiteral("present.doc")}));
    // The count is still 1 from the failed start, so opening the existing file added no message.
    EXPECT_EQ(dialogs->errors.size(), 1u);
}

TEST_F(VelkorStart, TheShippedIniListsTheFiveForms)
{
    const char* source = std::getenv("ENGINE_SOURCE_DIR");
    // The source folder comes from the environment, and the assertion stops the test before a path
    // is built from a null pointer.
    ASSERT_NE(source, nullptr);
    // copy_file fails if the target already exists, so no ini may be written before this line.
    fs::copy_file(fs::path(source) / "data" / "CONFIG" / "velkor.ini", iniPath);
    ASSERT_TRUE(startApp());
    std::vector<std::string> codes;
    for (const FormDef& form : view().Forms()) {
        codes.push_back(form.pref);
        // The description is kept in Windows-1251, as in the file, and has to be converted before
        // it is compared as Unicode.
        const std::string descr = common::cp1251ToUtf8(form.descr);
        EXPECT_TRUE(QString::fromStdString(descr).contains(QStringLiteral("Заявление"))) << descr;
    }
    EXPECT_EQ(codes, std::vector<std::string>({"ZP12", "ZP21", "ZP23", "ZP_DET_06", "ZP_DET_24"}));
}

// Started from a folder without the forms, the program says in a message
// where it looked for them and how it is meant to be started.
TEST_F(VelkorStart, StartedOutsideItsFolderItSaysWhereItLookedAndHowToStart)
{
    writeFiveForms(0);
    ASSERT_TRUE(startApp());
    EXPECT_TRUE(dialogs->errors.empty()) << "nothing to say in the right folder";
    app.reset();

    // The ini file stays in place, so what differs from the first run is the missing forms folder.
    // The start still succeeds and the message is extra.
    fs::remove_all(start / "KORVAT");
    ASSERT_TRUE(startApp());
    ASSERT_EQ(dialogs->errors.size(), 1u);
    const std::string message = dialogs->errors[0].toStdString();
    EXPECT_NE(message.find("«" + fs::canonical(start).string() + "/KORVAT/Ormik06/PRINT»"), std::string::npos)
        << message;
    EXPECT_NE(message.find("../CONFIG/velkor.ini"), std::string::npos) << message;
    EXPECT_NE(message.find("scripts/dev run"), std::string::npos) << message;
}

TEST_F(VelkorStart, TheWrongFolderMessageInAScreenshot)
{
    writeIni("5", 0, fiveForms());
    fs::remove_all(start / "KORVAT");
    velkor::AppServices services;
    services.makePrinting = [log = log] { return std::make_unique<velkor_test::RecordingPrinting>(log); };
    services.pages = testPages();
    // The fixture's dialogs only record what they are told. A picture needs the real message box,
    // so the services are put together here by hand.
    services.dialogs = velkor::CreateViewDialogs();
    app = std::make_unique<velkor::CVelkorApp>(std::move(services));
    // InitInstance does not return while the message box is open, so the box is examined in the
    // second function. Clicking Ok has to come last there, as it lets the start go on.
    velkor_test::WithModal([&] { EXPECT_TRUE(app->InitInstance({})); },
              [&](QWidget& window) {
                  // Casting to a reference throws if some other window came up, so the checks
                  // below cannot run on the wrong one.
                  auto& box = dynamic_cast<QMessageBox&>(window);
                  velkor_test::KeepShot(window.grab().toImage(), "wrong-folder");
                  EXPECT_TRUE(box.text().contains(QStringLiteral("Формы заявлений не найдены"))) << box.text().toStdString();
                  EXPECT_TRUE(box.text().contains(QString::fromStdString(fs::canonical(start).string())));
                  EXPECT_TRUE(box.isVisible());
                  EXPECT_TRUE(frame().isVisible()) << "over the program's window";
                  box.button(QMessageBox::Ok)->click();
              });
}

// A profile kept by an earlier version under the old organisation name goes
// on in the new place; the old file is left as it was.
TEST_F(VelkorStart, AProfileUnderTheOldNameIsCarriedOver)
{
    writeFiveForms(0);
    QString oldFile;
    {
        // The inner block matters: QSettings writes its pending values when it is destroyed, and
        // the bytes read below must be the finished file.
        QSettings old(QSettings::NativeFormat, QSettings::UserScope,
                      QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Velkor"));
        for (const auto& [key, value] : {std::pair{"X", 31}, {"Y", 42}, {"W", 530}, {"H", 410}})
            old.setValue(QStringLiteral("WndPos/") + key, value);
        oldFile = old.fileName();
    }
    const std::vector<unsigned char> oldBytes = engine_testing::readBytes(oldFile.toStdString());
    ASSERT_TRUE(startApp());
    EXPECT_EQ(frame().pos(), QPoint(31, 42));
    EXPECT_EQ(frame().size(), QSize(530, 410));
    // A default QSettings uses the organisation and application names the program has set, so it
    // is asked after the start.
    const QString current = QSettings().fileName();
    EXPECT_FALSE(current.contains(QStringLiteral("AppWizard"))) << current.toStdString();
    EXPECT_TRUE(current.contains(QStringLiteral("Velkor"))) << current.toStdString();

    // The old file still says 31 and 42. Moving to 60 and 70 and starting again shows that the old
    // values are not copied over the new ones a second time.
    frame().move(60, 70);
    frame().close();
    EXPECT_EQ(QSettings().value(QStringLiteral("WndPos/X")).toInt(), 60);
    EXPECT_EQ(engine_testing::readBytes(oldFile.toStdString()), oldBytes) << "the old file is left as it was";
    ASSERT_TRUE(startApp());
    EXPECT_EQ(frame().pos(), QPoint(60, 70)) << "the new place is read from now on";
}

// Without a display the program ends with one line that says so, and exit
// status 1, rather than with Qt's abort.
TEST(VelkorNoDisplay, EndsWithOneClearLine)
{
    // The variables are removed with env -u because the child would otherwise inherit the display
    // or platform the tests themselves run on.
    const engine_testing::ToolRun run = engine_testing::runTool(
        {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", VELKOR_PROGRAM});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string& said = run.err;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // rfind with position 0 can match at the very beginning and nowhere else, so this asks whether
    // the output starts with these words.
    EXPECT_EQ(said.rfind("velkor: нет дисплея", 0), 0u) << said;
    EXPECT_NE(said.find("DISPLAY=не задан"), std::string::npos) << said;
}

// With a display or a platform given that Qt cannot use, the program says
// so and gives Qt's own reason, not that there is no display.
TEST(VelkorNoDisplay, AGivenDisplayQtCannotUseGetsQtsReason)
{
    const struct {
        const char* setting;
        const char* reason;
    } cases[] = {
        {"DISPLAY=:4093", "xcb"},
        {"QT_QPA_PLATFORM=nosuchplatform", "nosuchplatform"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // The three variables are removed first and one is then set, so the child sees exactly the
        // setting of this case.
        const engine_testing::ToolRun run = engine_testing::runTool(
            {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", c.setting, VELKOR_PROGRAM});
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string& said = run.err;
        EXPECT_EQ(said.rfind("velkor: Qt не смог открыть окна программы", 0), 0u) << said;
        EXPECT_NE(said.find(c.setting), std::string::npos) << said;
        // The search begins at the first line break because the first line quotes the setting:
        // "nosuchplatform" would be found there even if Qt's own lines were missing.
        EXPECT_NE(said.find(c.reason, said.find('\n')), std::string::npos) << "Qt's lines follow: " << said;
        EXPECT_EQ(said.find("нет дисплея"), std::string::npos) << said;
    }
}

} // namespace
