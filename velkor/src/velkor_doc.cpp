#include "velkor_doc.h"

#include <QFile>

namespace velkor {

bool CVelkorDoc::OnOpenDocument(const QString& path, QString& error)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return true;
    error = QStringLiteral("Не удалось открыть документ «%1»: %2.").arg(path, file.errorString());
    return false;
}

} // namespace velkor
