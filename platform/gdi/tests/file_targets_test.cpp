// The files the PDF and PNG targets write, in a folder others may write and
// over a file its user made read-only.

#include "gdi/targets.h"

#include "engine_testing/scratch_dir.h"
#include "engine_testing/shared_folder_targets.h"
#include "engine_testing/tool_run.h"

#include <QImage>
#include <QPrinter>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool printPage(std::unique_ptr<CDC> dc)
{
    const DOCINFOA info{.lpszDocName = "page"};
    return dc && dc->StartDoc(&info) > 0 && dc->StartPage() > 0 && dc->Rectangle(10, 10, 60, 60) && dc->EndPage() > 0 &&
           dc->EndDoc() > 0;
}

// A target that prints one page into `file`: a PDF document, or the first
// of PNG pages, whose names end in "-1.png".
struct FileTarget {
    const char* what;
    const char* name;
    bool (*print)(const fs::path& file);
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
     [](const fs::path& file) { return printPage(gdi::CreatePdfDC({.path = file.string(), .dpi = 72})); }, qpdfReads},
    {"printer's PDF file", "printed.pdf",
     [](const fs::path& file) {
         FilePrinter to(file);
         return printPage(gdi::CreatePrinterDC(to.printer)) && to.printer.outputFileName() == file.c_str();
     },
     qpdfReads},
    {"PNG", "page-1.png",
     [](const fs::path& file) {
         const std::string prefix = file.string().substr(0, file.string().size() - std::string("-1.png").size());
         return printPage(gdi::CreateImageDC({.dpi = 30, .pathPrefix = prefix}));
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
            EXPECT_EQ(target.print(scene.link), c.followed);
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
                EXPECT_EQ(engine_testing::runAs(w.user, [&] { return target.print(file.path) ? 1 : 0; }),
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

} // namespace
