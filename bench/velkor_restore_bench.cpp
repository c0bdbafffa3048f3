// Restoring a data file of 1 MB into the program's application ZP21 by the
// operator's road (the restore command, the file chosen, every question and
// message answered), against pugixml parsing the same file:
// - one multi-line field of 280,000 distinct characters that the code page
//   lacks, each of which the field leaves out and names;
// - 116,000 distinct element names under the document element, none a page
//   of ZP21, so that the restore first names the applications the file holds.
// And files of 4 and 16 MB holding a name that only XML 1.0 (Fifth Edition)
// allows, which the check parses a second time, spelled
// (xml_name_spelling.h):
// - ZP21's page and many short elements of Cyrillic text, well-formed;
// - one comment, attribute value, processing instruction or CDATA section
//   as long as the file, closed, or cut short and so refused.
// The ratios printed after the runs are our time over pugixml's; a file four
// times as large should cost four times as much, as it does pugixml.

#include "bench_times.h"

#include <engine_testing/scratch_dir.h>

#include <common/cp1251.h>
#include <common/utf8.h>

#include <form_printing.h>
#include <main_frame.h>
#include <velkor_app.h>
#include <velkor_view.h>
#include <view_dialogs.h>

#include <QApplication>

#include <pugixml.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 1 << 20;

bool inCodePage(char32_t c)
{
    char utf8[4];
    return common::utf8ToCp1251(std::string_view(utf8, common::encodeUtf8(c, utf8))).ok();
}

// Characters XML allows: no surrogate, no noncharacter.
bool plainCharacter(char32_t c)
{
    return !(c >= 0xD800 && c <= 0xDFFF) && !(c >= 0xFDD0 && c <= 0xFDEF) && (c & 0xFFFE) != 0xFFFE;
}

std::string distinctCharactersFile(int& characters)
{
    std::string file = "<?xml version=\"1.0\"?>\n<root><ZP21-1><m_text21>";
    characters = 0;
    for (char32_t c = 0x100; file.size() < kFileBytes; ++c) {
        if (!plainCharacter(c) || inCodePage(c))
            continue;
        char utf8[4];
        file.append(utf8, common::encodeUtf8(c, utf8));
        ++characters;
    }
    return file + "</m_text21></ZP21-1></root>\n";
}

std::string distinctNamesFile(int& names)
{
    std::string file = "<?xml version=\"1.0\"?>\n<root>";
    names = 0;
    while (file.size() < kFileBytes)
        file += "<n" + std::to_string(names++) + "/>";
    return file + "</root>\n";
}

// A large file of Cyrillic text lines with "<ẞ/>", a name expat's tables
// lack: many short elements when `open` is empty, else one token that opens
// with `open` and, unless `cut`, closes with `close`.
struct LargeFile {
    std::string_view name;
    std::size_t megabytes;
    std::string_view open;
    std::string_view close;
    bool cut = false;

    // No larger than the program reads.
    std::string text() const
    {
        const std::string line = std::string(open.empty() ? "<line>" : "") +
                                 "Иванова Мария Петровна, г. Москва, ул. Ленина, д. 1, кв. 5" +
                                 (open.empty() ? "</line>\n" : "\n");
        const std::size_t end = (megabytes << 20) - 64; // room for what closes the file
        std::string file = "<?xml version=\"1.0\"?>\n<root><ZP21-1><m_text21>Иванова</m_text21></ZP21-1><ẞ/>\n";
        file.reserve(megabytes << 20);
        file.append(open);
        while (file.size() + line.size() <= end)
            file.append(line);
        return cut ? file : file.append(close).append("</root>\n");
    }
};

