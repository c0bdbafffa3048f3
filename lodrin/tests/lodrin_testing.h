#pragma once
// Helpers for the vocabulary tests: an empty registry per test, a home
// folder of the test's own, word-list files made on the spot, and what the
// library reports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <baslo/baslo.h>
#include <common/cp1251.h>
#include <engine_testing/scratch_dir.h>
#include <lodrin/voc_search.h>

namespace lodrin_testing {

// Windows-1251 bytes of a UTF-8 text.
inline std::string W(std::string_view utf8)
{
    const common::Cp1251Text text = common::utf8ToCp1251(utf8);
    EXPECT_TRUE(text.ok()) << utf8;
    return text.bytes;
}

inline std::vector<std::string> WordsOf(CVocSearch& list)
{
    std::vector<std::string> words;
    for (int32_t i = 0; i < list.GetWordCount(); ++i)
        words.emplace_back(list.GetWord(i));
    return words;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Message boxes and assertion reports, instead of the console.
class Reports {
public:
    Reports() { basloSetReportHandler(&OnReport, this); }
    ~Reports() { basloSetReportHandler(nullptr, nullptr); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    std::vector<std::string> messageBoxes;
    std::vector<std::string> assertions;

private:
    static int OnReport(const BasloReport* report, void* context)
    {
        auto* self = static_cast<Reports*>(context);
        if (report->kind == BASLO_REPORT_MESSAGE_BOX)
            self->messageBoxes.emplace_back(report->text);
        else
            self->assertions.emplace_back(report->text);
        return report->defaultAnswer;
    }
};

// Every test starts with an empty registry and a home folder of its own,
// "<scratch>/home/", beside which "<scratch>/vocs/" can hold word lists.
class VocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLodrinVoc::resetHndlMap();
        std::filesystem::create_directories(home());
        if (const char* old = std::getenv("BASLO_HOME"))
            oldHome_ = old;
        ::setenv("BASLO_HOME", home().c_str(), 1);
    }
    void TearDown() override
    {
        if (oldHome_)
            ::setenv("BASLO_HOME", oldHome_->c_str(), 1);
        else
            ::unsetenv("BASLO_HOME");
        CLodrinVoc::resetHndlMap();
    }

    std::filesystem::path home() const { return scratch_.path() / "home"; }
    std::filesystem::path scratch() const { return scratch_.path(); }

    // A file under the home folder (the path may climb out with "..").
    std::filesystem::path Fixture(const std::string& relative, std::string_view bytes)
    {
        std::filesystem::path path = home() / relative;
        WriteFile(path, bytes);
        return path;
    }

private:
    engine_testing::ScratchDir scratch_;
    std::optional<std::string> oldHome_;
};

} // namespace lodrin_testing
