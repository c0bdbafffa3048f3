#pragma once
// The pack object: the open files of one pack, its header in memory, and
// every operation on its content. Each change to an open pack happens inside
// a commit (ZandorPack::Commit), which the journal makes all or nothing for
// a process killed at any point; an exclusive lock on the main file keeps
// every other opener out while the pack is open.
//
// Virtual operations keep the order of their slots (0 to 21 here), and call
// each other through them, so an extended pack's own versions serve inside
// the base operations.
//
// Content handles are 1-based record numbers of the file they name, 0 for
// none; operations take and give them as int32_t, as the exported calls do.
// Every content operation reports a failure with the soft-assertion line and
// gives 0 (-1 for counts and lists, NULL for texts); each change it makes is
// one commit, counters changed together with their chains.

#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

#include <hh/assertion.h>
#include <hh/xfile.h>

#include "journal.h"
#include "pack_files.h"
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
    static constexpr uint32_t kVersion = zandor::kFormatVersion;

    ZandorPack();
    virtual ~ZandorPack();
    ZandorPack(const ZandorPack&) = delete;
    ZandorPack& operator=(const ZandorPack&) = delete;

    // Deletes the pack's files, the journal and a create's new main file
    // included, the main file first. Mode 1 refuses when a pack exists; so
    // does mode 2, whose caller promised there was none. What a create that
    // did not end left is no pack: every mode deletes it. A pack that
    // another holder has open is refused too. 1 when no pack file remains.
    virtual int DeleteFiles(int mode);
    // 1 when the main file or one of $01 to $10 exists.
    virtual int Exists();
    // 1 when the main file and $01 to $10 can be read and written.
    virtual int IsAccessible();
    // Sends whatever was written to disk, deletes the journal, closes every
    // file. 1 when each step succeeded.
    virtual int CloseFiles();
    // A new, empty pack at `path`; mode 1: fail when a pack exists, 2: the
    // caller knows none exists, any other: replace it. The main file is
    // built under a name of its own and takes its name last, once every
    // other file is whole, so that a create killed before leaves no pack,
    // only files that the next create clears. A second create of the pack
    // waits until this one has ended, and then finds its pack there and in
    // use. 1/0.
    virtual int Create(const char* path, int mode);
    // Always 0.
    virtual int Clone(int32_t, int32_t, int32_t);
    // Opens the pack at `path`, first undoing a commit that a killed process
    // left unfinished. Every file is checked, as that rollback will leave
    // it, before anything is written: a refused pack stays as it was. 1/0.
    virtual int Open(const char* path, int32_t unused);
    virtual int Close();

    // Slots 9 to 21: the content operations the extended pack refines.

    // Marks the page deleted (undelete 0) or clears the mark; the page stays
    // in its chains. 1/0.
    virtual int DeletePage(int32_t page, int32_t undelete);
    // Mode 0: pages; 1: pages in no document; 2: pages of page type
    // `value`; 3: pages of document `value`; 4: pages marked deleted. -1 on
    // failure.
    virtual int32_t GetPagesCount(int32_t mode, int32_t value);
    // The page after (before) `page`, 0 starting from the end: mode 0 in the
    // pack; 1 among pages in no document or of page type `value`; 2 among
    // pages of page type `value`; 3 in document `value`. With option bit 0
    // set, pages marked deleted are passed over. 0 at the end or on failure.
    virtual int32_t GetNextPage(int32_t page, int32_t mode, int32_t value);
    virtual int32_t GetPrevPage(int32_t page, int32_t mode, int32_t value);
    // SetFieldValueEx without the old geometry: 1 stored, 0 failed.
    virtual int SetFieldValue(int32_t page, int32_t field, const char* text, const void* geometry);
    // Stores, replaces (with `text`) or removes (without) the value of
    // `field` on `page`; `geometry` is 16 caller-defined bytes (none: zeros
    // for a new value, the old ones kept for a replaced value). Puts the
    // geometry before the call into `oldGeometry` when a value is replaced.
    // 0 failed, 1 new value, 2 replaced or removed, 3 nothing to do.
    virtual int SetFieldValueEx(int32_t page, int32_t field, const char* text, const void* geometry,
                                void* oldGeometry);
    // A new image record holding `name` (at most 39 characters). Image / 0.
    virtual int32_t RegisterImage(const char* name);
    // Mode 0: the image root and the name joined; 1: the name alone. The
    // empty text on failure; valid until the next image-name request of
    // this pack.
    virtual const char* GetImageName(int32_t image, int32_t mode);
    // Links the page one-to-one to the image (0: releases its image). An
    // image that belongs to another page is refused, the page keeping its
    // own. 1/0.
    virtual int SetPageImage(int32_t page, int32_t image);
    // The number of image records (mode and value are not used); -1.
    virtual int32_t GetImagesCount(int32_t mode, int32_t value);
    // Mode 0: the next (previous) image record, 0 starting from the end;
    // mode 1: the next (previous) image linked to no page. 0 at the end.
    virtual int32_t GetNextImage(int32_t image, int32_t mode, int32_t value);
    virtual int32_t GetPrevImage(int32_t image, int32_t mode, int32_t value);
    // Bit 0: page iteration passes over pages marked deleted; other bits are
    // kept as given. Returns the previous word.
    virtual uint32_t SetOptions(uint32_t options);

    uint32_t GetOptions() const { return options; }

    // Types. Descriptions are byte blocks copied as they stand: 1024 bytes
    // for document and page types, 512 for form types and link data. Types
    // are never removed. At most 32767 document types and 32767 page types.
    int32_t AddDocType(const void* descr);
    int32_t GetDocTypesCount();
    int GetDocTypeDescr(int32_t type, void* buffer);
    int32_t AddPageType(const void* descr);
    int32_t GetPageTypesCount();
    int GetPageTypeDescr(int32_t type, void* buffer);
    int32_t AddFormType(const void* descr);
    int32_t GetFormTypesCount();
    int GetFormTypeDescr(int32_t type, void* buffer);
    // Sets the form type's parent; the link data is replaced only when
    // given. The page type is not checked. 1/0.
    int LinkFormType2PageType(int32_t formType, int32_t pageType, const void* linkData);
    // The parent page type (0: none or failure), its link data into `linkData`.
    int32_t GetParentPageType(int32_t formType, void* linkData);
    // The form types whose parent is `pageType`, ascending, into `out` when
    // given; their number, -1.
    int32_t GetChildFormTypes(int32_t pageType, int32_t* out);
    // Appends a link of the two types with the data (none: zeros); neither
    // is checked and a pair may be linked more than once. 1/0.
    int LinkPageType2DocType(int32_t pageType, int32_t docType, const void* linkData);
    // The data of the first link of the pair into `data` when given: 1, or
    // 0 when the pair is not linked.
    int GetPage2DocData(int32_t pageType, int32_t docType, void* data);
    // The page types linked to `docType` (the document types linked to
    // `pageType`) in link order, duplicates included; their number, -1.
    int32_t GetChildPageTypes(int32_t docType, int32_t* out);
    int32_t GetParentDocTypes(int32_t pageType, int32_t* out);

    // Fields: 256-byte descriptions; the field's handle is its number in
    // value records, unique in the pack, so a pack holds at most 32767.
    int32_t AddField(int32_t pageType, const void* descr, int32_t before);
    int GetFieldDescr(int32_t field, void* buffer);
    int SetFieldDescr(int32_t field, const void* descr);
    // Mode 0: field records of the pack; 1: fields of `pageType`. -1.
    int32_t GetFieldsCount(int32_t mode, int32_t pageType);
    // Mode 0: the next (previous) field record; 1: the next (previous) field
    // of `pageType`, its first (last) for field 0. 0 at the end or failure.
    int32_t GetNextField(int32_t field, int32_t mode, int32_t pageType);
    int32_t GetPrevField(int32_t field, int32_t mode, int32_t pageType);

    // Documents: 64-byte descriptions.
    int32_t CreateDoc(int32_t docType, int32_t before);
    int GetDocDescr(int32_t doc, void* buffer);
    int SetDocDescr(int32_t doc, const void* descr);
    int32_t GetDocType(int32_t doc);
    // Mode 0: documents of the pack; 1: of document type `docType`. -1.
    int32_t GetDocsCount(int32_t mode, int32_t docType);
    // Mode 0 only: the next (previous) document, 0 starting from the end.
    int32_t GetNextDoc(int32_t doc, int32_t mode);
    int32_t GetPrevDoc(int32_t doc, int32_t mode);

    // Pages: 64-byte descriptions, whose bytes 0-3 are the page's flag word
    // (bit 0: marked deleted) and bytes 12-27 the head of its
    // suppressed-rules list, both overwritten by a description set.
    int32_t CreatePage(int32_t pageType, int32_t before);
    int GetPageDescr(int32_t page, void* buffer);
    int SetPageDescr(int32_t page, const void* descr);
    int32_t GetPageType(int32_t page);
    int32_t GetParentDoc(int32_t page);
    // Moves the page into `doc` before `before` (0: at the end), or with doc
    // 0 out of its document. Checked before anything changes: a refused move
    // leaves the page where it was. 1/0.
    int InsertPage2Doc(int32_t doc, int32_t page, int32_t before);

    // The value's text (the empty text for an empty value), its geometry
    // into `geometry` when given; NULL when there is none or on failure.
    const char* GetFieldValue(int32_t page, int32_t field, void* geometry);

    // The text heap as callers see it.
    const char* TextGet(int32_t handle, uint32_t* length);
    int32_t TextNew(const char* text);
    int32_t TextUpdate(int32_t handle, const char* text, const char* oldText);
    int TextDelete(int32_t handle);

    int32_t GetPageImage(int32_t page);
    int32_t GetImagePage(int32_t image);
    // 32 bytes.
    int GetImageDescr(int32_t image, void* buffer);
    int SetImageDescr(int32_t image, const void* descr);
    // A folder of at most 254 characters; a backslash is added. 1/0.
    int SetImageRoot(const char* folder);
    // The header's root text, valid while the pack is open.
    const char* GetImageRoot();

    // The 1024-byte pack description; its slot at offset 28 designates the
    // pack's name text. 1/0.
    int GetPackDescr(void* buffer);
    // Replaces the description (none: only rewrites the header); a name text
    // its slot designates becomes the pack's name text. 1/0.
    int SetPackDescr(const void* descr);

    // The page's suppressed-rules list in the text heap's buffer and its
    // length; NULL on failure (and for a list shorter than 16 bytes).
    const char* GetSuppressedList(int32_t page, int32_t* length);
    int SetSuppressedList(int32_t page, const void* bytes, int32_t length);

    // A commit on this pack: every write to an open pack happens inside one.
    // Scopes nest; the outermost one ends the commit. When one of its writes
    // failed, the end rolls the files back and reloads the header, the
    // caches and the tables from them.
    class Commit {
    public:
        explicit Commit(ZandorPack& pack) : pack(pack) { pack.BeginCommit(); }
        ~Commit() { pack.EndCommit(); }
        Commit(const Commit&) = delete;
        Commit& operator=(const Commit&) = delete;

    private:
        ZandorPack& pack;
    };
    // A write of the commit under way failed: whatever the commit does from
    // here on is rolled back at its end.
    bool CommitFailed() const { return journal.Failed(); }

    bool IsOpen() const { return open != 0; }
    // The header in memory; write it with WriteHeader after each change.
    tagZandorPackHeader& Header() { return header; }
    // The header to the main file, with 0 in the name slot. 1/0.
    int WriteHeader();
    XRecFile& Records(int nn) { return records[nn]; }
    XTxtHeap& Heap() { return heap; }
    const char* Name() const { return name; }

    // The pack's record files.
    static constexpr int kDocTypes = 0;
    static constexpr int kPageTypes = 1;
    static constexpr int kFormTypes = 2;
    static constexpr int kPageDocLinks = 3;
    static constexpr int kFields = 4;
    static constexpr int kDocs = 5;
    static constexpr int kPages = 6;
    static constexpr int kValues = 7;
    static constexpr int kImages = 8;
    // Types and fields are numbered in 16 bits in documents, pages and values.
    static constexpr int32_t kMaxShortHandle = 32767;