class NoPrinting : public velkor::FormPrinting {
public:
    int RegisterFormType(const std::string& path) override { return fs::is_regular_file(path) ? next_++ : kNoFormType; }
    void UnRegisterFormType(int) override {}
    void SetFormRecvs(int, const velkor::PrintValues&) override {}
    bool BeginJob(QWidget*, const std::string&, QString&) override { return false; }
    bool PrintForm(int, std::uint32_t, QString&) override { return false; }
    bool EndJob(QString&) override { return true; }
    Fit CheckField(int, const std::string&, const std::string&) override { return Fit::Unknown; }

private:
    int next_ = 0;
};

// Chooses the file and answers yes to every question; keeps the messages.
class Answers : public velkor::ViewDialogs {
public:
    QString AskXmlPath(QWidget*, bool) override { return path; }
    void ShowError(QWidget*, const QString& text) override { messages.push_back(text); }
    bool AskPrintAnyway(QWidget*, const QString&) override { return true; }
    SaveChanges AskSaveChanges(QWidget*, const QString&) override { return SaveChanges::Discard; }
    bool AskRestoreAnyway(QWidget*, const QString& text) override
    {
        questions.push_back(text);
        return true;
    }

    QString path;
    std::vector<QString> messages;
    std::vector<QString> questions;
};

// The program started in a start folder of its own with the five
// applications, ZP21 loaded, and the two files beside it.
class Program {
public:
    Program()
    {
        const fs::path start = folder_.path() / "START";
        const fs::path forms = start / "KORVAT" / "Ormik06" / "PRINT";
        fs::create_directories(forms);
        fs::create_directories(folder_.path() / "CONFIG");
        std::ofstream ini(folder_.path() / "CONFIG" / "velkor.ini", std::ios::binary);
        ini << "[FORMS_DEFS]\r\nFORMS_COUNT=1\r\nLAST_FORM=0\r\n\r\n[FORM1]\r\nDESCR=ZP21\r\nPREF=ZP21\r\n";
        ini.close();
        for (const char* name : {"ZP21_print.korvat", "ZP21ob_print.korvat", "zp08_p.korvat"})
            std::ofstream(forms / name) << "form";
        fs::current_path(start);

        charactersPath = write("characters.xml", distinctCharactersFile(characters));
        namesPath = write("names.xml", distinctNamesFile(names));

        velkor::AppServices services;
        services.makePrinting = [] { return std::make_unique<NoPrinting>(); };
        services.pages = velkor::DefaultFormPageTable();
        services.dialogs = answers;
        app_ = std::make_unique<velkor::CVelkorApp>(std::move(services));
        started = app_->InitInstance({}) && view().Page1() && view().Page2();
    }

    velkor::CVelkorView& view() { return app_->MainFrame()->View(); }

    // The restore command on `path`; false when it did not end as it should,
    // with this many questions and messages.
    bool Restore(const QString& path, std::size_t questions, std::size_t messages)
    {
        answers->path = path;
        answers->messages.clear();
        answers->questions.clear();
        view().OnRestoreFromFile();
        return answers->questions.size() == questions && answers->messages.size() == messages;
    }

    // Written at its first use: all of them take 90 MB.
    const std::string& PathOf(const LargeFile& file)
    {
        std::string& path = large_[std::string(file.name)];
        if (path.empty())
            path = write((std::string(file.name) + ".xml").c_str(), file.text());
        return path;
    }

