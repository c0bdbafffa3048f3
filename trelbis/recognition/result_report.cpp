/*
 * Walks a field's result entries once, in list order, and hands each one that yields a piece to
 * the debug tree, the dump text and the caller's record. Whether there is a dump is settled before
 * the walk; its text then gathers in memory, so the file is written in one go at the end, after
 * the wait.
 */
#include "recognition/result_report.h"

#include "recognition/dump_file.h"
#include "records/bar_tree.h"
#include "records/result_entry.h"

#include <common/replace_file.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr uint32_t kRectColour = 255;
constexpr int kRectThickness = 5;
// One byte short of the caller's text, so that the closing zero byte still fits behind the longest
// piece.
constexpr size_t kLongestPiece = sizeof(tagBarResult::text) - 1;

tagRect16 Rect16(const int32_t (&rect)[4])
{
    return tagRect16{static_cast<int16_t>(rect[0]), static_cast<int16_t>(rect[1]), static_cast<int16_t>(rect[2]),
                     static_cast<int16_t>(rect[3])};
}

void AppendDump(std::string& dump, int i, const std::string& text, const tagBarResultEntry& entry)
{
    char head[64];
    std::snprintf(head, sizeof head, "bar#%d=", i);
    char tail[160];
    // The middle two values change places: a rect of 11, 22, 33, 44 is written as "Rect=11 33 22
    // 44".
    std::snprintf(tail, sizeof tail, "\nType=%d\nRect=%d %d %d %d\n\n", entry.code, entry.rect[0], entry.rect[2],
                  entry.rect[1], entry.rect[3]);
    dump += head;
    dump += text;
    dump += tail;
}

// Uses services without a null check, so it is called only after BarTreeSkip has returned false.
void Show(SkarboServices* services, SkarboTreeNode* root, int i, const std::string& text,
          const tagBarResultEntry& entry)
{
    if (services->drawRect) {
        const tagRect16 rect = Rect16(entry.rect);
        services->drawRect(&rect, 0, kRectColour, kRectThickness, root);
    }
    if (services->log)
        services->log("bar#%d=%s\n", i, text.c_str());
}

} // namespace

void BarReportResults(const tagBarResultList& list, const tagBarField& field, tagBarResult* result,
                      SkarboServices* services, SkarboTreeNode* root)
{
    const int count = list.count < 0 ? 0 : list.count > BAR_MAX_RESULTS ? BAR_MAX_RESULTS : list.count;
    std::optional<std::string> dumpPath;
    // The first entry alone decides on the dump: with a pieceCount of 0 there, later entries are
    // still drawn and logged, but no file is written.
    if (count > 0 && list.entries[0].pieceCount > 0 && !BarTreeSkip(services, root))
        dumpPath = BarNextDumpPath(field.imagePath);
    std::string dump;
    for (int i = 0; i < count; ++i) {
        const tagBarResultEntry& entry = list.entries[i];
        size_t length = 0;
        const char* piece = entry.pieceCount > 0 ? BarEntryPiece(entry, 1, kLongestPiece, &length) : nullptr;
        if (!piece)
            continue;
        const std::string text(piece, length);
        if (!BarTreeSkip(services, root)) {
            Show(services, root, i, text, entry);
            if (dumpPath)
                AppendDump(dump, i, text, entry);
        }
        if (result) {
            std::memcpy(result->text, text.data(), length);
            result->text[length] = '\0';
            result->rect = Rect16(entry.rect);
        }
    }
    if (!dumpPath)
        return;
    if (!BarTreeSkip(services, root) && services->wait)
        services->wait(root);
    common::replaceFile(*dumpPath, dump); // a dump that cannot be written changes nothing
}
