#include "velkor_doc.h"

#include "file_refusal.h"

#include <common/regular_file.h>

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velkor {

bool CVelkorDoc::OnOpenDocument(const QString& path, QString& error)
{
    // A FIFO named on the command line would keep the program from starting.
    const int fd = common::openRegularFile(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    const int failed = errno;
    error = QStringLiteral("Не удалось открыть документ «%1»: %2.").arg(path, FileRefusalReason(path, failed));
    return false;
}

} // namespace velkor
