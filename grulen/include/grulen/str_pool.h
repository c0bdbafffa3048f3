#pragma once
// Many short texts in one memory stack, each named by a handle: the index of
// its {length, offset} entry, counted from 0 in order of creation. Handles
// are never reused or renumbered; deleting a text blanks its bytes and its
// length in place. On disk: the entries in the pool form (a 32-bit byte
// count, 8 bytes per entry), then the texts stack in the pool form.

#include <cstddef>
#include <cstdint>

#include "grulen/bin_file.h"
#include "grulen/mem_stack.h"
#include "grulen/tag_stack.h"
#include "grulen_export.h"

#pragma pack(push, 1)
struct StrTag {
    uint32_t length; // characters, without the NUL
    uint32_t offset; // of the first character in the texts stack
};
#pragma pack(pop)
static_assert(sizeof(StrTag) == 8);
static_assert(offsetof(StrTag, length) == 0);
static_assert(offsetof(StrTag, offset) == 4);

class GRULEN_EXPORT StrPool {
public:
    StrPool();
    ~StrPool();
    StrPool(const StrPool&) = delete;
    StrPool& operator=(const StrPool& src);

    // Stores len characters of s (NULL stores len NULs) and a NUL; h
    // receives the new handle. 1, or 0 with the pool unchanged.
    int Push(const char* s, unsigned short len, unsigned int& h);

    // The text of h. An invalid handle is reported and answered with an
    // empty text that belongs to no entry.
    char* operator[](unsigned int h) const;
    // The same; an invalid handle is reported and answered with NULL.
    char* StrPtr(unsigned int h) const;
    // The entry's length; 0 (reported) for an invalid handle.
    uint32_t StrLen(unsigned int h) const;
    int IsHandleValid(unsigned int h) const;
    uint32_t GetCount() const;

    // Copies the text as strncpy does with the entry's length as the limit:
    // no NUL after a text of full length, NULs after a shorter one. A NULL
    // dst copies nothing and answers 1; an invalid handle is reported: 0.
    int StrCpy(unsigned int h, char* dst) const;
    // Exactly the entry's length of bytes; otherwise as StrCpy.
    int MemCpy(unsigned int h, char* dst) const;
    // Zeroes the text's bytes and its length; the handle stays valid.
    void StrDelete(unsigned int h);

    // Fills the texts' whole block, NULs included, with c.
    void StringsTo(unsigned char c);
    // Drops every entry and zeroes the texts' block, which keeps its size and
    // its bytes in use: new texts go after the blanked ones.
    void FlushStrs();
    // Gives all memory back.
    void Flush();

    int operator!() const;

    // Loads entries and texts. Every entry must lie inside the texts with a
    // NUL after it, else ER_STRUCTURE; the pool changes only when the whole
    // file form was read and checked. 0, or ER_OPEN, ER_READ, ER_NOMEMORY,
    // ER_STRUCTURE.
    short bRead(BinFile& f);
    int Read(BinFile& f, short& err);
    int Read(BinFile& f);
    int Write(BinFile& f) const;

    const TagStack<StrTag>& GetEntries() const { return Entries; }
    const MemStack& GetTexts() const { return Texts; }

private:
    TagStack<StrTag> Entries;
    MemStack Texts;

    const StrTag* entry(unsigned int h) const;
    // The entry of h when its text can be copied out (a valid handle and
    // texts in memory); otherwise reports and gives nullptr.
    const StrTag* copyableEntry(unsigned int h) const;
};
