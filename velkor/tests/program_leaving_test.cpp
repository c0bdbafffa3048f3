// What the operator typed is never dropped without a word: leaving a form
// with changes not saved (another form, exit, a restore over it) asks
// first, and a data file of another application is named before anything
// of the form is touched.

#include "program_fixture.h"

#include "date_typing_edit.h"
#include "keyboard_support.h"

#include <QTest>

#include <functional>

namespace {

using velkor_test::ProgramTest;
namespace fs = std::filesystem;
using namespace velkor;
using SaveChanges = ViewDialogs::SaveChanges;

class VelkorLeaving : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeFiveForms(1); // ZP21 loaded
        ASSERT_TRUE(startApp());
    }

    void chooseForm(int index) { view().FormsMenu()->actions().at(index)->trigger(); }

    void writeFile(const std::string& path, const std::string& body)
    {
        engine_testing::writeBytes(path, {body.begin(), body.end()});
    }

    std::string fileText(const std::string& path)
    {
        const std::vector<unsigned char> bytes = engine_testing::readBytes(path);
        return {bytes.begin(), bytes.end()};
    }

    // A way of leaving the form, and whether it went. A restore reads
    // `other`, which holds Петров for the front page; the caller gives the
    // file dialog its answers.
    struct Way {
        const char* name;
        std::function<void()> leave;
        std::function<bool()> left;
    };
    std::vector<Way> waysOfLeaving()
    {
        return {
            {"another form", [this] { chooseForm(3); }, [this] { return view().CurrentForm() == 3; }},
            {"the same form again", [this] { chooseForm(1); }, [this] { return page1()->name.text().isEmpty(); }},
            {"exit", [this] { action(ID_APP_EXIT)->trigger(); }, [this] { return !frame().isVisible(); }},
            {"closing the window", [this] { frame().close(); }, [this] { return !frame().isVisible(); }},
            {"a restore over it", [this] { action(ID_RESTORE_FROM_FILE)->trigger(); },
             [this] { return page1()->name.text() == QStringLiteral("Петров"); }},
        };
    }

    const std::string saved = dir.file("saved.xml");
    const std::string other = dir.file("other.xml");
};

// Every way of leaving, with each answer to "Сохранить изменения?": Отмена
// stays with the form and what was typed, Нет goes on as though nothing were
// asked, Да saves and then goes on.
TEST_F(VelkorLeaving, EachWayOfLeavingChangesAsksFirstAndEachAnswerDoesWhatItSays)
{
    for (const Way& way : waysOfLeaving()) {
        for (const SaveChanges answer : {SaveChanges::Cancel, SaveChanges::Discard, SaveChanges::Save}) {
            SCOPED_TRACE(std::string(way.name) + " " + std::to_string(static_cast<int>(answer)));
            fs::remove(saved);
            writeFile(other, "<root><ZP21-1><m_text1>Петров</m_text1></ZP21-1></root>");
            ASSERT_TRUE(startApp());
            page1()->name.setText(QStringLiteral("Иванов"));
            dialogs->saveQuestions.clear();
            dialogs->saveChanges = answer;
            dialogs->path = QString::fromStdString(saved);
            // The file to save into is asked for first, when the answer is Да;
            // a restore then asks for the file to read.
            dialogs->nextPaths = {QString::fromStdString(other)};
            if (answer == SaveChanges::Save)
                dialogs->nextPaths.insert(dialogs->nextPaths.begin(), QString::fromStdString(saved));

            way.leave();
            ASSERT_EQ(dialogs->saveQuestions.size(), 1u);
            EXPECT_TRUE(dialogs->saveQuestions[0].contains(QStringLiteral("«Заявление ZP21»")))
                << dialogs->saveQuestions[0].toStdString();
            EXPECT_TRUE(dialogs->saveQuestions[0].endsWith(QStringLiteral("Сохранить изменения?")));
            EXPECT_EQ(way.left(), answer != SaveChanges::Cancel);
            if (answer == SaveChanges::Cancel) {
                EXPECT_EQ(page1()->name.text(), QStringLiteral("Иванов"));
                EXPECT_EQ(view().CurrentForm(), 1);
                EXPECT_EQ(formChecks(), std::vector<bool>({false, true, false, false, false}));
            }
            EXPECT_EQ(fs::exists(saved), answer == SaveChanges::Save);
            if (answer == SaveChanges::Save) {
                EXPECT_NE(fileText(saved).find("<m_text1>Иванов</m_text1>"), std::string::npos) << fileText(saved);
            }
            EXPECT_TRUE(dialogs->errors.empty());
            app.reset();
        }
    }
}

