// The program's printing over the printing library, printed to PDF files
// instead of through the print dialog.

#include "file_refusal.h"
#include "print_dialog_support.h"
#include "print_values.h"
#include "sevrin_form_printing.h"

#include <engine_testing/poppler.h>
#include <engine_testing/scratch_dir.h>
#include <engine_testing/shared_files.h>
#include <engine_testing/shared_folder_targets.h>
#include <engine_testing/small_disk.h>
#include <gdi/cdc.h>
#include <gdi/recording.h>
#include <gdi/targets.h>
#include <korvat/korvat.h>

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using velkor::FormPrinting;
using velkor::SevrinFormPrinting;

// The sheets of a two-sheet document, and a document of one sheet.
constexpr unsigned kFirstSheet = PRN_START_DOC | PRN_START_PAGE | PRN_END_PAGE;
constexpr unsigned kLastSheet = PRN_START_PAGE | PRN_END_PAGE | PRN_END_DOC;
constexpr unsigned kOnlySheet = kFirstSheet | PRN_END_DOC;

// A form with one free text field "F1", 500 x 50 pixels at 300 dpi.
std::string WriteForm(const engine_testing::ScratchDir& dir)
{
    KorvatHandle form = KorvatNew();
    tagKorvatText field{};
    field.head.tp = FT_TEXT;
    std::strcpy(field.head.id, "F1");
    std::strcpy(field.field.caption, "F1");
    field.head.rect = {60, 60, 560, 110};
    field.subtype = 1;
    EXPECT_NE(KorvatAddAtom(form, &field.head), nullptr);
    const std::string path = dir.file("form.korvat");
    EXPECT_EQ(KorvatSave(form, path.c_str()), 1);
    KorvatClose(&form);
    return path;
}

// The page count pdfinfo reads from the file; -1 when it cannot say.
int PdfPages(const std::string& path)
{
    const std::optional<std::string> pdfinfo = engine_testing::findTool("pdfinfo");
    return pdfinfo ? engine_testing::pdfPageCount(*pdfinfo, path) : -1;
}

// A target that prints to `pdfPath` and counts how often it was asked.
velkor::PrintTarget PdfTarget(const std::string& pdfPath, int& asked)
{
    return [pdfPath, &asked](QWidget*, QString&) {
        ++asked;
        return velkor::PrintDevice(gdi::CreatePdfDC({.path = pdfPath, .dpi = 300}), QString::fromStdString(pdfPath));
    };
}

class SevrinFormPrintingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int type : types_)
            printing_->UnRegisterFormType(type);
    }

    void Use(velkor::PrintTarget target) { printing_ = std::make_unique<SevrinFormPrinting>(std::move(target)); }

    int Register(const std::string& path)
    {
        const int type = printing_->RegisterFormType(path);
        if (type != FormPrinting::kNoFormType)
            types_.push_back(type);
        return type;
    }

    engine_testing::ScratchDir dir_;
    std::unique_ptr<SevrinFormPrinting> printing_;
    std::vector<int> types_;
};

TEST_F(SevrinFormPrintingTest, BothSheetsOfAnApplicationFormOneTwoPageDocument)
{
    const std::string pdf = dir_.file("job.pdf");
    int asked = 0;
    Use(PdfTarget(pdf, asked));
    const std::string form = WriteForm(dir_);
    const int front = Register(form);
    const int reverse = Register(form);
    ASSERT_NE(front, FormPrinting::kNoFormType);
    ASSERT_NE(reverse, FormPrinting::kNoFormType);
    ASSERT_NE(front, reverse);

    velkor::PrintValues values;
    values.AddText("F1", QStringLiteral("Иванов"));
    printing_->SetFormRecvs(front, values);
    printing_->SetFormRecvs(reverse, values);

    QString error;
    ASSERT_TRUE(printing_->BeginJob(nullptr, "", error)) << error.toStdString();
    EXPECT_TRUE(printing_->PrintForm(front, kFirstSheet, error)) << error.toStdString();
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "the document is written only when it ends";
    EXPECT_TRUE(printing_->PrintForm(reverse, kLastSheet, error)) << error.toStdString();
    EXPECT_TRUE(printing_->EndJob(error)) << error.toStdString();

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PdfPages(pdf), 2);
}

