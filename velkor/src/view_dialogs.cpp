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
        QMessageBox::warning(parent, QString::fromUtf8(kProgramTitle), text);
    }

    bool AskPrintAnyway(QWidget* parent, const QString& text) override
    {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, QMessageBox::NoButton, parent);
        QPushButton* print = box.addButton(QStringLiteral("Печатать"), QMessageBox::AcceptRole);
        QPushButton* back = box.addButton(QStringLiteral("Вернуться к заполнению"), QMessageBox::RejectRole);
        // Going back is what a stray Enter or Esc does.
        box.setDefaultButton(back);
        box.setEscapeButton(back);
        box.exec();
        return box.clickedButton() == print;
    }
};

} // namespace

std::unique_ptr<ViewDialogs> CreateViewDialogs()
{
    return std::make_unique<QtViewDialogs>();
}

} // namespace velkor
