// Qt's standard windows inside the program speak Russian: the file dialog
// of save and restore with its overwrite question, the print dialog, the
// program's own questions and the about box. Each is looked at while it is open; with VELKOR_SHOTS_KEEP set
// its picture is kept to be looked at.

#include "modal_support.h"
#include "print_dialog_support.h"
#include "program_fixture.h"
#include "sevrin_form_printing.h"

#include <gdi/cdc.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

using namespace velkor_test;

// Every text the window shows on its buttons and labels, and its title,
// without the marks of the keyboard mnemonics.
QStringList ShownTexts(const QWidget& window)
{
    QStringList texts{window.windowTitle()};
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
            texts.append(button->text());
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    for (QString& text : texts)
        text.remove(u'&');
    return texts;
}

void ExpectShown(const QWidget& window, const QStringList& russian, const QStringList& english)
{
    const QStringList shown = ShownTexts(window);
    const std::string all = shown.join(QStringLiteral(" | ")).toStdString();
    for (const QString& text : russian)
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " not in: " << all;
    for (const QString& text : english)
        EXPECT_FALSE(shown.join(u'|').contains(text)) << text.toStdString() << " in: " << all;
}

class StandardDialogs : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeFiveForms(1);
        ASSERT_TRUE(startApp());
    }
};

TEST_F(StandardDialogs, TheSaveDialogAndItsOverwriteQuestionAreRussian)
{
    const fs::path existing = dir.path() / "data.xml";
    std::ofstream(existing) << "<root/>";
    const std::unique_ptr<velkor::ViewDialogs> dialogs = velkor::CreateViewDialogs();
    QString chosen;
    WithModal([&] { chosen = dialogs->AskXmlPath(&frame(), false); },
              [&](QWidget& window) {
                  auto& fileDialog = dynamic_cast<QFileDialog&>(window);
                  fileDialog.setDirectory(QString::fromStdString(dir.path().string()));
                  // The list names the kinds of its entries in Russian too.
                  const auto* model = fileDialog.findChild<QFileSystemModel*>();
                  ASSERT_NE(model, nullptr);
                  const QModelIndex folder = model->index(QString::fromStdString(start.string()));
                  EXPECT_TRUE(QTest::qWaitFor([&] { return !model->type(folder).isEmpty(); }));
                  EXPECT_EQ(model->type(folder), QStringLiteral("Папка"));
                  KeepShot(window.grab().toImage(), "save-dialog");
                  ExpectShown(window,
                              {QStringLiteral("Сохранить как"), QStringLiteral("Сохранить"),
                               QStringLiteral("Отмена"), QStringLiteral("Перейти к:"), QStringLiteral("Имя файла:"),
                               QStringLiteral("Типы файлов:")},
                              {QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Look in"),
                               QStringLiteral("File name")});

                  fileDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("data"));
                  WithModal([&] { fileDialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click(); },
                            [&](QWidget& question) {
                                KeepShot(question.grab().toImage(), "save-overwrite");
                                ExpectShown(question, {QStringLiteral("Да"), QStringLiteral("Нет")},
                                            {QStringLiteral("already exists"), QStringLiteral("Yes")});
                                dynamic_cast<QMessageBox&>(question).button(QMessageBox::No)->click();
                            });
                  fileDialog.reject();
              });
    EXPECT_EQ(chosen, QString()) << "the overwrite was declined and the dialog cancelled";
}

TEST_F(StandardDialogs, ThePrintDialogIsRussian)
{
    const velkor::PrintTarget target = velkor::DialogPrintTarget();
    WithModal(
        [&] {
            QString error;
            EXPECT_EQ(target(&frame(), error).dc, nullptr);
        },
        [&](QWidget& window) {
            KeepShot(window.grab().toImage(), "print-dialog");
            ExpectShown(window, {QStringLiteral("Печать"), QStringLiteral("Отмена")},
                        {QStringLiteral("Print"), QStringLiteral("Cancel"), QStringLiteral("Options")});
            const QComboBox* printers = window.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            EXPECT_NE(printers->findText(QStringLiteral("Печать в файл (PDF)")), -1);
            dynamic_cast<QDialog&>(window).reject();
        });
}

