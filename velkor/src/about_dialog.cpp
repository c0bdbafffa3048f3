#include "about_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace velkor {

void ShowAboutDlg(QWidget* parent, const char* registryKey, const char* title, const char* version,
                  const char* company)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("О программе"));
    auto* layout = new QVBoxLayout(&dialog);

    auto* name = new QLabel(QString::fromUtf8(title), &dialog);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    name->setFont(bold);
    layout->addWidget(name);
    layout->addWidget(new QLabel(QStringLiteral("Версия %1").arg(QString::fromUtf8(version)), &dialog));
    if (company && *company)
        layout->addWidget(new QLabel(QString::fromUtf8(company), &dialog));
    auto* key = new QLabel(QStringLiteral("Настройки: %1").arg(QString::fromUtf8(registryKey)), &dialog);
    key->setEnabled(false);
    layout->addWidget(key);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

} // namespace velkor
