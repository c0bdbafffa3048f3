/*
 * Gives the running application two Russian translators, both owned by it: a small built-in table
 * and Qt's qtbase_ru file. Qt asks the translator installed last first, so the table answers only
 * for texts the file leaves untranslated. When the file cannot be loaded, the table stays in place
 * alone.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace velkor {

namespace {

const char* const kTranslatorName = "velkor-qt-russian";

// What Qt's Russian lacks: the kinds of entries in the file dialog's list.
class FileKindTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    // Nothing is loaded here, so the base would answer true and installTranslator would send no
    // language change event.
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        static constexpr struct {
            const char* english;
            const char* russian;
        } kKinds[] = {{"Drive", "Диск"}, {"Folder", "Папка"}, {"Alias", "Ярлык"}, {"Shortcut", "Ярлык"}};
        // A null string, unlike an empty one, passes the text on to the next translator.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        for (const auto& kind : kKinds)
            if (qstrcmp(sourceText, kind.english) == 0)
                return QString::fromUtf8(kind.russian);
        return {};
    }
};

} // namespace

void InstallQtTranslations()
{
    QCoreApplication* application = QCoreApplication::instance();
    // The table's name marks an earlier call, even one whose file failed to load, so nothing is
    // installed or reported twice.
    if (!application || application->findChild<QTranslator*>(QString::fromLatin1(kTranslatorName)))
        return;
    auto* kinds = new FileKindTexts(application);
    kinds->setObjectName(QString::fromLatin1(kTranslatorName));
    QCoreApplication::installTranslator(kinds);

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder)) {
        delete translator;
        std::fprintf(stderr,
                     "velkor: нет переводов Qt на русский (qtbase_ru.qm в %s): "
                     "стандартные окна останутся на английском\n",
                     folder.toLocal8Bit().constData());
        return;
    }
    QCoreApplication::installTranslator(translator);
}

} // namespace velkor
