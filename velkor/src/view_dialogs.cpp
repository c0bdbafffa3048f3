#include "view_dialogs.h"

#include "app_texts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace velkor {

namespace {

class QtViewDialogs final : public ViewDialogs {
public:
    QString AskXmlPath(QWidget* parent, bool open) override
    {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("*.xml"));
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    void ShowError(QWidget* parent, const QString& text) override
    {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok, parent);
        ShowAsItStands(box);
        box.exec();
    }

    bool AskPrintAnyway(QWidget* parent, const QString& text) override
    {
        return AskGoOn(parent, text, QStringLiteral("Печатать"), QStringLiteral("Вернуться к заполнению"));
    }

    SaveChanges AskSaveChanges(QWidget* parent, const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, QString::fromUtf8(kProgramTitle), text, QMessageBox::NoButton, parent);
        ShowAsItStands(box);
        QPushButton* save = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        QPushButton* discard = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
        // Enter saves, as desktop programs do; Esc stays with the form.
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == save)
            return SaveChanges::Save;
        return box.clickedButton() == discard ? SaveChanges::Discard : SaveChanges::Cancel;
    }

    bool AskRestoreAnyway(QWidget* parent, const QString& text) override
    {
        return AskGoOn(parent, text, QStringLiteral("Восстановить"), QStringLiteral("Оставить форму как есть"));
    }

private:
    // The texts quote paths, names and pieces of the operator's files, which
    // Qt would read as markup when one held "&lt;" or "<b>" early on.
    static void ShowAsItStands(QMessageBox& box) { box.setTextFormat(Qt::PlainText); }

    // A warning that the operator answers by going on or going back; going
    // back is what a stray Enter or Esc does.
    static bool AskGoOn(QWidget* parent, const QString& text, const QString& goOn, const QString& goBack)
    {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, QMessageBox::NoButton, parent);
        ShowAsItStands(box);
        QPushButton* go = box.addButton(goOn, QMessageBox::AcceptRole);
        QPushButton* back = box.addButton(goBack, QMessageBox::RejectRole);
        box.setDefaultButton(back);
        box.setEscapeButton(back);
        box.exec();
        return box.clickedButton() == go;
    }
};

} // namespace

std::unique_ptr<ViewDialogs> CreateViewDialogs()
{
    return std::make_unique<QtViewDialogs>();
}

} // namespace velkor
