#include "print_file_check.h"

#include "file_refusal.h"

#include <common/regular_file.h>
#include <common/replace_file.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>

#include <cerrno>

namespace velkor {
namespace {

// Why nothing can be printed into `path`, where `kind` stands; empty when
// the print may try.
QString PrintFileRefusal(const QString& path, common::FileKind kind)
{
    if (path.isEmpty())
        return QStringLiteral("Не указано имя файла.");
    if (kind == common::FileKind::Folder)
        return QStringLiteral("«%1» — это папка.").arg(path);
    if (kind != common::FileKind::Missing && kind != common::FileKind::Regular)
        return QStringLiteral("«%1»: %2.").arg(path, FileRefusalReason(path, EINVAL));
    if (!common::canReplaceFile(QFile::encodeName(path).toStdString(), common::kUsersFileOptions))
        return QStringLiteral("В файл «%1» нельзя записать.").arg(path);
    return {};
}

bool MayPrintInto(QPrintDialog& dialog, const QString& path)
{
    const common::FileKind kind = common::fileKindAt(QFile::encodeName(path).constData());
    if (const QString refusal = PrintFileRefusal(path, kind); !refusal.isEmpty()) {
        QMessageBox::warning(&dialog, dialog.windowTitle(), refusal + QStringLiteral("\nВыберите другое имя файла."));
        return false;
    }
    if (kind != common::FileKind::Regular)
        return true;
    return QMessageBox::question(&dialog, dialog.windowTitle(),
                                 QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(path),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

// The file's name is asked for only while the print into a file is
// chosen; a printer's choice goes through the dialog's own checks.
void CheckPrintFileUnopened(QPrintDialog& dialog)
{
    auto* const buttons = dialog.findChild<QDialogButtonBox*>();
    const auto* const file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !file)
        return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
        if (!file->isEnabled()) {
            // A Qt without the dialog's own checks still prints.
            if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
                dialog.accept();
        } else if (MayPrintInto(dialog, file->text()))
            dialog.accept();
    });
}

} // namespace velkor
