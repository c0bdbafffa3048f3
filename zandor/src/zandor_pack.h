#pragma once
// The pack object: the open files of one pack, its header in memory, and
// every operation on its content. Each change to an open pack happens inside
// a commit (ZandorPack::Commit), which the journal makes all or nothing for
// a process killed at any point; an exclusive lock on the main file keeps
// every other opener out while the pack is open.
//
// Virtual operations keep the order of their slots (0 to 8 here), and call
// each other through them, so an extended pack's own versions serve inside
// the base operations.

#include <cstdint>
#include <vector>

#include <hh/xfile.h>

#include "journal.h"
#include "pack_lock.h"
#include "pack_paths.h"
#include "pack_records.h"
#include "xrecfile.h"
#include "xtxtheap.h"

class ZandorPack {
public:
    // $00 to $08; the text heap lies on $09 and $10.
    static constexpr int kRecordFiles = 9;
    static constexpr int kHeapIndex = 9;
    static constexpr int kHeapData = 10;
    static constexpr uint32_t kVersion = 1;

    ZandorPack();
    virtual ~ZandorPack();
    ZandorPack(const ZandorPack&) = delete;
    ZandorPack& operator=(const ZandorPack&) = delete;

    // Deletes the pack's files, the journal included. Mode 1 refuses when a
    // main file exists; so does mode 2, whose caller promised there was none.
    // A pack that another holder has open is refused too. 1 when no pack
    // file remains.
    virtual int DeleteFiles(int mode);
    // 1 when the main file or one of $01 to $10 exists.
    virtual int Exists();
    // 1 when the main file and $01 to $10 can be read and written.
    virtual int IsAccessible();
    // Sends whatever was written to disk, deletes the journal, closes every
    // file. 1 when each step succeeded.
    virtual int CloseFiles();
    // A new, empty pack at `path`; mode 1: fail when a pack exists, 2: the
    // caller knows none exists, any other: replace it. 1/0.
    virtual int Create(const char* path, int mode);
    // Always 0.
    virtual int Clone(int32_t, int32_t, int32_t);
    // Opens the pack at `path`, first undoing a commit that a killed process
    // left unfinished. 1/0.
    virtual int Open(const char* path, int32_t unused);
    virtual int Close();

    // A commit on this pack: every write to an open pack happens inside one.
    // Scopes nest; the outermost one ends the commit.
    class Commit {
    public:
        explicit Commit(ZandorPack& pack) : journal(pack.journal) { journal.Begin(); }
        ~Commit() { journal.End(); }
        Commit(const Commit&) = delete;
        Commit& operator=(const Commit&) = delete;

    private:
        zandor::Journal& journal;
    };

    bool IsOpen() const { return open != 0; }
    // The header in memory; write it with WriteHeader after each change.
    tagZandorPackHeader& Header() { return header; }
    // The header to the main file, with 0 in the name slot. 1/0.
    int WriteHeader();
    XRecFile& Records(int nn) { return records[nn]; }
    XTxtHeap& Heap() { return heap; }
    const char* Name() const { return name; }

protected:
    int DeleteFileSet(int mode, bool extended);
    int AnyFileExists(bool extended);
    // Opens record file $NN with the journal as its guard. 1/0.
    int OpenRecordFile(XRecFile& file, int nn, int recSize);

    zandor::PackPaths paths;
    zandor::Journal journal{paths};
    zandor::PackLock lock;

private:
    int LockMainFile();
    int CreateFiles();
    int OpenFiles();
    int ReadHeader();
    void TakeName();
    void ReportInaccessible();
    static std::vector<int> TestedFiles();

    int open = 0;
    tagZandorPackHeader header;
    char name[256] = {};
    uint32_t nameToken = 0;
    XFile main;
    XRecFile records[kRecordFiles];
    XTxtHeap heap;
};
