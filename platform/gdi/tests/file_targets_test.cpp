// The files the PDF and PNG targets write, in a folder others may write and
// over a file its user made read-only.

#include "gdi/targets.h"

#include "engine_testing/scratch_dir.h"
#include "engine_testing/shared_files.h"
#include "engine_testing/shared_folder_targets.h"
#include "engine_testing/small_disk.h"
#include "engine_testing/tool_run.h"
#include "test_bitmaps.h"

#include <QImage>
#include <QPrinter>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <utility>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a page holds: a square, or beside it a picture of noise, which no
// compression makes much smaller than its 120 KB.
enum class Page { kSquare, kNoise };

const gdi_test::PackedDib& noise()
{
    static const gdi_test::PackedDib dib = [] {
        std::minstd_rand random(136);
        std::vector<uint8_t> rows(200 * 200 * 3);
        for (uint8_t& byte : rows)
            byte = static_cast<uint8_t>(random());
        return gdi_test::makeDib(200, 200, 24, {}, rows);
    }();
    return dib;
}

bool printPage(std::unique_ptr<CDC> dc, Page page = Page::kSquare)
{
    const DOCINFOA info{.lpszDocName = "page"};
    if (!dc || dc->StartDoc(&info) <= 0 || dc->StartPage() <= 0 || !dc->Rectangle(10, 10, 60, 60))
        return false;
    if (page == Page::kNoise &&
        dc->SetDIBitsToDevice(0, 0, 200, 200, 0, 0, 0, 200, noise().bits(), noise().info(), DIB_RGB_COLORS) != 200)
        return false;
    return dc->EndPage() > 0 && dc->EndDoc() > 0;
}

// A target that prints one page into `file`: a PDF document, or the first
// of PNG pages, whose names end in "-1.png".
struct FileTarget {
    const char* what;
    const char* name;
    bool (*print)(const fs::path& file, Page page);
    // Whether an outside reader takes what was written.
    bool (*readable)(const fs::path& file);
};

bool qpdfReads(const fs::path& file)
{
    const engine_testing::ToolRun check = engine_testing::runTool({"qpdf", "--check", file.string()});
    return check.status == 0 && check.out.find("No syntax or stream encoding errors") != std::string::npos;
}

// A printer set up as the print dialog sets it up to print into a PDF file.
struct FilePrinter {
    explicit FilePrinter(const fs::path& file)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file.string()));
        printer.setResolution(72);
    }

    QPrinter printer{QPrinter::HighResolution};
};

const FileTarget kTargets[] = {
    {"PDF", "print.pdf",
     [](const fs::path& file, Page page) {
         return printPage(gdi::CreatePdfDC({.path = file.string(), .dpi = 72}), page);
     },
     qpdfReads},
    {"printer's PDF file", "printed.pdf",
     [](const fs::path& file, Page page) {
         FilePrinter to(file);
         return printPage(gdi::CreatePrinterDC(to.printer), page) && to.printer.outputFileName() == file.c_str();
     },
     qpdfReads},
    {"PNG", "page-1.png",
     [](const fs::path& file, Page page) {
         const std::string prefix = file.string().substr(0, file.string().size() - std::string("-1.png").size());
         return printPage(gdi::CreateImageDC({.dpi = 30, .pathPrefix = prefix}), page);
     },
     [](const fs::path& file) { return QImage(QString::fromStdString(file.string()), "PNG").width() == 248; }},
};

std::string readAll(const fs::path& path)
{
    const std::vector<unsigned char> bytes = engine_testing::readBytes(path.string());
    return {bytes.begin(), bytes.end()};
}

// In a folder others may write, a link under the file's name is followed
// only where the writer made it or the folder's owner did: another user's
// link gets nothing, the print fails, and the file it leads to keeps its
// bytes.
TEST(FileTargets, ALinkIsFollowedOnlyWhereTheWriterOrTheFoldersOwnerMadeIt)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    for (const FileTarget& target : kTargets) {
        for (const auto& c : engine_testing::kLinksAtTargets) {
            SCOPED_TRACE(std::string(target.what) + ", " + c.what);
            const engine_testing::LinkScene scene(c, target.name, "other", "the writer's notes");
            ASSERT_TRUE(scene.made);
            EXPECT_EQ(target.print(scene.link, Page::kSquare), c.followed);
            if (c.followed) {
                EXPECT_TRUE(target.readable(scene.file));
            } else {
                EXPECT_EQ(readAll(scene.file), "the writer's notes");
            }
            EXPECT_TRUE(fs::is_symlink(scene.link));
        }
    }
}

