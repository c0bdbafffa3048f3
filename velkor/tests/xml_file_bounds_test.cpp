// The XML data file at its bounds: names that stand for no regular file, a
// file nested far deeper than the data file's own three levels, and a
// document whose text would be larger than a load takes. Whatever the
// program saves it reads back, and what it cannot save leaves the
// operator's file as it was.

#include "test_page.h"

#include "velkor_doc.h"
#include "xml_data_file.h"

#include "engine_testing/child_run.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/shared_files.h"
#include "engine_testing/shared_folder_targets.h"
#include "engine_testing/small_disk.h"
#include "engine_testing/tool_run.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cerrno>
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

// The deepest element under the document element and the number of
// elements, as an independent reader (Python's expat) counts them.
std::string depthAndCount(const std::string& path)
{
    const engine_testing::ToolRun run =
        engine_testing::runPython({"-c",
                                   "import sys, xml.parsers.expat\n"
                                   "depth = deepest = count = 0\n"
                                   "def start(name, attrs):\n"
                                   "    global depth, deepest, count\n"
                                   "    depth += 1; count += 1; deepest = max(deepest, depth)\n"
                                   "def end(name):\n"
                                   "    global depth\n"
                                   "    depth -= 1\n"
                                   "p = xml.parsers.expat.ParserCreate()\n"
                                   "p.StartElementHandler = start\n"
                                   "p.EndElementHandler = end\n"
                                   "p.ParseFile(open(sys.argv[1], 'rb'))\n"
                                   "print(deepest, count)\n",
                                   path});
    if (run.status != 0)
        return run.err;
    return run.out;
}

// Indentation that grows with depth once made a 98 KB file of 14,000 nested
// elements a saved file of 196 MB, which the program then refused to read.
// Such a file is saved without indentation: as small as it came, read back
// as it was, and saved again the same.
TEST_F(XmlFileBounds, AFileNestedFarDeeperThanTheDataFilesOwnLevelsSavesAsItReadsBack)
{
    constexpr int kNesting = 14000;
    std::string nested;
    for (int i = 0; i < kNesting; ++i)
        nested += "<a>";
    for (int i = 0; i < kNesting; ++i)
        nested += "</a>";
    const std::string original = "<root><TEST-1><m_text1>Петров</m_text1></TEST-1>" + nested + "</root>";
    const std::string path = dir.file("data.xml");
    writeText(path, original);
    ASSERT_LT(original.size(), 100u * 1024);

    QString error;
    ASSERT_TRUE(page->LoadFromXml(QString::fromStdString(path), error)) << error.toStdString();
    EXPECT_EQ(page->name.text(), QStringLiteral("Петров"));
    page->name.setText(QStringLiteral("Сидоров"));
    ASSERT_TRUE(page->SaveToXml(QString::fromStdString(path), error)) << error.toStdString();
    const std::string saved = fileText(path);
    EXPECT_LT(saved.size(), original.size() + 1024) << "no indentation grows with the depth";

    page->ClearFields();
    ASSERT_TRUE(page->LoadFromXml(QString::fromStdString(path), error)) << error.toStdString();
    EXPECT_EQ(page->name.text(), QStringLiteral("Сидоров"));
    ASSERT_TRUE(page->SaveToXml(QString::fromStdString(path), error)) << error.toStdString();
    EXPECT_EQ(fileText(path), saved) << "what was read back is saved again the same";

    // root, its page and seven fields, and the nest, every level kept.
    EXPECT_EQ(depthAndCount(path), std::to_string(kNesting + 1) + " " + std::to_string(kNesting + 2 + 7) + "\n");
}