TEST_F(SevrinFormPrintingTest, AFormFileThatDoesNotOpenIsNoFormType)
{
    int asked = 0;
    Use(PdfTarget(dir_.file("unused.pdf"), asked));
    EXPECT_EQ(Register(dir_.file("missing.korvat")), FormPrinting::kNoFormType);
    EXPECT_EQ(Register(""), FormPrinting::kNoFormType);
}

// A document the device does not take is reported, never passed over.
TEST_F(SevrinFormPrintingTest, AJobThePrinterDoesNotFinishIsReported)
{
    int asked = 0;
    Use(PdfTarget(dir_.file("no-such-folder/job.pdf"), asked));
    const int type = Register(WriteForm(dir_));
    ASSERT_NE(type, FormPrinting::kNoFormType);

    QString error;
    ASSERT_TRUE(printing_->BeginJob(nullptr, "", error));
    EXPECT_FALSE(printing_->PrintForm(type, kOnlySheet, error));
    EXPECT_EQ(error, velkor::CannotWriteText(QString::fromStdString(dir_.file("no-such-folder/job.pdf")), ENOENT));
    printing_->EndJob(error);
}

TEST_F(SevrinFormPrintingTest, AJobNeverEndedByItsSheetsIsEndedAndChecked)
{
    const std::string pdf = dir_.file("job.pdf");
    int asked = 0;
    Use(PdfTarget(pdf, asked));
    const int type = Register(WriteForm(dir_));
    QString error;
    ASSERT_TRUE(printing_->BeginJob(nullptr, "", error));
    ASSERT_TRUE(printing_->PrintForm(type, kFirstSheet, error));
    EXPECT_TRUE(printing_->EndJob(error)) << error.toStdString();
    EXPECT_EQ(PdfPages(pdf), 1);

    // A document started but given no page writes no file: EndJob says so.
    ASSERT_TRUE(printing_->BeginJob(nullptr, "", error));
    ASSERT_TRUE(printing_->PrintForm(type, PRN_START_DOC, error));
    EXPECT_FALSE(printing_->EndJob(error));
    EXPECT_FALSE(error.isEmpty());
}

// A sheet the printer would not take is reported, and the job that lacks it
// is dropped rather than sent.
TEST_F(SevrinFormPrintingTest, APageThePrinterRefusesIsReportedAndTheJobDropped)
{
    for (const gdi::RecordingOptions refusing : {gdi::RecordingOptions{.refuseStartPage = true},
                                                 gdi::RecordingOptions{.refuseEndPage = true}}) {
        gdi::CallLog log;
        Use([&](QWidget*, QString&) { return gdi::CreateRecordingDC(log, refusing); });
        const int type = Register(WriteForm(dir_));
        QString error;
        ASSERT_TRUE(printing_->BeginJob(nullptr, "", error));
        EXPECT_FALSE(printing_->PrintForm(type, kFirstSheet, error));
        EXPECT_TRUE(error.contains(QStringLiteral("страниц"))) << error.toStdString();
        printing_->EndJob(error);
        EXPECT_TRUE(log.lines("EndDoc").empty());
    }
}

// Each failed print says what failed; only a form the sheet has no room for
// says that it did not fit.
TEST_F(SevrinFormPrintingTest, EachFailedPrintSaysWhatFailed)
{
    struct Case {
        const char* what;
        gdi::RecordingOptions device;
        unsigned flags;
        const char* message;
    };
    // The form is 560 pixels wide at 300 dpi.
    const Case cases[] = {
        {"no room", {.width = 400}, kOnlySheet | PRN_CONTINUE_ON_SHEET, "Форма не поместилась на лист."},
        {"room", {.width = 600}, kOnlySheet | PRN_CONTINUE_ON_SHEET, ""},
        {"page refused", {.refuseStartPage = true}, kOnlySheet, "Принтер не принял страницу: лист не напечатан."},
        {"page refused with no room", {.width = 400, .refuseEndPage = true}, kOnlySheet | PRN_CONTINUE_ON_SHEET,
         "Принтер не принял страницу: лист не напечатан."},
    };
    const std::string form = WriteForm(dir_);
    for (const Case& c : cases) {
        gdi::CallLog log;
        Use([&](QWidget*, QString&) { return gdi::CreateRecordingDC(log, c.device); });
        const int type = Register(form);
        QString error;
        ASSERT_TRUE(printing_->BeginJob(nullptr, "", error)) << c.what;
        EXPECT_EQ(printing_->PrintForm(type, c.flags, error), *c.message == 0) << c.what;
        EXPECT_EQ(error.toStdString(), c.message) << c.what;
        printing_->EndJob(error);
    }
}

