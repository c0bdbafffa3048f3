// libFuzzer entry: whatever bytes come in are a text file that both
// whole-file readers load and walk, and every line goes through the text
// functions that the rules take from outside files and field values.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <baslo/baslo.h>
#include <mirsol/xtxtread.h>

#include "text/clean.h"
#include "text/code_page.h"
#include "text/count.h"
#include "text/letter_case.h"
#include "text/number_date.h"
#include "text/shape.h"
#include "text/tokens.h"
#include "text/word_list.h"
#include "text_file.h"

namespace {

std::string g_path;

void RemoveFile()
{
    ::unlink(g_path.c_str());
}

void Quiet(const char*, void*) {}

// Takes its own copy of the line; `copy` is set back to it between groups of calls, so that a
// group starts from the input's bytes and not from earlier edits.
void ThroughTextFunctions(std::string line)
{
    using namespace mirsol;
    std::array<char, 8 * 11> slots;
    SplitToSlots(slots, 11, line, ",");
    std::array<WordSlot, 16> words;
    SplitWordsKeepBrackets(words, line);
    std::string copy = line;
    ShiftDate(copy, 31, 1, 1);
    copy = line;
    FormatDottedDigits(copy);
    ExpandTwoDigitYear(copy, line);
    copy = line;
    MonthNamesToNumbers(copy);
    // The replacement contains the text searched for, so a search that went over its own output
    // again would never end.
    ReplaceAll(copy, "a", "ab");
    CollapseSeparators(copy, 1);
    FixCaseOfWords(copy);
    TitleCaseWords(copy);
    FixOemText(copy);
    CountTildes(line, 1, 300);
    IsNumberSlashDay(line);
    IsRomanWithSuffix(line);
    // `position` carries over from call to call, so later calls go on from where the one before
    // stopped.
    std::size_t position = 0;
    int64_t number = 0;
    for (int i = 0; i < 4; ++i)
        NextNumberAt(number, line, position);
    std::array<std::string, 7> fields;
    SplitTabFields(fields, line);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // mkstemp writes the final name over the X's, so the pattern must be a writable string. It
    // also creates the file; only the name is kept, and each run rewrites the file through it.
    std::string pattern = (std::filesystem::temp_directory_path() / "mirsol-text-fuzz-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        std::abort();
    ::close(fd);
    g_path = pattern;
    std::atexit(RemoveFile);
    basloSetConsoleHandler(Quiet, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FILE* out = std::fopen(g_path.c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
        std::abort();

    XTxtRead reader;
    if (reader.Load(g_path.c_str()))
        while (const char* line = reader.NextLine())
            ThroughTextFunctions(line);

    CTextFile file(g_path.c_str(), 0x8000);
    // Small on purpose of the walk: a line of 32 characters or more cannot fit whole with its NUL.
    char buffer[32];
    // Only a negative result ends the walk; zero does not.
    while (file.ReadLine(buffer, sizeof buffer) >= 0)
        ;
    // The walk above ran to its end, so the search has to start again from the top.
    file.Rewind();
    if (file.Seek("[Dependencies]", 0))
        file.ReadLine(buffer, sizeof buffer);
    file.Seek("Id=", 2);
    return 0;
}
