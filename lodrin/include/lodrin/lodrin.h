#pragma once
// Word lists by handle, for any module: load a list by path and name, count,
// fetch and walk its words, edit, search and save it, and release it.
//
// A handle is the registry handle of the vocabulary (1 to 1024, 0 for none).
// Every function first looks the handle up; a handle that is not registered
// gives 0 and nothing happens. The word functions serve word lists only: a
// vocabulary of another type gives -1 from LodrinGetWordCount and
// LodrinGetWord and 0 from the others.
//
// One thread. LodrinGetNextHandle keeps one counter for all handles: finish a
// walk (or restart it) before walking another list, and do not change the
// list while walking it.

#include <cstdint>

#include <lodrin/lodrin_voc.h>
#include <lodrin/voc_search.h>
#include <lodrin_export.h>

// The load request that the caller fills.
struct tagLodrinLoadVocParm {
    char path[260]; // the word-list file; relative: from the engine's home folder
    char name[24];  // the registration name, at most 23 characters
    int32_t version; // must be 1
    uint32_t flags;  // bit 0: serve the words in the file's order, else by key
};
static_assert(sizeof(tagLodrinLoadVocParm) == 292);

extern "C" {

// The handle of the list registered under the name, with one reference more
// (nothing is read); else a new list read from the file, with one reference.
// 0 for a version other than 1, a path or name without its NUL, a name of 24
// or more characters, or a file that cannot be read.
LODRIN_EXPORT int32_t LodrinLoadVoc(const tagLodrinLoadVocParm* parm);

// Drops one reference; at none the list is destroyed and deleted (the name
// keeps its handle for a later load). The library's own vocabularies are
// never deleted. 1, or 0 for an unregistered handle.
LODRIN_EXPORT int32_t LodrinCloseVoc(int32_t handle);

// The handle of the vocabulary registered under the name, of any type, with
// one reference more; 0 when there is none.
LODRIN_EXPORT int32_t LodrinGetVoc(const char* name);

LODRIN_EXPORT int32_t LodrinGetWordCount(int32_t handle);

// Stores word number n (counted from 1) in *word, null for n outside 1 to
// the count, and returns 1. The word stays valid until the list changes or
// is released.
LODRIN_EXPORT int32_t LodrinGetWord(int32_t handle, const char** word, int32_t n);

// The next word number to fetch, 0 at the end. first = 1 restarts the walk.
LODRIN_EXPORT int32_t LodrinGetNextHandle(int32_t handle, int32_t first);

// The word count after adding (unchanged when the word is refused or memory
// ran out).
LODRIN_EXPORT int32_t LodrinAddWord(int32_t handle, const char* word);

// 1, whether the word was there or not.
LODRIN_EXPORT int32_t LodrinRemoveWord(int32_t handle, const char* word);
LODRIN_EXPORT int32_t LodrinRemoveAll(int32_t handle);

// The number (from 1) of a word of equal key, 0 when there is none.
LODRIN_EXPORT int32_t LodrinFindWord(int32_t handle, const char* word);

// 1 when the file's words were appended; after one failure a list refuses
// every later append.
LODRIN_EXPORT int32_t LodrinAppendFromFile(int32_t handle, const char* path);

// Writes the list to the file it was loaded from, without repeated or empty
// words; the list is in key order afterwards. 1, or 0 when the file cannot
// be written.
LODRIN_EXPORT int32_t LodrinSaveVoc(int32_t handle);

} // extern "C"
