// The XML data file at its bounds: names that stand for no regular file.

#include "test_page.h"

#include "velkor_doc.h"
#include "xml_data_file.h"

#include "engine_testing/child_run.h"
#include "engine_testing/scratch_dir.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine_testing::ScratchDir;
using velkor_test::TestPage;

std::string fileText(const std::string& path)
{
    const std::vector<unsigned char> bytes = engine_testing::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

void writeText(const std::string& path, const std::string& text)
{
    engine_testing::writeBytes(path, {text.begin(), text.end()});
}

class XmlFileBounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = std::make_unique<TestPage>();
        ASSERT_TRUE(page->Create(&view));
        page->m_strPageName = QStringLiteral("TEST-1");
    }

    QWidget view;
    std::unique_ptr<TestPage> page;
    ScratchDir dir;
};

// A FIFO would stop the program in the open for ever; a device would never
// end. Restoring from such a name and saving to it are refused at once,
// with what stands there in the message.
TEST_F(XmlFileBounds, NamesThatAreNoRegularFileAreRefusedAtOnceAndSaidWhat)
{
    ASSERT_TRUE(engine_testing::makeFifo(dir.path() / "fifo.xml"));
    ASSERT_TRUE(engine_testing::makeSocketFile(dir.path() / "socket.xml"));
    fs::create_symlink("/dev/zero", dir.path() / "zero.xml");
    fs::create_directory(dir.path() / "folder.xml");
    const struct {
        const char* name;
        const char* said;
    } cases[] = {
        {"fifo.xml", "это канал (FIFO), а не файл"},
        {"socket.xml", "это сокет, а не файл"},
        {"zero.xml", "это устройство, а не файл"},
        {"folder.xml", "это папка"},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromStdString(dir.file(c.name));
        const QString said = QString::fromUtf8(c.said);
        const auto wrong = engine_testing::resultWithin(std::chrono::seconds(1), [&] {
            page->name.setText(QStringLiteral("на экране"));
            QString restoreError, saveError, openError;
            const bool restored = page->LoadFromXml(path, restoreError);
            const bool saved = page->SaveToXml(path, saveError);
            const bool opened = velkor::CVelkorDoc::OnOpenDocument(path, openError);
            const bool saveSaid = saveError.contains(said) && saveError.contains(QStringLiteral("без изменений"));
            return (restored || page->name.text() != QStringLiteral("на экране") ? 1 : 0)
                | (restoreError.contains(said) ? 0 : 2) | (saved ? 4 : 0) | (saveSaid ? 0 : 8)
                | (opened || !openError.contains(said) ? 16 : 0);
        });
        EXPECT_EQ(wrong, 0) << c.name
                            << " (1: restored, 2: restore not said why, 4: saved, 8: save not said why, 16: opened as "
                               "the document; none: hung)";
    }
    EXPECT_TRUE(fs::is_fifo(dir.path() / "fifo.xml")) << "nothing written in its place";
}

} // namespace
