// The form view: page switching, forms with one page, clearing, save and
// restore, printing through the printing class, and what is kept at exit.

#include "program_fixture.h"
#include "today.h"

#include <baslo/baslo.h>

#include <QLineEdit>
#include <QTest>

#include <sys/resource.h>

#include <csignal>

namespace {

using velkor_test::ProgramTest;
using velkor_test::RecordingPrinting;
using velkor_test::TestPage;
using namespace velkor;

// Drives the started program as an operator would, through menu actions and keys, and checks the
// pages, the data file, the messages and the print job that result. A test writes the ini and form
// files, starts the program, fills fields, sets the path the file dialog will answer with, and
// then triggers a command. Errors and questions pile up in the recorded dialogs and printing calls
// in the shared log, so counts run on through a test unless it clears them. Pages are fetched
// again through page1() and page2() after a form is chosen, because choosing a form loads its
// pages afresh.
class VelkorView : public ProgramTest {
protected:
    // The states come in a fixed order: restore, save, previous page, next page, clear, print
    // application, print signature. The expected lists in the tests depend on it, so a command
    // added in the middle shifts them all.
    std::vector<bool> commandStates()
    {
        std::vector<bool> states;
        for (CommandId id : {ID_RESTORE_FROM_FILE, ID_SAVE_TO_FILE, ID_PREV_PAGE, ID_NEXT_PAGE, ID_CLEAR_FIELDS,
                             ID_PRINT_APPLICATION, ID_PRINT_SIGNATURE})
            states.push_back(action(id)->isEnabled());
        return states;
    }

    // Goes through the menu item, so the form is changed the way the operator changes it, with the
    // question about unsaved changes where there are any. The index is zero-based and the same as
    // CurrentForm.
    void chooseForm(int index) { view().FormsMenu()->actions().at(index)->trigger(); }