// The dialog looks at the name chosen to print into and opens nothing under
// it: a link that leads nowhere is not made to lead somewhere, a FIFO holds
// nothing up, a folder is refused there, and a file is replaced only where
// the operator says so.
TEST_F(StandardDialogs, ThePrintDialogOpensNothingUnderTheNameChosenToPrintInto)
{
    const fs::path nowhere = dir.path() / "nowhere.pdf", link = dir.path() / "link.pdf",
                   fifo = dir.path() / "fifo.pdf", folder = dir.path() / "folder.pdf", file = dir.path() / "file.pdf";
    fs::create_symlink(nowhere, link);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader, so that a check that opened the FIFO for writing would not
    // hold the test up.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    fs::create_directory(folder);
    std::ofstream(file) << "earlier";
    const struct {
        const char* what;
        fs::path path;
        const char* said; // of the message the print button opens, if any
        QMessageBox::StandardButton answer;
        bool accepted;
    } cases[] = {
        {"a link that leads nowhere", link, nullptr, QMessageBox::NoButton, true},
        {"a FIFO", fifo, "FIFO", QMessageBox::Ok, false},
        {"a folder", folder, "папка", QMessageBox::Ok, false},
        {"a file the operator keeps", file, "уже существует", QMessageBox::No, false},
        {"a file the operator replaces", file, "уже существует", QMessageBox::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QString::fromStdString(c.path.string());
        const auto answer = [&](QMessageBox& message) {
            EXPECT_TRUE(message.text().contains(QString::fromUtf8(c.said))) << message.text().toStdString();
            EXPECT_TRUE(message.text().contains(path)) << message.text().toStdString();
            if (QAbstractButton* button = message.button(c.answer))
                button->click();
            else
                message.reject();
        };
        const velkor::PrintDevice device =
            DeviceForFile(velkor::DialogPrintTarget(), path, c.said ? std::function(answer) : nullptr);
        EXPECT_EQ(device.dc != nullptr, c.accepted);
        EXPECT_EQ(device.file, c.accepted ? path : QString());
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(fifo));
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier");
    ::close(reader);
}

// A printer chosen in place of a file (the name's field greyed out) is
// accepted by the dialog's own checks, as before.
TEST_F(StandardDialogs, ThePrintDialogAcceptsAPrinterAsItsOwnChecksDo)
{
    bool closed = false;
    velkor_test::WithModal(
        [] {
            QString error;
            velkor::DialogPrintTarget()(nullptr, error);
        },
        [&](QWidget& window) {
            auto* const name = window.findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* const buttons = window.findChild<QDialogButtonBox*>();
            ASSERT_TRUE(name && buttons);
            name->setEnabled(false);
            buttons->button(QDialogButtonBox::Ok)->click();
            closed = !window.isVisible();
            if (!closed)
                dynamic_cast<QDialog&>(window).reject();
        });
    EXPECT_TRUE(closed) << "the print button left the dialog open";
}

// "Сохранить изменения?" answers Да, Нет and Отмена, Esc staying with the
// form; the question before restoring another application's file keeps the
// form on Esc.
TEST_F(StandardDialogs, TheQuestionsBeforeLeavingAndRestoringAnswerAsTheirButtonsSay)
{
    using SaveChanges = velkor::ViewDialogs::SaveChanges;
    const std::unique_ptr<velkor::ViewDialogs> dialogs = velkor::CreateViewDialogs();
    const struct {
        const char* press; // a button's text, or "Esc"
        SaveChanges answer;
    } saves[] = {{"Да", SaveChanges::Save}, {"Нет", SaveChanges::Discard}, {"Отмена", SaveChanges::Cancel},
                 {"Esc", SaveChanges::Cancel}};
    for (const auto& c : saves) {
        SCOPED_TRACE(c.press);
        SaveChanges answer{};
        WithModal([&] { answer = dialogs->AskSaveChanges(&frame(), QStringLiteral("Сохранить изменения?")); },
                  [&](QWidget& window) {
                      KeepShot(window.grab().toImage(), "save-changes");
                      ExpectShown(window, {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")},
                                  {QStringLiteral("Yes"), QStringLiteral("Cancel")});
                      if (QString::fromUtf8(c.press) == QStringLiteral("Esc")) {
                          QTest::keyClick(&window, Qt::Key_Escape);
                          return;
                      }
                      for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
                          if (button->text() == QString::fromUtf8(c.press))
                              button->click();
                  });
        EXPECT_EQ(answer, c.answer);
    }
    for (const bool goOn : {true, false}) {
        bool answer = !goOn;
        WithModal([&] { answer = dialogs->AskRestoreAnyway(&frame(), QStringLiteral("Файл другого заявления.")); },
                  [&](QWidget& window) {
                      ExpectShown(window, {QStringLiteral("Восстановить"), QStringLiteral("Оставить форму как есть")},
                                  {});
                      if (!goOn) {
                          QTest::keyClick(&window, Qt::Key_Escape);
                          return;
                      }
                      for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
                          if (button->text() == QStringLiteral("Восстановить"))
                              button->click();
                  });
        EXPECT_EQ(answer, goOn);
    }
}

// The messages and questions quote paths and pieces of the operator's files
// as they stand: "&lt;" early in the text once turned the whole message
// into markup, showing "<" for it and dropping "<b>" and "&amp;".
TEST_F(StandardDialogs, MessagesShowTheirTextAsItStands)
{
    const std::unique_ptr<velkor::ViewDialogs> dialogs = velkor::CreateViewDialogs();
    const QString text = QStringLiteral("Файл «a &lt; b.xml»: «<b>Иванова</b> &amp;»");
    const auto expectAsItStands = [&](QWidget& window) {
        const QLabel* shown = nullptr;
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label->text() == text)
                shown = label;
        EXPECT_TRUE(shown && shown->textFormat() == Qt::PlainText);
        QTest::keyClick(&window, Qt::Key_Escape);
    };
    WithModal([&] { dialogs->ShowError(&frame(), text); }, expectAsItStands);
    WithModal([&] { dialogs->AskRestoreAnyway(&frame(), text); }, expectAsItStands);
    WithModal([&] { dialogs->AskSaveChanges(&frame(), text); }, expectAsItStands);
}

// The about box names the settings file in readable text, and its button
// is Russian (Qt's Russian for "OK" is the same two Latin letters, so the
// box is closed by "Закрыть").
TEST_F(StandardDialogs, TheAboutBoxShowsTheSettingsFileAndARussianButton)
{
    WithModal([&] { action(velkor::ID_APP_ABOUT)->trigger(); },
              [&](QWidget& window) {
                  KeepShot(window.grab().toImage(), "about");
                  const QString settings = QSettings().fileName();
                  EXPECT_TRUE(settings.startsWith(QString::fromStdString((dir.path() / "settings").string())));
                  const QLabel* shown = nullptr;
                  for (const QLabel* label : window.findChildren<QLabel*>())
                      if (label->text().contains(settings))
                          shown = label;
                  ASSERT_NE(shown, nullptr) << ShownTexts(window).join(u'|').toStdString();
                  EXPECT_TRUE(shown->isEnabled()) << "not in the disabled grey";
                  EXPECT_FALSE(ShownTexts(window).join(u'|').contains(QStringLiteral("SOFTWARE")));
                  const auto* buttons = window.findChild<QDialogButtonBox*>();
                  ASSERT_NE(buttons, nullptr);
                  ASSERT_NE(buttons->button(QDialogButtonBox::Close), nullptr);
                  EXPECT_EQ(buttons->button(QDialogButtonBox::Close)->text(), QStringLiteral("Закрыть"));
                  buttons->button(QDialogButtonBox::Close)->click();
              });
}

} // namespace
