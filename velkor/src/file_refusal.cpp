#include "file_refusal.h"

#include <common/regular_file.h>

#include <QFile>

#include <cerrno>

namespace velkor {

QString FileRefusalReason(const QString& path, int error)
{
    if (error == EISDIR)
        return QStringLiteral("это папка");
    if (error == EINVAL) {
        switch (common::fileKindAt(QFile::encodeName(path).constData())) {
        case common::FileKind::Fifo: return QStringLiteral("это канал (FIFO), а не файл");
        case common::FileKind::Socket: return QStringLiteral("это сокет, а не файл");
        case common::FileKind::Device: return QStringLiteral("это устройство, а не файл");
        case common::FileKind::Other: return QStringLiteral("это не обычный файл");
        default: break;
        }
    }
    return qt_error_string(error);
}

QString CannotWriteText(const QString& path, int error)
{
    return QStringLiteral("Не удалось записать файл «%1»: %2.").arg(path, qt_error_string(error));
}

} // namespace velkor
