// libFuzzer entry: the program's XML data file, loaded, its fields read, one
// field written and the file saved. A field read holds no character XML does
// not allow, so none reaches an edit as something else; what a field is
// given must read back from the saved file, whatever else the file held.

#include "fuzz_support.h"

#include <xml_data_file.h>

#include <QString>

#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QString path = QString::fromStdString(fuzz::writeInput(data, size, ".xml"));
    velkor::XmlDataFile file;
    QString error;
    if (file.Load(path, error) != velkor::XmlDataFile::LoadResult::Loaded)
        return 0;
    for (const char* page : {"ZP21-1", "ZP12-1", "root"})
        for (const char* field : {"m_text1", "m_fam", "a"})
            if (const std::optional<QString> text =
                    file.FieldText(QString::fromLatin1(page), QString::fromLatin1(field)))
                for (const QChar c : *text)
                    if ((c < u' ' && c != u'\t' && c != u'\n' && c != u'\r') || c == u'\uFFFE' || c == u'\uFFFF')
                        std::abort();

    const QString written = QStringLiteral("Иванов\nИван <&> \"x\"");
    velkor::XmlDataFile::SetFieldText(file.FindOrAppendField(QStringLiteral("ZP21-1"), QStringLiteral("m_fam")),
                                      written);
    const QString saved = QString::fromStdString((fuzz::runFolder() / "saved.xml").string());
    if (!file.Save(saved, error))
        return 0;
    velkor::XmlDataFile again;
    if (again.Load(saved, error) != velkor::XmlDataFile::LoadResult::Loaded ||
        again.FieldText(QStringLiteral("ZP21-1"), QStringLiteral("m_fam")) != written)
        std::abort();
    return 0;
}