protected:
    using Where = std::source_location;

    // 1 while open; otherwise reports at the caller's line.
    bool RequireOpen(Where where = Where::current());
    // Records of file `nn`; -1, reported at the caller's line, when closed.
    int32_t CountOf(int nn, Where where = Where::current());
    // Whole records of file `nn`, reported at the caller's line. 1/0.
    template <typename Record>
    int ReadRecord(int nn, int32_t h, Record& record, Where where = Where::current());
    template <typename Record>
    int WriteRecord(int nn, int32_t h, const Record& record, Where where = Where::current());
    // The same on any record file of the pack.
    template <typename Record>
    static int ReadRecordOf(XRecFile& file, int32_t h, Record& record, Where where = Where::current());
    template <typename Record>
    static int WriteRecordOf(XRecFile& file, int32_t h, const Record& record, Where where = Where::current());

    // After a rollback: what the pack holds in memory, read again from its
    // files. The extended pack adds its own files and tables. 1/0.
    virtual int Reload();

    // The pack's files as an open will find them, checked: the extended
    // pack checks $11 and $12 too. 1/0.
    virtual int CheckFiles(const zandor::LeftJournal& left);
    // A new pack's files but the main header, with the new main file locked
    // under its own name. The extended pack makes $11 and $12 too. 1/0.
    virtual int CreateFiles();
    // The tables the pack keeps in memory over its files: none here, the
    // extended pack's link and frame tables. 1/0.
    virtual int BuildTables();

    int DeleteFileSet(int mode, bool extended);
    int AnyFileExists(bool extended);
    // Opens record file $NN with the journal as its guard. 1/0.
    int OpenRecordFile(XRecFile& file, int nn, int recSize);
    // Writes record file $NN whole, header and `records`, under a name of
    // its own and then renames it into place, so that a process killed
    // meanwhile leaves the file missing, to be made again, rather than
    // short. 1/0.
    int MakeRecordFile(int nn, const std::string& records);

    zandor::PackPaths paths;
    zandor::Journal journal{paths};
    zandor::PackLock lock;