// A file whose owner's bits give no write is printed over only by a writer
// the kernel lets write it (root, or a user through the file's group bits or
// an access list), and again by that writer; for any other the print fails
// and the file keeps its bytes. Who may use the file stays as it was.
TEST(FileTargets, AFileWhoseOwnerMayNotWriteItIsPrintedOverOnlyByWhoeverMay)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    for (const FileTarget& target : kTargets) {
        for (const auto& w : engine_testing::kReadOnlyWriters) {
            SCOPED_TRACE(std::string(target.what) + ", " + w.who);
            const engine_testing::ReadOnlyFile file(w, target.name, "kept bytes");
            ASSERT_TRUE(file.made);
            for (int time = 1; time <= 2; ++time) {
                SCOPED_TRACE(time);
                EXPECT_EQ(engine_testing::runAs(w.user, [&] { return target.print(file.path, Page::kSquare) ? 1 : 0; }),
                          w.writesOver);
                if (w.writesOver) {
                    EXPECT_TRUE(target.readable(file.path));
                } else {
                    EXPECT_EQ(readAll(file.path), "kept bytes");
                }
                EXPECT_EQ(file.access(), file.accessBefore);
            }
        }
    }
}

// A document is written whole or not at all: until it ends, the file under
// its name is the earlier one, and a document dropped midway (a print
// stopped, the program gone) leaves that file as it was, and nothing
// beside it.
TEST(FileTargets, ADocumentDroppedMidwayLeavesTheEarlierFileWhole)
{
    engine_testing::ScratchDir scratch;
    const fs::path file = scratch.path() / "earlier.pdf";
    const auto pdf = [&] { return gdi::CreatePdfDC({.path = file.string(), .dpi = 72}); };
    FilePrinter to(file);
    const auto printer = [&] { return gdi::CreatePrinterDC(to.printer); };
    for (const auto& [what, make] : {std::pair{"PDF", std::function(pdf)}, std::pair{"printer", std::function(printer)}}) {
        SCOPED_TRACE(what);
        engine_testing::writeBytes(file.string(), {'o', 'l', 'd'});
        std::unique_ptr<CDC> dc = make();
        ASSERT_TRUE(dc);
        const DOCINFOA info{.lpszDocName = "dropped"};
        ASSERT_GT(dc->StartDoc(&info), 0);
        ASSERT_GT(dc->StartPage(), 0);
        EXPECT_TRUE(dc->Rectangle(10, 10, 60, 60));
        ASSERT_GT(dc->EndPage(), 0);
        ASSERT_GT(dc->StartPage(), 0);
        EXPECT_EQ(readAll(file), "old") << "while the document is printed";
        dc.reset();
        EXPECT_EQ(readAll(file), "old") << "once it is dropped";
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
    }
    EXPECT_EQ(to.printer.outputFileName(), file.c_str());
}

// A print over a file others use changes what it holds, not who may use it:
// where a new file could not be given the old one's owner, group, bits and
// access list, or made beside it, the file is written in place; where the
// writer may not write it, the print fails and the file keeps its bytes.
TEST(FileTargets, APrintChangesWhatASharedFileHoldsNotWhoMayUseIt)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    for (const FileTarget& target : kTargets) {
        SCOPED_TRACE(target.what);
        engine_testing::forEachSharedFile(target.name, "kept bytes", [&](const auto& c, const auto& file) {
            const auto print = [&] {
                return engine_testing::runAs(c.writer, [&] { return target.print(file.target, Page::kSquare) ? 1 : 0; },
                                             {engine_testing::kTeam});
            };
            EXPECT_EQ(print(), engine_testing::writes(c));
            EXPECT_EQ(file.inode() == file.inodeBefore, c.way != engine_testing::SharedWay::kReplaced);
            EXPECT_EQ(print(), engine_testing::writes(c));
            if (engine_testing::writes(c)) {
                EXPECT_TRUE(target.readable(file.file));
            } else {
                EXPECT_EQ(readAll(file.file), "kept bytes");
            }
            EXPECT_EQ(file.access(), file.accessBefore);
        });
    }
}

// On a disk with room for the earlier print and not for the new one, or
// with none left at all, the print fails and the earlier file keeps every
// byte, whether it would have been replaced or written in place (in a
// folder the writer may not write); with room, it is printed over.
TEST(FileTargets, APrintThatCannotReachTheDiskWholeKeepsTheEarlierFile)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user and to mount a small disk";
    for (const FileTarget& target : kTargets) {
        SCOPED_TRACE(target.what);
        const std::string why = engine_testing::forEveryDisk([&](const auto& w, const auto& d, const auto& scene) {
            const fs::path file = scene.disk.path() / target.name;
            ASSERT_TRUE(target.print(file, Page::kSquare));
            const std::string earlier = readAll(file);
            ASSERT_TRUE(scene.fillBeside(file, d));

            const bool room = engine_testing::hasRoom(d);
            EXPECT_EQ(engine_testing::runAs(w.user, [&] { return target.print(file, Page::kNoise) ? 1 : 0; }), room);
            EXPECT_TRUE(target.readable(file));
            EXPECT_EQ(readAll(file) == earlier, !room);
            EXPECT_EQ(scene.files(), 1u);
        });
        if (!why.empty())
            GTEST_SKIP() << why;
    }
}

} // namespace