// A date text typed and not taken (unfinished, or no date) cannot be saved:
// a Да saves the field's date, says so, and leaves the operator in the form
// with the text in sight, whichever way they were leaving. Leaving again
// asks again; once the text is given up with Esc, nothing is left unsaved.
TEST_F(VelkorLeaving, ADateTextNotTakenKeepsTheOperatorInTheFormAfterDa)
{
    for (const Way& way : waysOfLeaving()) {
        for (const char* typed : {"32.03.1985", "1203"}) {
            SCOPED_TRACE(std::string(way.name) + " " + typed);
            writeFile(other, "<root><ZP21-1><m_text1>Петров</m_text1></ZP21-1></root>");
            ASSERT_TRUE(startApp());
            frame().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
            page1()->name.setText(QStringLiteral("Иванов"));
            const QDate before = page1()->born.date();
            page1()->born.setFocus(Qt::TabFocusReason);
            velkor_test::TypeIntoFocus(QString::fromUtf8(typed));
            dialogs->errors.clear();
            dialogs->saveQuestions.clear();
            dialogs->saveChanges = SaveChanges::Save;
            dialogs->nextPaths = {QString::fromStdString(saved), QString::fromStdString(other)};

            way.leave();
            ASSERT_EQ(dialogs->saveQuestions.size(), 1u);
            ASSERT_FALSE(way.left()) << "the operator stays";
            EXPECT_TRUE(page1()->born.IsTyping());
            EXPECT_TRUE(page1()->born.TypingEdit()->isVisible());
            EXPECT_EQ(page1()->born.TypingEdit()->text(), QString::fromUtf8(typed)) << "in sight as typed";
            EXPECT_EQ(page1()->born.date(), before);
            ASSERT_EQ(dialogs->errors.size(), 1u);
            EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("Исправьте набранное и сохраните ещё раз")));
            EXPECT_NE(fileText(saved).find("<m_text1>Иванов</m_text1>"), std::string::npos) << fileText(saved);
            EXPECT_NE(fileText(saved).find("<m_date1>" + before.toString(QStringLiteral("dd.MM.yyyy")).toStdString()),
                      std::string::npos)
                << fileText(saved);

            dialogs->saveChanges = SaveChanges::Cancel;
            way.leave();
            EXPECT_EQ(dialogs->saveQuestions.size(), 2u) << "the text is still not saved";
            EXPECT_FALSE(way.left());

            page1()->born.setFocus(Qt::TabFocusReason);
            velkor_test::PressInFocus(Qt::Key_Escape);
            way.leave();
            EXPECT_EQ(dialogs->saveQuestions.size(), 2u) << "what the form holds is saved";
            EXPECT_TRUE(way.left());
            app.reset();
        }
    }
}

// A Да whose save the operator cancels, or which fails, leaves nothing.
TEST_F(VelkorLeaving, ASaveThatDoesNotHappenKeepsTheFormAndTheProgram)
{
    page1()->name.setText(QStringLiteral("Иванов"));
    dialogs->saveChanges = SaveChanges::Save;
    dialogs->path.clear();
    action(ID_APP_EXIT)->trigger();
    EXPECT_TRUE(frame().isVisible()) << "the save dialog was cancelled";

    const std::string notXml = dir.file("notes.xml");
    writeFile(notXml, "<root><ZP21-1>");
    dialogs->path = QString::fromStdString(notXml);
    chooseForm(3);
    EXPECT_EQ(dialogs->errors.size(), 1u) << "the failed save is reported";
    EXPECT_EQ(view().CurrentForm(), 1);
    EXPECT_EQ(page1()->name.text(), QStringLiteral("Иванов"));
}