TEST_F(SevrinFormPrintingTest, ACancelledDialogIsNoErrorAndPrintsNothing)
{
    Use([](QWidget*, QString&) { return std::unique_ptr<CDC>(); });
    QString error = QStringLiteral("stale");
    EXPECT_FALSE(printing_->BeginJob(nullptr, "", error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(printing_->PrintForm(0, kOnlySheet, error));
    EXPECT_EQ(error.toStdString(), "Печать не начата.");
}

// The library is asked on a measuring device of its own, so a field is
// checked with no print job and no dialog; the library's answer comes back.
TEST_F(SevrinFormPrintingTest, CheckFieldAnswersWithoutAPrintJob)
{
    int asked = 0;
    Use(PdfTarget(dir_.file("unused.pdf"), asked));
    const int type = Register(WriteForm(dir_));
    ASSERT_NE(type, FormPrinting::kNoFormType);
    EXPECT_EQ(printing_->CheckField(type, "Nobody", "Ivanov"), FormPrinting::Fit::DoesNotFit);
    EXPECT_EQ(printing_->CheckField(200, "F1", "Ivanov"), FormPrinting::Fit::DoesNotFit);
    EXPECT_EQ(asked, 0);
}

// The print into a PDF file chosen in the print dialog follows a link at
// the file's name only where the operator made it or the folder's owner
// did: another user's link fails the print, which says it could not write
// the file, and the file the link leads to keeps its bytes.
TEST_F(SevrinFormPrintingTest, APrintIntoAFileChosenInTheDialogFollowsOnlyTheOperatorsLinks)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    Use(velkor::DialogPrintTarget());
    const int type = Register(WriteForm(dir_));
    ASSERT_NE(type, FormPrinting::kNoFormType);
    for (const auto& c : engine_testing::kLinksAtTargets) {
        SCOPED_TRACE(c.what);
        const engine_testing::LinkScene scene(c, "a.pdf", "b.pdf", "b's bytes");
        ASSERT_TRUE(scene.made);
        const QString link = QString::fromStdString(scene.link.string());
        QString error;
        velkor_test::PrintIntoFileThroughTheDialog([&] { EXPECT_TRUE(printing_->BeginJob(nullptr, "", error)); }, link,
                                                   [](QMessageBox& question) { question.button(QMessageBox::Yes)->click(); });
        EXPECT_EQ(printing_->PrintForm(type, kOnlySheet, error), c.followed) << error.toStdString();
        EXPECT_EQ(error, c.followed ? QString() : velkor::CannotWriteText(link, EACCES));
        printing_->EndJob(error);
        if (c.followed) {
            EXPECT_EQ(PdfPages(scene.file.string()), 1);
        } else {
            const std::vector<unsigned char> kept = engine_testing::readBytes(scene.file.string());
            EXPECT_EQ(std::string(kept.begin(), kept.end()), "b's bytes");
        }
        EXPECT_TRUE(std::filesystem::is_symlink(scene.link));
    }
}

// The operator's print into `file`, chosen in the print dialog. Where the
// dialog asks or warns (`asks`), the operator answers as it would: yes to
// replacing the file; a warning is read and closed. What the dialog said,
// and whether the job began.
struct DialogPrint {
    QString said;
    bool begun = false;
};

DialogPrint PrintIntoThroughTheDialog(SevrinFormPrinting& printing, const QString& file, bool asks)
{
    DialogPrint print;
    const auto answer = [&](QMessageBox& message) {
        print.said = message.text();
        if (QAbstractButton* yes = message.button(QMessageBox::Yes))
            yes->click();
        else
            message.accept();
    };
    QString error;
    velkor_test::PrintIntoFileThroughTheDialog([&] { print.begun = printing.BeginJob(nullptr, "", error); }, file,
                                               asks ? std::function(answer) : nullptr);
    return print;
}

// The operator prints through the dialog into a file others use: the print
// changes what the file holds, not who may use it. Where a new file could
// not be given the old one's owner, group, bits and access list, or made
// beside it (a writable file in a folder the operator may not write), the
// file is written in place; a file the operator may not write is refused by
// the dialog.
TEST_F(SevrinFormPrintingTest, APrintIntoASharedFileChangesWhatItHoldsNotWhoMayUseIt)
{
    if (!engine_testing::canBeOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    Use(velkor::DialogPrintTarget());
    const int type = Register(WriteForm(dir_));
    ASSERT_NE(type, FormPrinting::kNoFormType);
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0) << "the operator reads the form as it prints";
    engine_testing::forEachSharedFile("a.pdf", "earlier", [&](const auto& c, const auto& file) {
        const QString path = QString::fromStdString(file.target.string());
        {
            const engine_testing::ActingAs operator_(c.writer, {engine_testing::kTeam});
            ASSERT_TRUE(operator_.acting);
            const DialogPrint print = PrintIntoThroughTheDialog(*printing_, path, true);
            EXPECT_EQ(print.begun, engine_testing::writes(c));
            const QString said =
                engine_testing::writes(c) ? QStringLiteral("уже существует") : QStringLiteral("нельзя записать");
            EXPECT_TRUE(print.said.contains(said)) << print.said.toStdString();
            QString error;
            if (print.begun) {
                EXPECT_TRUE(printing_->PrintForm(type, kOnlySheet, error)) << error.toStdString();
                EXPECT_TRUE(printing_->EndJob(error)) << error.toStdString();
            }
        }
        if (engine_testing::writes(c)) {
            EXPECT_EQ(PdfPages(file.file.string()), 1);
        } else {
            const std::vector<unsigned char> kept = engine_testing::readBytes(file.file.string());
            EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier");
        }
        EXPECT_EQ(file.inode() == file.inodeBefore, c.way != engine_testing::SharedWay::kReplaced);
        EXPECT_EQ(file.access(), file.accessBefore);
    });
}

// On a disk with room for the earlier print and not for the new one, or
// with none left at all, the print through the dialog into a file fails
// with the program's message naming the file, and the earlier PDF keeps
// every byte, which qpdf still reads; with room, the file is printed over.
TEST_F(SevrinFormPrintingTest, APrintIntoAFileOnAFullDiskSaysSoAndKeepsTheEarlierFile)
{
    Use(velkor::DialogPrintTarget());
    const int type = Register(WriteForm(dir_));
    ASSERT_NE(type, FormPrinting::kNoFormType);
    const auto print = [&](const QString& path, const QString& name, QString& error) {
        velkor::PrintValues values;
        values.AddText("F1", name);
        printing_->SetFormRecvs(type, values);
        const bool begun = PrintIntoThroughTheDialog(*printing_, path, QFile::exists(path)).begun;
        const bool printed = begun && printing_->PrintForm(type, kOnlySheet, error);
        QString ended;
        return printing_->EndJob(ended) && printed;
    };
    for (const auto& d : engine_testing::kDiskFullness) {
        SCOPED_TRACE(d.what);
        const engine_testing::DiskScene scene;
        if (!scene.disk.mounted())
            GTEST_SKIP() << scene.disk.why();
        const std::string file = (scene.disk.path() / "a.pdf").string();
        const QString path = QString::fromStdString(file);
        QString error;
        ASSERT_TRUE(print(path, QStringLiteral("Иванов"), error)) << error.toStdString();
        const std::vector<unsigned char> earlier = engine_testing::readBytes(file);
        ASSERT_TRUE(scene.fillBeside(file, d));

        const bool room = engine_testing::hasRoom(d);
        error.clear();
        EXPECT_EQ(print(path, QStringLiteral("Сидоров-Петров"), error), room);
        EXPECT_EQ(error, room ? QString() : velkor::CannotWriteText(path, ENOSPC));
        EXPECT_EQ(engine_testing::readBytes(file) == earlier, !room);
        const engine_testing::ToolRun check = engine_testing::runTool({"qpdf", "--check", file});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_EQ(scene.files(), 1u);
    }
}

} // namespace