private:
    struct CachedValue {
        uint32_t value;
        uint32_t page;
    };

    int32_t AppendRecord(int nn, const void* record);
    int ReadBytes(int nn, int32_t h, int offset, int size, void* buffer, Where where = Where::current());
    int WriteBytes(int nn, int32_t h, int offset, int size, const void* bytes, Where where = Where::current());
    int32_t AddShortType(int nn, const void* record);
    int32_t Linked(int32_t handle, int ownOffset, int otherOffset, int32_t* out);
    int CheckBefore(int nn, int32_t before, Where where = Where::current());
    int32_t StepPage(int32_t page, int32_t mode, int32_t value, bool forward);
    int32_t StepImage(int32_t image, int32_t mode, bool forward);
    int32_t LookupValue(int32_t page, int32_t field);
    int32_t ScanValues(int32_t page);
    int AddValue(int32_t page, int32_t field, const char* text, const void* geometry);
    int ReplaceValue(int32_t v, tagZandorValue& value, int32_t field, const char* text, const void* geometry,
                     void* oldGeometry);
    int RemoveValue(int32_t v, tagZandorValue& value);
    int ReleasePageImage(tagZandorPage& page, int32_t h);

    void BeginCommit();
    void EndCommit();

    // Locks the main file, or the new one a create builds, at `nativePath`.
    int LockMainFile(const std::string& nativePath);
    int PutMainInPlace();
    bool PackExists(bool extended);
    int RefuseExisting(int mode);
    bool DeleteName(const std::string& name, const std::vector<std::string>& places);
    bool OnlyPlainFiles();
    bool OnlyFilesOfThePack();
    bool ReadableAndWritable(int id) const;
    void RemoveTemporaryFiles();
    int OpenFiles();
    int ReadHeader();
    void TakeName();
    void ReportInaccessible();
    static std::vector<int> TestedFiles();

    int open = 0;
    uint32_t options = 0;
    tagZandorPackHeader header;
    char name[256] = {};
    // The name text as the commit under way found it.
    char committedName[256] = {};
    uint32_t nameToken = 0;
    XFile main;
    XRecFile records[kRecordFiles];
    XTxtHeap heap;
    // Field number -> {value record, page} last seen: a hint that every
    // answer checks against the records.
    std::vector<CachedValue> valueCache;
    std::string imageName;
};

template <typename Record>
int ZandorPack::ReadRecordOf(XRecFile& file, int32_t h, Record& record, Where where)
{
    if (file.GetRecSize() != static_cast<int>(sizeof record) || !file.Read(&record, h)) {
        hhReportFailureAt(where);
        return 0;
    }
    return 1;
}

template <typename Record>
int ZandorPack::WriteRecordOf(XRecFile& file, int32_t h, const Record& record, Where where)
{
    if (file.GetRecSize() != static_cast<int>(sizeof record) || !file.Write(&record, h)) {
        hhReportFailureAt(where);
        return 0;
    }
    return 1;
}

template <typename Record>
int ZandorPack::ReadRecord(int nn, int32_t h, Record& record, Where where)
{
    return ReadRecordOf(records[nn], h, record, where);
}

template <typename Record>
int ZandorPack::WriteRecord(int nn, int32_t h, const Record& record, Where where)
{
    return WriteRecordOf(records[nn], h, record, where);
}