// Nothing to lose, nothing asked: the form as loaded, saved or restored.
TEST_F(VelkorLeaving, WithoutChangesNothingIsAsked)
{
    chooseForm(2);
    dialogs->path = QString::fromStdString(dir.file("data.xml"));
    page1()->name.setText(QStringLiteral("Иванов"));
    page2()->born.setDate(QDate(1980, 1, 2));
    action(ID_SAVE_TO_FILE)->trigger();
    chooseForm(3);
    action(ID_RESTORE_FROM_FILE)->trigger();
    chooseForm(2);
    action(ID_RESTORE_FROM_FILE)->trigger();
    ASSERT_EQ(page1()->name.text(), QStringLiteral("Иванов"));
    action(ID_APP_EXIT)->trigger();
    EXPECT_TRUE(dialogs->saveQuestions.empty());
    EXPECT_FALSE(frame().isVisible());
}

// A file of another application, restored over a typed form: the message
// names the file's application and the form's before anything is touched,
// and the form stays as it was unless the operator goes on.
TEST_F(VelkorLeaving, AFileOfAnotherApplicationIsNamedAndTheFormKeptUnlessTheOperatorGoesOn)
{
    const struct {
        const char* body;
        const char* named;
    } cases[] = {
        {"<root><ZP12-1><m_text1>Петров</m_text1></ZP12-1><ZP12-2/></root>",
         "сохранён из заявления «Заявление ZP12», а выбрано заявление «Заявление ZP21»"},
        {"<data><ZP_DET_06-2><m_text1>Петров</m_text1></ZP_DET_06-2><ZP23-1/></data>",
         "сохранён из заявлений «Заявление на ребёнка до 6 лет», «Заявление ZP23 (до 14 лет)»"},
        {"<root><XYZ-1><m_text1>Петров</m_text1></XYZ-1></root>", "сохранён из заявления «XYZ»"},
        {"<root/>", "нет данных ни одного заявления"},
        // Ten named and the rest counted, however many the file holds.
        {"<root><A1/><A2/><A3/><A2-1/><A4/><A5/><A6/><A7/><A8/><A9/><A10/><A11/><A12/></root>",
         "сохранён из заявлений «A1», «A2», «A3», «A4», «A5», «A6», «A7», «A8», «A9», «A10» и ещё 2, а выбрано"},
    };
    const std::string path = dir.file("other.xml");
    dialogs->path = QString::fromStdString(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        writeFile(path, c.body);
        page1()->name.setText(QStringLiteral("Иванов"));
        page1()->born.setDate(QDate(1980, 1, 2));
        dialogs->restoreQuestions.clear();
        dialogs->restoreAnyway = false;
        action(ID_RESTORE_FROM_FILE)->trigger();
        ASSERT_EQ(dialogs->restoreQuestions.size(), 1u);
        EXPECT_TRUE(dialogs->restoreQuestions[0].contains(QString::fromUtf8(c.named)))
            << dialogs->restoreQuestions[0].toStdString();
        EXPECT_EQ(page1()->name.text(), QStringLiteral("Иванов"));
        EXPECT_EQ(page1()->born.date(), QDate(1980, 1, 2));

        dialogs->restoreAnyway = true;
        action(ID_RESTORE_FROM_FILE)->trigger();
        EXPECT_EQ(page1()->name.text(), QString()) << "going on restores what the file has for the form: nothing";
        EXPECT_EQ(page1()->born.date(), QDate());
    }
    EXPECT_TRUE(dialogs->errors.empty());

    // A file that holds either page of the form is the form's own.
    writeFile(path, "<root><ZP12-1/><ZP21-2><m_text1>Петров</m_text1></ZP21-2></root>");
    dialogs->restoreQuestions.clear();
    action(ID_RESTORE_FROM_FILE)->trigger();
    EXPECT_TRUE(dialogs->restoreQuestions.empty());
    EXPECT_EQ(page2()->name.text(), QStringLiteral("Петров"));
}

} // namespace