    // Reads raw bytes without decoding, so comparisons also catch a change of encoding or line
    // ends.
    std::string fileText(const QString& path)
    {
        const std::vector<unsigned char> bytes = engine_testing::readBytes(path.toStdString());
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(VelkorView, PagesSwitchByCommandAndByKeyFromInsideAnEdit)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    // Shortcuts and keyboard focus work only in an active window, so the test waits for activation
    // before it sends keys.
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    //                                restore save  prev   next   clear print  signature
    EXPECT_EQ(commandStates(), std::vector<bool>({true, true, false, true, true, true, true}));

    auto* edit = static_cast<QLineEdit*>(page1()->name.Editor());
    edit->setText(QStringLiteral("abc def"));
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    // Previous page is disabled on page 1, so the edit keeps Ctrl+Left.
    QTest::keyClick(edit, Qt::Key_Left, Qt::ControlModifier);
    // setText leaves the cursor at the end, position 7 of "abc def", and Ctrl+Left takes it to the
    // start of "def", which is 4. The key reached the edit and not the page command.
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_EQ(view().CurrentPage(), 1);

    // Next page is enabled here, so the same kind of key is taken as a shortcut although the focus
    // is in the edit.
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(view().CurrentPage(), 2);
    EXPECT_FALSE(page1()->isVisible());
    EXPECT_TRUE(page2()->isVisible());
    EXPECT_EQ(commandStates(), std::vector<bool>({true, true, true, false, true, true, true}));

    QWidget* edit2 = page2()->name.Editor();
    edit2->setFocus();
    // On page 2 the next-page command is disabled, so the key must not turn the page or wrap round
    // to page 1.
    QTest::keyClick(edit2, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(view().CurrentPage(), 2) << "next page on page 2 does nothing";

    action(ID_PREV_PAGE)->trigger();
    EXPECT_EQ(view().CurrentPage(), 1);
    EXPECT_TRUE(page1()->isVisible());
    EXPECT_FALSE(page2()->isVisible());
}

TEST_F(VelkorView, AFormWithoutItsReverseFileWorksWithPageOneAlone)
{
    writeFiveForms(1);
    std::filesystem::remove(formFolder / "ZP23ob_print.korvat");
    ASSERT_TRUE(startApp());
    // The start has already logged its registrations. Clearing them leaves the calls made by the
    // change of form.
    log->calls.clear();

    chooseForm(2);
    // The old form's two pages are given up before the new front is registered. Handle 2, the
    // signature blank, stays registered, and the new front gets 3 because numbers are not used
    // again.
    EXPECT_EQ(log->calls, std::vector<std::string>({"unregister 0", "unregister 1", "register ZP23_print.korvat 3"}));
    ASSERT_NE(page1(), nullptr);
    EXPECT_EQ(page2(), nullptr);
    EXPECT_EQ(frame().windowTitle(), QStringLiteral("Velkor - [ Заявление ZP23 (до 14 лет) ]"));
    // A form with one page loaded cannot be saved, restored or printed as an application, while
    // clearing and the signature blank stay available.
    EXPECT_EQ(commandStates(), std::vector<bool>({false, false, false, false, true, false, true}));
    EXPECT_EQ(formChecks(), std::vector<bool>({false, false, true, false, false}));

    // Ctrl+P and Ctrl+S do nothing now.
    action(ID_PRINT_APPLICATION)->trigger();
    action(ID_SAVE_TO_FILE)->trigger();
    EXPECT_TRUE(dialogs->asked.empty());
    // The three calls are the ones checked above: neither command reached the printing or asked
    // for a file.
    EXPECT_EQ(log->calls.size(), 3u);
}

TEST_F(VelkorView, AFormThatCannotLoadLeavesNoPagesAndTheOldTitle)
{
    writeFiveForms(1);
    // The form started with, ZP21, is complete, and the one chosen afterwards lacks its front
    // file. The failure therefore happens while another form is being replaced.
    std::filesystem::remove(formFolder / "ZP12_print.korvat");
    ASSERT_TRUE(startApp());
    chooseForm(0);
    EXPECT_EQ(view().Page1(), nullptr);
    // The choice moves to the new form although nothing was loaded, so the menu mark and
    // CurrentForm agree with each other, while the title still names ZP21.
    EXPECT_EQ(view().CurrentForm(), 0);
    EXPECT_EQ(formChecks(), std::vector<bool>({true, false, false, false, false}));
    EXPECT_EQ(frame().windowTitle(), QStringLiteral("Velkor - [ Заявление ZP21 ]"));
    EXPECT_EQ(commandStates(), std::vector<bool>({false, false, false, false, true, false, true}));
}

TEST_F(VelkorView, AFormCodeWithoutPageClassesLoadsNothing)
{
    writeIni("1", 0, {{"Неизвестная", "ZP99"}});
    // The form files exist, so what stops the load is the code having no page classes. Nothing is
    // registered in that case, as the empty log shows.
    writeFormFiles("ZP99");
    ASSERT_TRUE(startApp());
    EXPECT_EQ(view().Page1(), nullptr);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(VelkorView, ChoosingTheLoadedFormAgainBringsClearedPages)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    page1()->name.setText(QStringLiteral("Иванов"));
    chooseForm(1);
    EXPECT_EQ(page1()->name.text(), "");
    // The start used handles 0, 1 and 2, so a front page registered again gets 3. A form merely
    // wiped in place would have kept 0.
    EXPECT_EQ(view().FormType1(), 3) << "the form was registered afresh";
}

TEST_F(VelkorView, ClearEmptiesBothPages)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    page1()->name.setText(QStringLiteral("Иванов"));
    page2()->address.setText(QStringLiteral("Москва\r\nЛенина, 1"));
    // The answer is moved away from its cleared state first, so that finding "no" checked at the
    // end shows that clearing did it.
    page2()->yes.setChecked(true);
    action(ID_CLEAR_FIELDS)->trigger();
    EXPECT_EQ(page1()->name.text(), "");
    EXPECT_EQ(page2()->address.text(), "");
    // Clearing puts the answer back to "no" and does not leave the pair without a choice.
    EXPECT_TRUE(page2()->no.isChecked());
}

TEST_F(VelkorView, SaveClearRestoreAndAnotherFormsDataLeavesItEmpty)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    dialogs->path = QString::fromStdString(dir.file("form.xml"));
    page1()->name.setText(QStringLiteral("Иванов"));
    page1()->born.setDate(QDate(2008, 3, 5));
    page2()->address.setText(QStringLiteral("Москва\r\nЛенина, 1"));
    page2()->yes.setChecked(true);
    page2()->why.setText(QStringLiteral("служил"));

