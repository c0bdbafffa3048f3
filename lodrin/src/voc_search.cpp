/*
 * Keeps a word list that can be searched by key and changed in memory. The words sit in `words`,
 * while `index` holds the element numbers of the live ones, `count` of them, in store order or
 * sorted by key. Positions given out or taken by the lookups run along the index, not the store.
 * Load registers the object and reserves the index before it reads; additions go to the store
 * first and then into the index; removals overwrite the text and drop the index entry. Bisection
 * is used while `sortedMode` is set and relies on a sorted index.
 */
#include <algorithm>
#include <cstring>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>

#include "lodrin/voc_search.h"
#include "no_memory.h"
#include "trace.h"
#include "voc_key.h"

using namespace common::literals;

namespace {

// Written over a removed word, whose slot stays in the store so that the element numbers in the
// index remain valid. A stored word with exactly this text is likewise left out by RebuildIndex.
constexpr char kRemoved[] = "_removed";

bool IsRemoved(const char* word)
{
    return std::strcmp(word, kRemoved) == 0;
}

// Orders index entries (element numbers) and keys by key, for bisection.
struct KeyLess {
    const tagVocWord* store;
    bool operator()(int32_t element, const char* key) const { return VocKeyCompare(store[element].text, key) < 0; }
    // equal_range needs the comparison in both argument orders; lower_bound uses only the one
    // above.
    bool operator()(const char* key, int32_t element) const { return VocKeyCompare(key, store[element].text) < 0; }
};

// Copies at most size - 1 characters and always ends the copy.
void CopyText(char* out, size_t size, const char* text)
{
    const size_t length = text ? strnlen(text, size - 1) : 0;
    std::memcpy(out, text ? text : "", length);
    out[length] = '\0';
}

} // namespace

CVocSearch::CVocSearch()
    : filePath{}, state(0), flags(0), index(nullptr), indexCapacity(0), vocName{}, count(0), saveAtClose(0),
      sortedMode(0)
{
}

// The delegated constructor has to run first: Load hands `index` to basloFree at once, so it must
// already be null.
CVocSearch::CVocSearch(const char* path, const char* name, uint32_t flags) : CVocSearch()
{
    Load(path, name, flags);
}

CVocSearch::~CVocSearch()
{
    CVocSearch::Destroy();
}

int32_t CVocSearch::Destroy()
{
    // The registry entry goes first, so VocExist and GiveVoc no longer give out this object while
    // its words are being freed.
    CLodrinVoc::Destroy();
    Free();
    return 1;
}

void CVocSearch::Free()
{
    // Saving must come before the clearing below, which drops the words and the path.
    if (saveAtClose)
        Save(0);
    basloFree(index);
    index = nullptr;
    indexCapacity = 0;
    words.Destroy();
    count = 0;
    filePath[0] = '\0';
    vocName[0] = '\0';
    state = 0;
    flags = 0;
    saveAtClose = 0;
    sortedMode = 0;
}

int32_t CVocSearch::Load(const char* path, const char* name, uint32_t loadFlags)
{
    basloFree(index);
    index = nullptr;
    indexCapacity = 0;
    saveAtClose = (loadFlags & LODRIN_VOC_SAVE_AT_CLOSE) ? 1 : 0;
    // Register refuses a null or overlong name, so the trace and the copy below can use it as a
    // string.
    if (!Register(LODRIN_TYPE_WORD_LIST, this, name))
        return 0;
    LodrinTrace(kNodeVocs, "Загрузка словаря (VSR) '%s' '%s'..."_cp1251.c_str(), path ? path : "", name);

    // A path that does not fit is not cut to another file's name: the list
    // stays empty, as for a file that cannot be read.
    const bool pathFits = path && std::memchr(path, '\0', kPathSize) != nullptr;
    CopyText(filePath, sizeof(filePath), pathFits ? path : "");
    count = 0;
    CopyText(vocName, sizeof(vocName), name);
    flags = loadFlags;
    sortedMode = (loadFlags & LODRIN_VOC_FILE_ORDER) ? 0 : 1;
    state = 1;
    // The extra entry makes the index non-null even when the store has no room yet.
    if (!ReserveIndex(words.GetMaxCnt() + 1))
        return 0;
    // Load still returns 1 without a usable path: the vocabulary is registered, and only `state`
    // shows that nothing was read.
    if (pathFits)
        ReadFile(filePath);
    else
        state = 0;
    LodrinTraceLine(kNodeVocs, "ok");
    LodrinTraceLine(kNodeVocs, "строк - %d размер - %d %s"_cp1251.c_str(), count, words.GetMaxCnt() * kWordSize,
                    sortedMode ? "сорт"_cp1251.c_str() : "");
    return 1;
}

