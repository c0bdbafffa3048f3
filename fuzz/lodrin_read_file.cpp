// libFuzzer entry: whatever bytes come in (after a first byte that picks the
// load flags) are a word-list file. It is read, every word is checked to be
// served within bounds, in key order when sorted, and found again by key;
// a word is removed, the list written back and the written file read again.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <baslo/baslo.h>
#include <lodrin/voc_search.h>

#include "voc_key.h"
#include "scratch_folder.h"

namespace {

std::string g_folder;
std::string g_input;
std::string g_output;

void RemoveFolder()
{
    // The error_code overload reports failure without throwing, which matters in an exit handler.
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

void Quiet(const char*, void*) {}

int Answer(const BasloReport* report, void*)
{
    return report->defaultAnswer;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// `lines` is the caller's upper bound on the word count, not the expected count.
void CheckWords(CVocSearch& list, size_t lines)
{
    const int32_t count = list.GetWordCount();
    Check(count >= 0 && static_cast<size_t>(count) <= lines);
    Check(list.GetWord(count) == nullptr && list.GetWord(-1) == nullptr);
    for (int32_t i = 0; i < count; ++i) {
        const char* word = list.GetWord(i);
        Check(word != nullptr && std::strlen(word) < CVocSearch::kWordSize);
        Check(std::strcmp(word, "_removed") != 0);
        // Equal keys may stand side by side, so the order is not strict.
        if (list.IsSorted() && i > 0)
            Check(VocKeyCompare(list.GetWord(i - 1), word) <= 0);
        // With equal keys the index found may differ from i, so the keys are compared, not the
        // positions.
        const int32_t at = list.IndexOf(word);
        Check(at >= 0 && at < count && VocKeyCompare(list.GetWord(at), word) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = MakeScratchFolder("lodrin-read-fuzz");
    g_input = g_folder + "/list.di2";
    g_output = g_folder + "/written.di2";
    // Runs before the global strings are destroyed, since they were constructed before this
    // registration.
    std::atexit(RemoveFolder);
    basloSetConsoleHandler(Quiet, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
    basloSetReportHandler(Answer, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Bits 0 and 1 pick the load flags, bits 2 and 3 the write flags: 0x0D gives
    // LODRIN_VOC_FILE_ORDER without LODRIN_VOC_KEEP_TABS, and writeFlags 3.
    const uint32_t flags = (data[0] & 0x1 ? LODRIN_VOC_FILE_ORDER : 0) | (data[0] & 0x2 ? LODRIN_VOC_KEEP_TABS : 0);
    const uint32_t writeFlags = (data[0] >> 2) & 0x3;
    // The flag byte is not part of the file, so a one-byte input makes an empty list file.
    ++data;
    --size;
    FILE* out = std::fopen(g_input.c_str(), "wb");
    if (!out || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0)
        std::abort();
    // Starts at 1 to count a last line without a line feed: "a\nb" has two lines.
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n';

    CVocSearch list;
    Check(list.Load(g_input.c_str(), "fuzz", flags) == 1 && list.GetState() == 1);
    CheckWords(list, lines);
    if (const char* first = list.GetWord(0)) {
        // Copied because the word is still compared after the list has changed. One removal may
        // take several entries, hence `taken`.
        const std::string removed = first;
        const int32_t before = list.GetWordCount();
        const int32_t taken = list.RemoveWord(removed.c_str());
        Check(taken >= 1 && list.GetWordCount() == before - taken);
        for (int32_t i = 0; i < list.GetWordCount(); ++i)
            Check(removed != list.GetWord(i));
        CheckWords(list, lines);
    }
    if (list.Write(g_output.c_str(), writeFlags)) {
        CVocSearch again;
        Check(again.Load(g_output.c_str(), "again", flags) == 1 && again.GetState() == 1);
        // The written file is allowed one word more than the input's line bound.
        CheckWords(again, lines + 1);
    }
    return 0;
}
