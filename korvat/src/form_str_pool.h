#pragma once
// The form's string pool: every text of a form lives here once, and records
// refer to it by number. Indexes here are 0-based; the container turns them
// into the 1-based handles that records and callers use. Entries are never
// removed, so an index, once given, names a text for the pool's life.

#include <cstdint>

#include <hh/xfile.h>
#include <hh/xstack.h>

#include "form_mem_stack.h"

namespace korvat {

#pragma pack(push, 1)
// Stored in the form file as it is, in either byte order.
struct StrPoolEntry {
    uint32_t length; // characters, without the NUL; a 16-bit value
    uint32_t offset; // of the first character in the texts
};
#pragma pack(pop)
static_assert(sizeof(StrPoolEntry) == 8);

class FormStrPool {
public:
    int GetCount() const { return entries.GetCurCnt(); }
    bool IsHandleValid(int i) const { return i >= 0 && i < GetCount(); }

    // Adds a text of `length` characters (taken as 16 bits); its index goes
    // to `index`. 0 when memory runs out, the pool unchanged.
    int Push(const char* text, int length, int* index);
    // Puts a new text in place of text *index. A shorter text is written over
    // the old one, which keeps its stored length as a capacity; a text as
    // long or longer gets a new entry, whose index goes to *index, and the
    // old one is blanked.
    int Replace(const char* text, int length, int* index);
    // Blanks text i: its bytes become 0 and its length 0; the entry stays.
    void StrDelete(int i);

    // The stored length; 0 for an invalid index.
    int StrLen(int i) const;
    // Text i, NUL-terminated; NULL for an invalid index.
    const char* StrPtr(int i) const;
    // Copies text i up to its NUL and pads with NULs to the stored length;
    // a text that fills its length also gets a NUL after it.
    int StrCpy(int i, char* buffer) const;
    // Copies exactly the stored length of bytes.
    int MemCpy(int i, char* buffer) const;
    // Where text i's first character lay in the file the pool was read from.
    int FileOffset(int i, int* offset) const;

    // Reads the entries block, then the texts block, and refuses entries
    // that do not name a NUL-terminated text inside the texts, in rising
    // order (ER_STRUCTURE). Entries are taken as stored for either order.
    int16_t Read(BlockReader& reader);
    int Write(XFile& file) const;

    int IsBad() const { return entries.IsBad() || texts.IsBad(); }

private:
    const StrPoolEntry* Entry(int i) const { return entries.GetData() + i; }
    StrPoolEntry* Entry(int i) { return entries.GetData() + i; }
    bool EntriesAreSound() const;

    XStack<StrPoolEntry> entries;
    FormMemStack texts;
    int textAreaOffset = 0; // file position of the texts block's count word
};

} // namespace korvat