    action(ID_SAVE_TO_FILE)->trigger();
    EXPECT_TRUE(dialogs->errors.empty());
    const std::string saved = fileText(dialogs->path);
    // The front page's element comes before the reverse page's in the file.
    EXPECT_LT(saved.find("<ZP21-1>"), saved.find("<ZP21-2>"));

    // The fields are emptied before the restore, so that the values found afterwards can only have
    // come from the file.
    action(ID_CLEAR_FIELDS)->trigger();
    action(ID_RESTORE_FROM_FILE)->trigger();
    // The dialog records false when it is asked for a file to save and true for one to restore, so
    // this also shows one question for each command.
    EXPECT_EQ(dialogs->asked, std::vector<bool>({false, true}));
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_EQ(page1()->name.text(), QStringLiteral("Иванов"));
    EXPECT_EQ(page1()->born.date(), QDate(2008, 3, 5));
    EXPECT_EQ(page2()->address.text(), QStringLiteral("Москва\r\nЛенина, 1"));
    EXPECT_TRUE(page2()->yes.isChecked());
    // A restored text is of little use in a field the operator cannot reach, so the field's
    // enabled state is checked together with its value.
    EXPECT_TRUE(page2()->why.isEnabled());
    EXPECT_EQ(page2()->why.text(), QStringLiteral("служил"));

    chooseForm(2);
    // Something has to be on the page before the restore, or an empty field afterwards would prove
    // nothing.
    page1()->name.setText(QStringLiteral("на экране"));
    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_EQ(page1()->name.text(), "") << "ZP21 data has nothing for ZP23";
    EXPECT_EQ(page2()->address.text(), "");
    // Restoring reads the file and must not write to it, even when it holds nothing for the form
    // on screen.
    EXPECT_EQ(fileText(dialogs->path), saved);
}

TEST_F(VelkorView, ACancelledFileDialogDoesNothing)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    page1()->name.setText(QStringLiteral("Иванов"));
    // No path was given to the dialogs, and an empty path stands for a dialog the operator
    // cancelled. Both commands ask and then stop without a message.
    action(ID_SAVE_TO_FILE)->trigger();
    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_EQ(dialogs->asked.size(), 2u);
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_EQ(page1()->name.text(), QStringLiteral("Иванов"));
}

TEST_F(VelkorView, AFileThatIsNotXmlGetsOneMessageAndStaysAsItWas)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    dialogs->path = QString::fromStdString(dir.file("notes.xml"));
    // Both elements are left open, so the text cannot be read as XML.
    const std::string notes = "<root><ZP21-1>";
    engine_testing::writeBytes(dialogs->path.toStdString(), {notes.begin(), notes.end()});
    page1()->name.setText(QStringLiteral("Иванов"));

    action(ID_SAVE_TO_FILE)->trigger();
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("notes.xml")));
    // Saving into an existing file depends on that file being readable. If it is not, the save is
    // refused and the operator's notes are not overwritten.
    EXPECT_EQ(fileText(dialogs->path), notes);

    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_EQ(dialogs->errors.size(), 2u);
    EXPECT_EQ(page1()->name.text(), QStringLiteral("Иванов"));
}

