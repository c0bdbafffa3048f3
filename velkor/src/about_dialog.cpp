#include "about_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace velkor {

void ShowAboutDlg(QWidget* parent, const QString& settingsFile, const char* title, const char* version,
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
    // Plain text the operator can read and copy, as a path is used.
    auto* settings = new QLabel(QStringLiteral("Настройки: %1").arg(settingsFile), &dialog);
    settings->setTextFormat(Qt::PlainText);
    settings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(settings);

    // Qt's Russian for "OK" keeps the Latin letters; "Закрыть" is Russian.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

} // namespace velkor