// A document read within the size a load takes can grow past it when saved
// ("<" and ">" in a text are written as "&lt;" and "&gt;", a Windows-1251
// letter as two bytes of UTF-8). Such a file would never load again: it is
// not written, the message says why, and the operator's file stays.
TEST_F(XmlFileBounds, ADocumentWhoseTextWouldBeLargerThanALoadTakesIsNotSaved)
{
    const std::string path = dir.file("data.xml");
    const std::string text(velkor::XmlDataFile::kMaxFileBytes / 4 + 1024, '>');
    const std::string original = "<root><TEST-1><extra>" + text + "</extra></TEST-1></root>";
    writeText(path, original);
    page->name.setText(QStringLiteral("Петров"));
    QString error;
    EXPECT_FALSE(page->SaveToXml(QString::fromStdString(path), error));
    EXPECT_TRUE(error.contains(QStringLiteral("больше 16 МБ"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("оставлен без изменений"))) << error.toStdString();
    EXPECT_EQ(fileText(path), original);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

// Another applicant's data file, among the operator's files.
const std::string kOtherApplicant = "<root><TEST-1><m_text1>Петров</m_text1></TEST-1></root>";

// What the program says of a file it cannot write.
QString cannotWrite(const QString& path, int error = EACCES)
{
    return QStringLiteral("Не удалось записать файл «%1»: %2.").arg(path, qt_error_string(error));
}

// What a save into a file ends in, in the child that saved.
enum SaveResult { kSaved = 1, kRefusedAsUnwritable, kRefusedAsFull, kRefusedOtherwise };

int saveResult(TestPage& page, const QString& path)
{
    QString error;
    if (page.SaveToXml(path, error))
        return kSaved;
    if (error == cannotWrite(path))
        return kRefusedAsUnwritable;
    return error == cannotWrite(path, ENOSPC) ? kRefusedAsFull : kRefusedOtherwise;
}

// A member of the group replaces the operator's a.xml by a link to another
// applicant's file of the operator's. The program's save, which reads the
// file and then saves it, follows a link only where the operator made it or
// the folder's owner did; another's link gets nothing: the save is refused
// as for any file it cannot write, naming it, and the other applicant's file
// keeps every byte.
TEST_F(XmlFileBounds, ASaveFollowsALinkOnlyWhereTheOperatorOrTheFoldersOwnerMadeIt)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    for (const auto& c : engine_testing::kLinksAtTargets) {
        SCOPED_TRACE(c.what);
        const engine_testing::LinkScene scene(c, "a.xml", "b.xml", kOtherApplicant);
        ASSERT_TRUE(scene.made);
        const QString path = QString::fromStdString(scene.link.string());
        page->name.setText(QStringLiteral("Иванов"));
        QString error;
        EXPECT_EQ(page->SaveToXml(path, error), c.followed) << error.toStdString();
        const std::string other = fileText(scene.file.string());
        if (c.followed) {
            EXPECT_NE(other.find("<m_text1>Иванов</m_text1>"), std::string::npos) << other;
        } else {
            EXPECT_EQ(other, kOtherApplicant);
            EXPECT_EQ(error, cannotWrite(path));
        }
        EXPECT_TRUE(fs::is_symlink(scene.link));
    }
}

// A data file whose owner's bits give no write is saved over only by an
// operator the kernel lets write it (root, or a user through the file's
// group bits or an access list), and again by that operator; any other's
// save is refused as for any file it cannot write, and the file keeps its
// bytes. Who may use the file stays as it was.
TEST_F(XmlFileBounds, AFileWhoseOwnerMayNotWriteItIsSavedOverOnlyByWhoeverMay)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    for (const auto& w : engine_testing::kReadOnlyWriters) {
        SCOPED_TRACE(w.who);
        const engine_testing::ReadOnlyFile file(w, "data.xml", kOtherApplicant);
        ASSERT_TRUE(file.made);
        const QString path = QString::fromStdString(file.path.string());
        for (const QString& name : {QStringLiteral("Иванов"), QStringLiteral("Сидоров")}) {
            page->name.setText(name);
            const int result = engine_testing::runAs(w.user, [&] { return saveResult(*page, path); });
            EXPECT_EQ(result, w.writesOver ? kSaved : kRefusedAsUnwritable) << name.toStdString();
        }
        const std::string saved = fileText(file.path.string());
        EXPECT_EQ(saved.find("<m_text1>Сидоров</m_text1>") != std::string::npos, w.writesOver) << saved;
        if (!w.writesOver) {
            EXPECT_EQ(saved, kOtherApplicant);
        }
        EXPECT_EQ(file.access(), file.accessBefore);
    }
}

// A data file others use is saved over as it holds, not who may use it:
// where a new file could not be given the old one's owner, group, bits and
// access list, or made beside it, it is written in place; where the
// operator may not write it, the save is refused as for any file it cannot
// write, and the file keeps its bytes.
TEST_F(XmlFileBounds, ASaveChangesWhatASharedDataFileHoldsNotWhoMayUseIt)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    engine_testing::forEachSharedFile("data.xml", kOtherApplicant, [&](const auto& c, const auto& file) {
        const QString path = QString::fromStdString(file.target.string());
        const int expected = engine_testing::writes(c) ? kSaved : kRefusedAsUnwritable;
        const auto save = [&](const QString& name) {
            page->name.setText(name);
            return engine_testing::runAs(c.writer, [&] { return saveResult(*page, path); }, {engine_testing::kTeam});
        };
        EXPECT_EQ(save(QStringLiteral("Иванов")), expected);
        EXPECT_EQ(file.inode() == file.inodeBefore, c.way != engine_testing::SharedWay::kReplaced);
        EXPECT_EQ(save(QStringLiteral("Сидоров")), expected);
        const std::string saved = fileText(file.file.string());
        EXPECT_EQ(saved.find("<m_text1>Сидоров</m_text1>") != std::string::npos, engine_testing::writes(c)) << saved;
        EXPECT_EQ(file.access(), file.accessBefore);
    });
}

// On a disk with room for the earlier data file and not for the new one, or
// with none left at all, the save is refused saying so, and the earlier
// file keeps every byte, whether it would have been replaced or written in
// place (in a folder the operator may not write); with room, it is saved.
TEST_F(XmlFileBounds, ASaveThatCannotReachTheDiskWholeKeepsTheEarlierFile)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user and to mount a small disk";
    page->address.setText(QString(64 * 1024, u'a'));
    const std::string why = engine_testing::forEveryDisk([&](const auto& w, const auto& d, const auto& scene) {
        const std::string file = (scene.disk.path() / "data.xml").string();
        writeText(file, kOtherApplicant);
        ASSERT_TRUE(scene.fillBeside(file, d));

        const bool room = engine_testing::hasRoom(d);
        const QString path = QString::fromStdString(file);
        EXPECT_EQ(engine_testing::runAs(w.user, [&] { return saveResult(*page, path); }),
                  room ? kSaved : kRefusedAsFull);
        EXPECT_EQ(fileText(file) == kOtherApplicant, !room);
        EXPECT_EQ(scene.files(), 1u);
    });
    if (!why.empty())
        GTEST_SKIP() << why;
}

} // namespace