// Files the pages' reader once restored without a word, and saved back
// broken, are refused in one message saying what is wrong: both pages keep
// what they showed, nobody is asked to restore them anyway, and a save
// leaves the file as it was.
TEST_F(VelkorView, AFileThatIsNotWellFormedIsRefusedInSightAndTheFormStaysAsItWas)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    dialogs->path = QString::fromStdString(dir.file("data.xml"));
    // Page 2's part is sound in every case. If the pages were restored one by one, "Москва" would
    // replace "Тверь" on page 2 even though page 1 was refused.
    const auto file = [](const std::string& front) {
        return "<root><ZP21-1>" + front + "</ZP21-1><ZP21-2><m_text1>Москва</m_text1></ZP21-2></root>";
    };
    // Each case breaks one rule: an entity never declared, an ampersand without its semicolon, an
    // attribute given twice, a second root element, an empty XML version, and the byte order mark
    // EF BB BF written twice. The second text is the part of the message that must name the fault.
    const struct {
        std::string bytes;
        const char* said;
    } cases[] = {
        {file("<m_text1>Ива&foo;нова</m_text1>"), "ссылка на сущность «&foo;», которая в нём не объявлена"},
        {file("<m_text1>Ива&amp нова</m_text1>"), "знак «&» не начинает ссылку"},
        {file("<m_text1 a=\"1\" a=\"2\">Иванова</m_text1>"), "у элемента дважды дан атрибут «a»"},
        {file("<m_text1>Иванова</m_text1>") + "<root/>", "стоит второй элемент «root»"},
        {"<?xml version=\"\"?>" + file("<m_text1>Иванова</m_text1>"),
         "в строке 1 в его объявлении «<?xml … ?>» версия XML пуста"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" + file("<m_text1>Иванова</m_text1>"), "знак порядка байтов U+FEFF стоит дважды"},
    };
    page1()->name.setText(QStringLiteral("Петров"));
    page2()->name.setText(QStringLiteral("Тверь"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Cleared for each case, so that one message after the restore and two after the save
        // belong to this file alone.
        dialogs->errors.clear();
        engine_testing::writeBytes(dialogs->path.toStdString(), {c.bytes.begin(), c.bytes.end()});
        action(ID_RESTORE_FROM_FILE)->trigger();
        ASSERT_EQ(dialogs->errors.size(), 1u);
        EXPECT_TRUE(dialogs->errors[0].contains(QString::fromUtf8(c.said))) << dialogs->errors[0].toStdString();
        EXPECT_TRUE(dialogs->restoreQuestions.empty());
        EXPECT_EQ(page1()->name.text(), QStringLiteral("Петров"));
        EXPECT_EQ(page2()->name.text(), QStringLiteral("Тверь"));
        action(ID_SAVE_TO_FILE)->trigger();
        EXPECT_EQ(dialogs->errors.size(), 2u);
        // The save met the same fault and left the bytes alone, so the broken file can still be
        // repaired by hand.
        EXPECT_EQ(fileText(dialogs->path), c.bytes);
    }
}

TEST_F(VelkorView, ExitKeepsTheChosenFormAndTheWindowPosition)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    chooseForm(3);
    frame().move(33, 44);
    frame().resize(500, 400);
    // The position is read back instead of taken as 33, 44, because a window manager may place the
    // window elsewhere.
    const QPoint where = frame().pos();
    // Closing the window is what writes the last form and the window position, so the checks of
    // the ini file and of the next start come after it.
    frame().close();
    EXPECT_EQ(basloGetProfileInt(iniPath.c_str(), "FORMS_DEFS", "LAST_FORM", 99, 0), 3);

    ASSERT_TRUE(startApp());
    EXPECT_EQ(view().CurrentForm(), 3);
    EXPECT_EQ(frame().pos(), where);
    EXPECT_EQ(frame().size(), QSize(500, 400));
}

TEST_F(VelkorView, WithoutFormsTheLastFormIsWrittenAsMinusOne)
{
    // LAST_FORM starts as 2, so the -1 found after closing was written by this run. The second
    // start then has to accept that value without choosing a form.
    writeIni("0", 2, {});
    ASSERT_TRUE(startApp());
    frame().close();
    EXPECT_EQ(basloGetProfileInt(iniPath.c_str(), "FORMS_DEFS", "LAST_FORM", 99, 0), -1);
    ASSERT_TRUE(startApp());
    EXPECT_EQ(view().CurrentForm(), -1);
}