    std::string write(const char* name, const std::string& text)
    {
        const fs::path path = folder_.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    bool started = false;
    int characters = 0;
    int names = 0;
    std::string charactersPath;
    std::string namesPath;
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();

private:
    engine_testing::ScratchDir folder_;
    std::unique_ptr<velkor::CVelkorApp> app_;
    std::map<std::string, std::string> large_;
};

// Made at the first benchmark and gone before the QApplication.
std::unique_ptr<Program> program;

Program& TheProgram()
{
    if (!program)
        program = std::make_unique<Program>();
    return *program;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void restoreBench(benchmark::State& state, const std::string& path, std::size_t questions, std::size_t messages)
{
    Program& program = TheProgram();
    if (!program.started)
        return state.SkipWithError("the program did not start");
    for (auto _ : state)
        if (!program.Restore(QString::fromStdString(path), questions, messages))
            return state.SkipWithError("the restore did not end as it should");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void pugixmlBench(benchmark::State& state, const std::string& path, bool wellFormed = true)
{
    const std::string bytes = fileBytes(path);
    for (auto _ : state) {
        pugi::xml_document document;
        if (static_cast<bool>(document.load_buffer(bytes.data(), bytes.size(), pugi::parse_full)) != wellFormed)
            return state.SkipWithError("pugixml judged the file otherwise");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_VelkorRestoreDistinctCharacters(benchmark::State& state)
{
    restoreBench(state, TheProgram().charactersPath, 0, 1);
    state.counters["characters"] = TheProgram().characters;
}
BENCHMARK(BM_VelkorRestoreDistinctCharacters)->Unit(benchmark::kMillisecond);

void BM_PugixmlDistinctCharacters(benchmark::State& state)
{
    pugixmlBench(state, TheProgram().charactersPath);
}
BENCHMARK(BM_PugixmlDistinctCharacters)->Unit(benchmark::kMillisecond);

void BM_VelkorRestoreDistinctNames(benchmark::State& state)
{
    restoreBench(state, TheProgram().namesPath, 1, 0);
    state.counters["names"] = TheProgram().names;
}
BENCHMARK(BM_VelkorRestoreDistinctNames)->Unit(benchmark::kMillisecond);

void BM_PugixmlDistinctNames(benchmark::State& state)
{
    pugixmlBench(state, TheProgram().namesPath);
}
BENCHMARK(BM_PugixmlDistinctNames)->Unit(benchmark::kMillisecond);

// A well-formed file restores without a word; a cut one is refused in one
// message.
void BM_VelkorRestoreLarge(benchmark::State& state, const LargeFile& file)
{
    restoreBench(state, TheProgram().PathOf(file), 0, file.cut ? 1 : 0);
}

void BM_PugixmlLarge(benchmark::State& state, const LargeFile& file)
{
    pugixmlBench(state, TheProgram().PathOf(file), !file.cut);
}

const LargeFile kLargeFiles[] = {
    {"elements_4MB", 4, {}, {}},
    {"elements_16MB", 16, {}, {}},
    {"comment_16MB", 16, "<!--", "-->"},
    {"cut_comment_4MB", 4, "<!--", "-->", true},
    {"cut_comment_16MB", 16, "<!--", "-->", true},
    {"cut_attribute_16MB", 16, "<a note=\"", "\"/>", true},
    {"cut_instruction_16MB", 16, "<?note ", "?>", true},
    {"cut_cdata_16MB", 16, "<a><![CDATA[", "]]></a>", true},
};

// Our restore and pugixml's parse of each large file, and the pairs of
// their names for the ratios.
std::vector<std::pair<std::string, std::string>> RegisterLargeFileBenchmarks()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const LargeFile& file : kLargeFiles) {
        pairs.emplace_back("BM_VelkorRestoreLarge/" + std::string(file.name),
                           "BM_PugixmlLarge/" + std::string(file.name));
        benchmark::RegisterBenchmark(pairs.back().first.c_str(), BM_VelkorRestoreLarge, file)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(pairs.back().second.c_str(), BM_PugixmlLarge, file)->Unit(benchmark::kMillisecond);
    }
    return pairs;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const std::vector<std::pair<std::string, std::string>> large = RegisterLargeFileBenchmarks();
    benchmark::Initialize(&argc, argv);
    BenchTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("Restore of 1 MB over pugixml's parse of it:",
                         {{"BM_VelkorRestoreDistinctCharacters", "BM_PugixmlDistinctCharacters"},
                          {"BM_VelkorRestoreDistinctNames", "BM_PugixmlDistinctNames"}});
    reporter.PrintRatios("Restore of a large file over pugixml's parse of it:", large);
    benchmark::Shutdown();
    program.reset();
    return 0;
}
