// What the operator typed is never dropped without a word: leaving a form
// with changes not saved (another form, exit, a restore over it) asks
// first, and a data file of another application is named before anything
// of the form is touched.

#include "program_fixture.h"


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
};

// Every way of leaving, with each answer to "Сохранить изменения?": Отмена
// stays with the form and what was typed, Нет goes on as though nothing were
// asked, Да saves and then goes on.
TEST_F(VelkorLeaving, EachWayOfLeavingChangesAsksFirstAndEachAnswerDoesWhatItSays)
{
    const std::string saved = dir.file("saved.xml");
    const std::string other = dir.file("other.xml");
    struct Way {
        const char* name;
        std::function<void()> leave;
        std::function<bool()> left;
    };
    const Way ways[] = {
        {"another form", [&] { chooseForm(3); }, [&] { return view().CurrentForm() == 3; }},
        {"the same form again", [&] { chooseForm(1); }, [&] { return page1()->name.text().isEmpty(); }},
        {"exit", [&] { action(ID_APP_EXIT)->trigger(); }, [&] { return !frame().isVisible(); }},
        {"a restore over it",
         [&] {
             // The file to save into is asked for first, when the answer is Да.
             dialogs->nextPaths = {QString::fromStdString(other)};
             if (dialogs->saveChanges == SaveChanges::Save)
                 dialogs->nextPaths.insert(dialogs->nextPaths.begin(), QString::fromStdString(saved));
             action(ID_RESTORE_FROM_FILE)->trigger();
         },
         [&] { return page1()->name.text() == QStringLiteral("Петров"); }},
    };
    for (const Way& way : ways) {
        for (const SaveChanges answer : {SaveChanges::Cancel, SaveChanges::Discard, SaveChanges::Save}) {
            SCOPED_TRACE(std::string(way.name) + " " + std::to_string(static_cast<int>(answer)));
            fs::remove(saved);
            writeFile(other, "<root><ZP21-1><m_text1>Петров</m_text1></ZP21-1></root>");
            ASSERT_TRUE(startApp());
            page1()->name.setText(QStringLiteral("Иванов"));
            dialogs->saveQuestions.clear();
            dialogs->saveChanges = answer;
            dialogs->path = QString::fromStdString(saved);
            dialogs->nextPaths.clear();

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