TEST_F(VelkorView, PrintingFillsAndPrintsPageOneThenPageTwoAsOneJob)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    page1()->name.setText(QStringLiteral("Ив"));
    page1()->born.setDate(QDate(2008, 3, 5));
    // A null date has to print as empty fields. Page 1's date of issue keeps today's date, so the
    // two pages show both outcomes in fields 4 to 6.
    page2()->issued.setDate(QDate());
    // Drops the registrations logged at the start, so that the list below is the print job alone.
    log->calls.clear();

    action(ID_PRINT_APPLICATION)->trigger();
    const DateParts today = SplitDate(velkor::Today());
    const std::string todayParts = " Field4=" + today.day + " Field5=" + today.month + " Field6=" + today.year;
    const std::string no = " Field7=\xCD\xC5\xD2  Field8="; // "НЕТ " whole in the first cell
    // One begin and one end enclose both pages, and each page is filled before it is printed.
    // Texts reach the printing in Windows-1251, where "Ив" is the bytes C8 E2. Page 2's whole date
    // in field 3 is today because the test never set it.
    EXPECT_EQ(log->calls, std::vector<std::string>({
                              "begin",
                              "values 0 Field1=\xC8\xE2 Field2= Field3=05.03.2008" + todayParts + no,
                              "print 0 0x0B000000",
                              "values 1 Field1= Field2= Field3=" + FormatWholeDate(velkor::Today()) +
                                  " Field4= Field5= Field6=" + no,
                              "print 1 0x0E000000",
                              "end",
                          }));
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(VelkorView, PrintFailuresReachTheOperator)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    log->calls.clear();

    // The Cyrillic letters exist in Windows-1251 and the Chinese character does not, so the
    // message has to name that one character and not the whole text.
    page2()->printedPast = QStringLiteral("Ли 李");
    action(ID_PRINT_APPLICATION)->trigger();
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("«李»")));
    EXPECT_TRUE(log->calls.empty()) << "no job is begun for text the forms cannot print";
    page2()->printedPast.clear();

    log->beginFails = true;
    action(ID_PRINT_APPLICATION)->trigger();
    ASSERT_EQ(dialogs->errors.size(), 2u);
    EXPECT_EQ(dialogs->errors[1], QStringLiteral("принтер не отвечает"));
    // After a failed begin nothing is filled, printed or ended, since there is no job to close.
    // The printing's own message is shown as it is.
    EXPECT_EQ(log->calls, std::vector<std::string>({"begin"}));

    log->beginFails = false;
    log->endFails = true;
    log->calls.clear();
    action(ID_PRINT_SIGNATURE)->trigger();
    // The signature blank is registered as 2 and has no values to fill. Printing it succeeded, and
    // the failure of the final step must still reach the operator.
    EXPECT_EQ(log->calls, std::vector<std::string>({"begin", "print 2 0x0F000000", "end"}));
    ASSERT_EQ(dialogs->errors.size(), 3u);
    EXPECT_EQ(dialogs->errors[2], QStringLiteral("задание не принято"));
}

