#pragma once
// A word list (vocabulary type 1): words read from a text file, one a line,
// served by a 0-based position in key order or in the file's order,
// searchable by key (see the key order below) and editable.
//
// Words live in fixed 256-byte elements of one growing store, in the order
// they were added; the served order is a separate index of element numbers,
// so sorting and searching move only numbers. A removed word keeps its
// element, overwritten with the marker "_removed", which is never served.
//
// Key order: a word may hold a key, "##" and a display text; the list sorts
// and finds words by the key alone (the word up to its first "##"), compared
// as unsigned bytes. "abc" and "abc##x" have equal keys.

#include <cstdint>

#include <hh/xstack.h>
#include <lodrin/lodrin_voc.h>
#include <lodrin_export.h>

// One element of the store: a NUL-terminated word of at most 255 characters.
struct tagVocWord {
    char text[256];
};

// Load flags.
inline constexpr uint32_t LODRIN_VOC_FILE_ORDER = 0x1;   // serve the words unsorted
inline constexpr uint32_t LODRIN_VOC_SAVE_AT_CLOSE = 0x2; // Save when freed
inline constexpr uint32_t LODRIN_VOC_KEEP_TABS = 0x4;     // a TAB does not end the word

// Write flags.
inline constexpr uint32_t LODRIN_WRITE_REPEATS = 0x1; // write a word equal to the one before it
inline constexpr uint32_t LODRIN_WRITE_EMPTY = 0x2;   // write empty words

class LODRIN_EXPORT CVocSearch : public CLodrinVoc {
public:
    static constexpr int kWordSize = 256;  // a word is at most 255 characters
    static constexpr int kPathSize = 256;  // the file path, at most 255 characters
    static constexpr int kIndexStep = 1024; // room the index keeps beyond a read file
    // A larger file is refused as an unreadable one.
    static constexpr int32_t kFileMax = 256 * 1024 * 1024;

    // Empty and unregistered.
    CVocSearch();
    // Calls Load with the arguments.
    CVocSearch(const char* path, const char* name, uint32_t flags);
    ~CVocSearch() override;
    CVocSearch(const CVocSearch&) = delete;
    CVocSearch& operator=(const CVocSearch&) = delete;

    // Releases the registry entry (the name keeps its handle), then Free.
    int32_t Destroy() override;
    // Saves first when the list was loaded with LODRIN_VOC_SAVE_AT_CLOSE, then
    // frees the words and clears every field. The registry entry stays.
    virtual void Free();
    // Write to the path given to Load, taken from the home folder when it is
    // relative.
    virtual int32_t Save(uint32_t flags);
    // Replaces the file at `path` (relative: from the home folder) with the
    // words in key order, each followed by CR LF, leaving out repeats and
    // empty words unless `flags` asks for them. The list is sorted from then
    // on. 1, or 0 when the file cannot be written.
    virtual int32_t Write(const char* path, uint32_t flags);
    // Registers the list as type 1 under `name` and reads the file `path`.
    // 1 once registered, even when the file could not be read: the state
    // (GetState) then is 0 and the list is empty. 0 when the registration
    // or the index fails.
    virtual int32_t Load(const char* path, const char* name, uint32_t flags);
    // Adds the words of consecutive 256-byte slots up to the first empty
    // one. Flags: 1 empties the list first, 4 skips words it holds already.
    virtual void SetWords(const char* slots, uint32_t flags);
    // Serves the words in key order from now on.
    virtual void Sort();
    // Appends the words of a file: 1, or 0 when it cannot be read (the list
    // then refuses every later read). Lines of 256 or more characters and
    // lines that begin with "//" are skipped; a TAB ends a word unless the
    // list keeps tabs.
    virtual int32_t ReadFile(const char* path);
    // Adds a word (at most 255 characters; a longer one is refused). With
    // `resort` the index is sorted again when the list is in key order.
    virtual void AddWord(const char* word, uint8_t resort);
    // Removes the words equal to `word` byte for byte: the number removed.
    virtual int32_t RemoveWord(const char* word);
    // Removes the words that begin with `prefix`: the number removed.
    virtual int32_t RemovePrefix(const char* prefix);
    virtual void RemoveAll();
    // 1 when a word of equal key is there.
    virtual int32_t Exists(const char* word);
    // The position of a word of equal key (any of several), -1 when none.
    virtual int32_t IndexOf(const char* word);
    // The word at a 0-based position, null outside the list.
    virtual const char* GetWord(int32_t position);
    virtual int32_t GetWordCount();

    // 1 when the last read succeeded (and after Load), 0 after a failed read.
    int32_t GetState() const { return state; }
    uint32_t GetFlags() const { return flags; }
    int32_t IsSorted() const { return sortedMode; }
    const char* GetFilePath() const { return filePath; }

private:
    bool ReserveIndex(int32_t capacity);
    // The index over every live element, in store order, then sorted when
    // the list is in key order.
    bool RebuildIndex();
    void SortIndex();
    // The first index position of a word of equal key, -1 when none.
    int32_t FindKey(const char* word);
    // Appends a word to the store: its element number, -1 when memory ran out.
    int32_t StoreWord(const char* word, size_t length);
    // Marks the index entries that `matches` accepts as removed and drops
    // them from the index: the number removed.
    template <typename Matches>
    int32_t RemoveMatching(int32_t first, int32_t last, Matches matches);
    // Takes every word of a file's text; false when memory ran out.
    bool TakeLines(const char* text, size_t textLength, size_t fileLength);
    const char* WordAt(int32_t element) const;

    char filePath[kPathSize];
    int32_t state;
    uint32_t flags;
    XStack<tagVocWord> words;
    int32_t* index;
    int32_t indexCapacity;
    char vocName[kPathSize];
    int32_t count;
    int32_t saveAtClose;
    int32_t sortedMode;
};