// Only ever grows the index. On failure the old block and its capacity are kept, so the entries
// already there stay usable.
bool CVocSearch::ReserveIndex(int32_t capacity)
{
    if (capacity <= indexCapacity)
        return true;
    auto* grown = static_cast<int32_t*>(basloRealloc(index, static_cast<size_t>(capacity) * sizeof(int32_t),
                                                     static_cast<size_t>(indexCapacity) * sizeof(int32_t)));
    if (!grown) {
        LodrinNoMemory();
        return false;
    }
    index = grown;
    indexCapacity = capacity;
    return true;
}

const char* CVocSearch::WordAt(int32_t element) const
{
    return words.GetData()[element].text;
}

// Collects the element numbers of the words not marked as removed, then sorts them if the list is
// sorted. A store of "b", "_removed", "a" gives 0, 2 and, once sorted, 2, 0. If memory runs out,
// the old index and count stay.
bool CVocSearch::RebuildIndex()
{
    if (!ReserveIndex(words.GetCurCnt()))
        return false;
    int32_t live = 0;
    for (int32_t element = 0; element < words.GetCurCnt(); ++element)
        if (!IsRemoved(WordAt(element)))
            index[live++] = element;
    count = live;
    if (sortedMode)
        SortIndex();
    return true;
}

// Only element numbers move; the words keep their slots. Words with equal keys may end up in
// either order, as std::sort is not stable.
void CVocSearch::SortIndex()
{
    if (count <= 1)
        return;
    const tagVocWord* store = words.GetData();
    std::sort(index, index + count,
              [store](int32_t a, int32_t b) { return VocKeyCompare(store[a].text, store[b].text) < 0; });
}

// Lasting, not a single sort: later rebuilds and additions follow key order too, and lookups
// change to bisection.
void CVocSearch::Sort()
{
    sortedMode = 1;
    flags &= ~LODRIN_VOC_FILE_ORDER;
    SortIndex();
}

// The caller must have checked that `length` is below kWordSize. The word cannot be found until
// the caller also puts the returned element number into the index.
int32_t CVocSearch::StoreWord(const char* word, size_t length)
{
    int element = -1;
    if (!words.Push(nullptr, &element)) {
        LodrinNoMemory();
        return -1;
    }
    char* text = words.GetData()[element].text;
    std::memcpy(text, word, length);
    text[length] = '\0';
    return element;
}

// With `resort` 0 a sorted list gets the new entry at its end, which spares a sort per word in a
// long series. Sort has to follow before the next lookup or RemoveWord, as bisection may miss
// words until then.
void CVocSearch::AddWord(const char* word, uint8_t resort)
{
    if (!word || !std::memchr(word, '\0', kWordSize))
        return;
    const int32_t element = StoreWord(word, std::strlen(word));
    if (element < 0)
        return;
    // Sized by the store's capacity rather than by `count`, so the index is not reallocated for
    // each added word.
    if (!ReserveIndex(words.GetMaxCnt())) {
        words.SetCurCnt(element); // the word goes again: nothing changed
        return;
    }
    index[count++] = element;
    if (sortedMode && resort)
        SortIndex();
}