TEST_F(VelkorView, WithoutThePrintingLibraryNoFormLoadsAndNothingPrints)
{
    writeFiveForms(2);
    // The pages and dialogs are replaced by the fixture's, while the printing is left at its
    // default, which is the part under test.
    AppServices services = AppServices::Defaults();
    services.pages = testPages();
    services.dialogs = dialogs;
    app = std::make_unique<CVelkorApp>(std::move(services));
    ASSERT_TRUE(app->InitInstance({}));

    EXPECT_EQ(view().FormsMenu()->actions().size(), 5);
    // The form stays chosen and checked in the menu although it has no pages.
    EXPECT_EQ(formChecks(), std::vector<bool>({false, false, true, false, false}));
    EXPECT_EQ(view().Page1(), nullptr);
    EXPECT_EQ(commandStates(), std::vector<bool>({false, false, false, false, true, false, false}));
    // The handlers are called directly because a disabled action would not pass a trigger on to
    // them. They have to return quietly when there is no printing.
    view().OnPrintSignatureBlank();
    view().OnPrintApplication();
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(VelkorView, CheckedEditsAreMarkedWhenTheirTextDoesNotFit)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    // This printing shares the fixture's log, so the answer set in log->fit and the count in
    // log->checks belong to the calls made here.
    RecordingPrinting printing(log);
    TestPage& page = *page1();

    log->fit = FormPrinting::Fit::DoesNotFit;
    EXPECT_TRUE(page.CheckFields(printing, 0)) << "an empty text fits";
    EXPECT_EQ(log->checks, 0) << "and the printing is not asked";
    EXPECT_FALSE(page.name.IsMarked());

    page.name.setText(QStringLiteral("Константинопольский"));
    // False means that at least one edit does not fit. The same call colours the edit, so the
    // result and the mark are settled together.
    EXPECT_FALSE(page.CheckFields(printing, 0));
    EXPECT_TRUE(page.name.IsMarked());
    EXPECT_EQ(page.name.Editor()->palette().color(QPalette::Base), CMarkedEdit::kMarkedColor);

    log->fit = FormPrinting::Fit::Fits;
    EXPECT_TRUE(page.CheckFields(printing, 0));
    EXPECT_FALSE(page.name.IsMarked());
    EXPECT_EQ(page.name.Editor()->palette().color(QPalette::Base), CMarkedEdit::kPlainColor);

    // The edit is marked again and then emptied. An empty text is accepted without asking the
    // printing, and that shortcut must still take the old mark away.
    log->fit = FormPrinting::Fit::DoesNotFit;
    ASSERT_FALSE(page.CheckFields(printing, 0));
    page.name.setText(QString());
    EXPECT_TRUE(page.CheckFields(printing, 0));
    EXPECT_FALSE(page.name.IsMarked()) << "an edit emptied since it was marked fits again";

    page.name.setText(QStringLiteral("Иванов"));
    ASSERT_FALSE(page.CheckFields(printing, 0));
    page.name.setText(QStringLiteral("✓"));
    // The count is taken after the text is set, so the comparison below covers CheckFields alone.
    // The refused character leaves the edit empty, and an empty edit is not put to the printing.
    const int asked = log->checks;
    EXPECT_EQ(page.name.text(), QString()) << "the forms cannot print it, so the edit does not hold it";
    EXPECT_TRUE(page.CheckFields(printing, 0));
    EXPECT_EQ(log->checks, asked);
    EXPECT_FALSE(page.name.IsMarked());

    page.name.setText(QStringLiteral("Иванов"));
    ASSERT_FALSE(page.CheckFields(printing, 0));

    // Unknown is a third answer: it does not fail the page, and it neither sets nor removes a
    // mark. The edit is marked just before, so that a removed mark would show.
    log->fit = FormPrinting::Fit::Unknown;
    page.name.setText(QStringLiteral("Иванов"));
    EXPECT_TRUE(page.CheckFields(printing, 0));
    EXPECT_TRUE(page.name.IsMarked()) << "a check that cannot tell leaves the mark alone";
}

// The data file is replaced once with both pages in it: a failure while
// writing it (here the disk takes no more than page 1's part would need)
// leaves the old file byte for byte, never page 1 new and page 2 old.
TEST_F(VelkorView, AFailedSaveLeavesTheOldFileByteForByte)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    dialogs->path = QString::fromStdString(dir.file("data.xml"));
    const std::string old = "<?xml version=\"1.0\"?>\n<root>\n\t<ZP21-1>\n\t\t<m_text1>Старое</m_text1>\n"
                            "\t</ZP21-1>\n</root>\n";
    engine_testing::writeBytes(dialogs->path.toStdString(), {old.begin(), old.end()});
    page1()->name.setText(QStringLiteral("Новое"));
    // Four thousand characters on page 2 push the file well past the 2000-byte limit set below, so
    // the write has to fail.
    page2()->address.setText(QString(4000, QLatin1Char('x')));

    // By default the signal for passing the file size limit ends the process. With it ignored, the
    // write returns an error that the program can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limit = before;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    limit.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    action(ID_SAVE_TO_FILE)->trigger();
    // Put back before any assertion, because a failed ASSERT returns from the test and the limit
    // would then apply to everything run after it in this process.
    setrlimit(RLIMIT_FSIZE, &before);

    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("data.xml"))) << dialogs->errors[0].toStdString();
    EXPECT_EQ(fileText(dialogs->path), old);
    // A leftover is recognised by a name that begins with "data.xml" and goes on, such as
    // "data.xml.tmp". The data file itself and unrelated names pass.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == "data.xml" || entry.path().filename().string().find("data.xml") != 0)
            << "a temporary file is left: " << entry.path();

    // With room on the disk the one replacement holds both pages.
    page2()->address.setText(QStringLiteral("кв. 5"));
    action(ID_SAVE_TO_FILE)->trigger();
    // Still the one message from the failed save, so this save went through.
    EXPECT_EQ(dialogs->errors.size(), 1u);
    const std::string saved = fileText(dialogs->path);
    EXPECT_NE(saved.find("<m_text1>Новое</m_text1>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<m_text2>кв. 5</m_text2>"), std::string::npos) << saved;
}

