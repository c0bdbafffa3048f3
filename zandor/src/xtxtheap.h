#pragma once
// The text heap of a pack: an index record file of 8-byte entries and a data
// file of text bytes back to back. A text's handle is its entry's record
// number; 0 means no text and -1 the empty text, which has neither entry nor
// bytes. Texts are 1 to 4095 bytes, stored without a terminating zero, and
// carry a lock count; a released text (no locks left) keeps its entry and
// bytes, and space is never reused.

#include <cstdint>

#include <hh/xfile.h>

#include "write_guard.h"
#include "xrecfile.h"

class XTxtHeap {
public:
#pragma pack(push, 1)
    struct Entry {
        uint32_t word;    // length in bits 20-31, lock count in bits 0-19
        uint32_t offset;  // of the text in the data file

        int GetLen() const { return static_cast<int>(word >> 20); }
        int GetLocks() const { return static_cast<int>(word & kLockMask); }
        void SetLen(int length) { word = static_cast<uint32_t>(length) << 20 | (word & kLockMask); }
        void SetLocks(int locks) { word = (word & ~kLockMask) | (static_cast<uint32_t>(locks) & kLockMask); }
        // The text lies inside a data file of `dataLength` bytes.
        bool FitsIn(int64_t dataLength) const { return int64_t{offset} + GetLen() <= dataLength; }
    };
#pragma pack(pop)
    static constexpr uint32_t kLockMask = 0xFFFFF;
    static constexpr int kMaxText = 4095;
    static constexpr int32_t kEmpty = -1;

    XTxtHeap() = default;
    ~XTxtHeap() { Close(); }
    XTxtHeap(const XTxtHeap&) = delete;
    XTxtHeap& operator=(const XTxtHeap&) = delete;

    // Index writes ask `guard` as pack file `indexId`, data writes as
    // `dataId`, and so do the files Open opens. Set before Open.
    void SetGuard(zandor::WriteGuard* g, int indexId, int dataId);

    // Opens or creates both files at their native paths, as XRecFile::Open
    // does. 1/0. The entries are not read here: a pack's open checks each of
    // them against the data file before anything else (pack_check.h), and a
    // read of a text past its end fails.
    int Open(const char* indexPath, const char* dataPath);
    int Close();
    bool IsReady() const { return bReady != 0; }

    // A new text with one lock; length -1 takes the text up to its zero.
    // -1 for an empty text, 0 on failure.
    int32_t New(const char* text, int length);
    // Releases one lock. 1/0.
    int Delete(int32_t handle);
    // The text in the heap's own buffer, zero-terminated, valid until the
    // next read of this heap; NULL for handle 0 or a failure.
    const char* Get(int32_t handle, int* length = nullptr);
    // Stores `text` for `handle`: the handle it now lives under (the same
    // when written in place or unchanged), -1 for an empty text, 0 when no
    // text was given or on failure. Lengths -1 mean up to the zero.
    int32_t Update(int32_t handle, const char* text, int length, const char* oldText, int oldLength);

    XRecFile& Index() { return index; }
    XFile& Data() { return data; }
    int32_t DataLength() const { return dataLength; }

private:
    int ReadEntry(int32_t handle, Entry& entry);
    int WriteEntry(int32_t handle, const Entry& entry);
    int ReadText(const Entry& entry);

    uint32_t bReady = 0;
    XRecFile index;
    XFile data;
    int32_t dataLength = 0;
    char buffer[kMaxText + 1] = {};
    zandor::WriteGuard* guard = nullptr;
    int dataId = -1;
};

static_assert(sizeof(XTxtHeap::Entry) == 8);