// `slots` is a run of fields kWordSize bytes wide, ended by one that starts with a NUL. Bit 0x1
// empties the list first; bit 0x4 skips words whose key is already present, so "ab##x" is left out
// when "ab##y" is there.
void CVocSearch::SetWords(const char* slots, uint32_t setFlags)
{
    if (!slots)
        return;
    if (setFlags & 0x1)
        RemoveAll();
    bool whole = true;
    for (const char* slot = slots; slot[0] != '\0'; slot += kWordSize) {
        const auto* end = static_cast<const char*>(std::memchr(slot, '\0', kWordSize));
        // A field without a NUL is passed over whole, not cut.
        if (!end)
            continue;
        if ((setFlags & 0x4) && Exists(slot))
            continue;
        if (StoreWord(slot, static_cast<size_t>(end - slot)) < 0) {
            whole = false;
            break;
        }
        // A later repeat in the same set must find this word.
        if ((setFlags & 0x4) && !RebuildIndex()) {
            whole = false;
            break;
        }
    }
    // Rebuilt even after a failure, so that the words stored before it can be found; `state`
    // becomes 1 only if the whole set went through.
    if (RebuildIndex() && whole)
        state = 1;
}

// `first` and `last` are index positions, `last` excluded. Matches are marked first and the index
// is closed up afterwards, so positions hold still during the search; later words then move down.
template <typename Matches>
int32_t CVocSearch::RemoveMatching(int32_t first, int32_t last, Matches matches)
{
    int32_t removed = 0;
    for (int32_t i = first; i < last; ++i) {
        char* text = words.GetData()[index[i]].text;
        if (matches(text)) {
            std::strcpy(text, kRemoved);
            ++removed;
        }
    }
    if (removed == 0)
        return 0;
    // Dropping entries keeps the order of the others, sorted or not.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        if (!IsRemoved(WordAt(index[i])))
            index[kept++] = index[i];
    count = kept;
    return removed;
}

int32_t CVocSearch::RemoveWord(const char* word)
{
    if (!word || !index)
        return 0;
    // Compares the whole text, unlike the lookups: removing "ab##x" leaves "ab##y", though their
    // keys are equal.
    auto equal = [word](const char* text) { return std::strcmp(text, word) == 0; };
    if (!sortedMode)
        return RemoveMatching(0, count, equal);
    // Equal words have equal keys: they lie in the run of that key.
    auto [first, last] = std::equal_range(index, index + count, word, KeyLess{words.GetData()});
    return RemoveMatching(static_cast<int32_t>(first - index), static_cast<int32_t>(last - index), equal);
}

int32_t CVocSearch::RemovePrefix(const char* prefix)
{
    if (!prefix || !index)
        return 0;
    const size_t length = std::strlen(prefix);
    // The prefix is matched against the whole text, display part included. An empty prefix matches
    // all words and so empties the list.
    return RemoveMatching(0, count, [prefix, length](const char* text) { return std::strncmp(text, prefix, length) == 0; });
}

void CVocSearch::RemoveAll()
{
    words.SetCurCnt(0);
    count = 0;
}

// Returns the index position of the first word with the same key, or -1. In store order this takes
// a linear scan.
int32_t CVocSearch::FindKey(const char* word)
{
    if (!word || !index || count == 0)
        return -1;
    const tagVocWord* store = words.GetData();
    if (!sortedMode) {
        for (int32_t i = 0; i < count; ++i)
            if (VocKeyCompare(store[index[i]].text, word) == 0)
                return i;
        return -1;
    }
    const int32_t* found = std::lower_bound(index, index + count, word, KeyLess{store});
    // lower_bound gives the first key not below the one sought, which may be a greater one, so
    // equality needs its own test.
    if (found == index + count || VocKeyCompare(store[*found].text, word) != 0)
        return -1;
    return static_cast<int32_t>(found - index);
}

int32_t CVocSearch::Exists(const char* word)
{
    return FindKey(word) >= 0 ? 1 : 0;
}

int32_t CVocSearch::IndexOf(const char* word)
{
    return FindKey(word);
}

const char* CVocSearch::GetWord(int32_t position)
{
    if (!index || position < 0 || position >= count)
        return nullptr;
    // The pointer leads into the store: if the word is removed later, the marker text appears
    // there.
    return WordAt(index[position]);
}

int32_t CVocSearch::GetWordCount()
{
    return count;
}