// A file in Windows-1251 that does not say so is refused with one message:
// the edits keep what they show and the file is not rewritten. One that
// declares its encoding is read through the engine's own table.
TEST_F(VelkorView, AnUndeclaredWindows1251FileIsRefusedAndADeclaredOneRestores)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    dialogs->path = QString::fromStdString(dir.file("data.xml"));
    // In Windows-1251 the name is the bytes CF E5 F2 F0 EE E2. CF opens a two-byte sequence in
    // UTF-8 and E5 cannot continue it, so the file cannot pass as UTF-8 by accident.
    const std::string name = cp1251("Петров");
    const std::string body = "<root><ZP21-1><m_text1>" + name + "</m_text1></ZP21-1></root>";
    engine_testing::writeBytes(dialogs->path.toStdString(), {body.begin(), body.end()});
    page1()->name.setText(QStringLiteral("Иванов"));

    action(ID_RESTORE_FROM_FILE)->trigger();
    ASSERT_EQ(dialogs->errors.size(), 1u) << "one message for both pages";
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("не в кодировке UTF-8"))) << dialogs->errors[0].toStdString();
    EXPECT_EQ(page1()->name.text(), QStringLiteral("Иванов"));
    action(ID_SAVE_TO_FILE)->trigger();
    EXPECT_EQ(dialogs->errors.size(), 2u);
    // A save reads the existing file first, and one it cannot decode is left byte for byte as it
    // was.
    EXPECT_EQ(fileText(dialogs->path), body) << "nothing is written over the operator's data";

    // The body is the same bytes as before. The declaration in front is the whole difference
    // between refusal and a correct restore.
    const std::string declared = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + body;
    engine_testing::writeBytes(dialogs->path.toStdString(), {declared.begin(), declared.end()});
    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_EQ(dialogs->errors.size(), 2u);
    EXPECT_EQ(page1()->name.text(), QStringLiteral("Петров"));
    action(ID_SAVE_TO_FILE)->trigger();
    EXPECT_EQ(dialogs->errors.size(), 2u);
    const std::string saved = fileText(dialogs->path);
    // Saving turns the file into UTF-8, and the declaration has to change with it, or the next
    // restore would decode the new bytes by the old table.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << saved;
    EXPECT_NE(saved.find("<m_text1>Петров</m_text1>"), std::string::npos) << saved;
}

TEST_F(VelkorView, ARestoredValueLongerThanItsEditIsReportedByQuestion)
{
    writeFiveForms(1);
    ASSERT_TRUE(startApp());
    dialogs->path = QString::fromStdString(dir.file("data.xml"));
    // The limit is asked of the edit, so the test still holds if the field's length changes. The
    // filler is plain ASCII, where one byte is one character, and it exceeds the limit by ten.
    const int holds = page2()->name.MaxLength();
    const std::string body = "<root><ZP21-1><m_text1>Петров</m_text1></ZP21-1><ZP21-2><m_text1>" +
                             std::string(static_cast<std::size_t>(holds) + 10, 'x') + "</m_text1></ZP21-2></root>";
    engine_testing::writeBytes(dialogs->path.toStdString(), {body.begin(), body.end()});

    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_EQ(page1()->name.text(), QStringLiteral("Петров"));
    EXPECT_EQ(page2()->name.text().size(), holds);
    // Page 1's value fits and is restored whole. The one message concerns page 2 and names the
    // field by its question on the form, not by its element in the file.
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("«Фамилия»"))) << dialogs->errors[0].toStdString();
    EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("не полностью")));

    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_EQ(dialogs->errors.size(), 2u) << "told again at each restore";
    // The file now holds page 2 alone, which is enough for it to count as this form's own data.
    const std::string fits = "<root><ZP21-2><m_text1>Петров</m_text1></ZP21-2></root>";
    engine_testing::writeBytes(dialogs->path.toStdString(), {fits.begin(), fits.end()});
    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_EQ(dialogs->errors.size(), 2u) << "a value that fits is not reported";
}

} // namespace
