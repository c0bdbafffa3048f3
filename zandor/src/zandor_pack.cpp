#include "zandor_pack.h"

#include <unistd.h>

#include <cstring>
#include <optional>
#include <vector>

#include <common/replace_file.h>

#include "create_lock.h"
#include "messages.h"
#include "name_texts.h"
#include "pack_check.h"
#include "pack_file_open.h"
#include "report.h"
#include "write_seam.h"

using zandor::kMainFileId;
using zandor::NameTaken;
using zandor::PackLock;
using zandor::RecordFileId;
using zandor::RecordSizeOf;
namespace messages = zandor::messages;

ZandorPack::ZandorPack()
{
    std::memset(&header, 0, sizeof header);
    header.descr.version = kVersion;
}

ZandorPack::~ZandorPack()
{
    // A pack dropped without a close still leaves no journal behind.
    journal.Close();
    zandor::ReleaseNameText(nameToken);
}

int ZandorPack::LockMainFile(const std::string& nativePath)
{
    switch (lock.Acquire(nativePath)) {
    case PackLock::kLocked:
        return 1;
    case PackLock::kInUse:
        ZANDOR_DEFECT(messages::kInUse.c_str(), paths.Main());
        return 0;
    case PackLock::kMissing:
    case PackLock::kFailed:
        break;
    }
    ZANDOR_FAIL();
    return 0;
}

int ZandorPack::AnyFileExists(bool extended)
{
    if (NameTaken(paths.Native(kMainFileId)))
        return 1;
    for (int nn = 1; nn <= kHeapData; ++nn) {
        if (NameTaken(paths.Native(RecordFileId(nn))))
            return 1;
    }
    return extended && (NameTaken(paths.Native(RecordFileId(11))) || NameTaken(paths.Native(RecordFileId(12))));
}

int ZandorPack::Exists()
{
    return AnyFileExists(false);
}

int ZandorPack::DeleteFiles(int mode)
{
    return DeleteFileSet(mode, false);
}

// A main file, and not what a create that did not end left.
bool ZandorPack::PackExists(bool extended)
{
    return NameTaken(paths.Native(kMainFileId)) && !zandor::IsUnfinishedPack(paths, extended);
}

int ZandorPack::RefuseExisting(int mode)
{
    if (mode == 2)
        ZANDOR_INTERNAL("no pack at the path of a new pack");
    ZANDOR_DEFECT("%s: %s", paths.Main(), messages::kExists.c_str());
    return 0;
}

// Deletes what stands where the file may lie (pack_paths.h): under the
// first of `places` always, under another where something stands. A link
// goes, what it leads to stays. false, with a line, when something stays
// under a name (a folder).
bool ZandorPack::DeleteName(const std::string& name, const std::vector<std::string>& places)
{
    bool deleted = true;
    for (const std::string& place : places) {
        if ((&place != &places.front() && !NameTaken(place)) || zandor::SeamUnlink(place.c_str()))
            continue;
        if (zandor::RefuseStranger(name, place))
            ZANDOR_DEFECT("%s: %s", name.c_str(), messages::kNotDeleted.c_str());
        deleted = false;
    }
    return deleted;
}

int ZandorPack::DeleteFileSet(int mode, bool extended)
{
    // The main file is locked and read before it goes: only a plain file is.
    if (!zandor::RefuseStranger(paths.Name(kMainFileId), paths.Native(kMainFileId)))
        return 0;
    const bool keep = mode == 1 || mode == 2;
    if (keep && PackExists(extended))
        return RefuseExisting(mode);
    // Their files would be this pack's: one pack's files are never made anew
    // over another's.
    if (const std::optional<std::string> other = paths.OtherPackOfOwnNames()) {
        ZANDOR_DEFECT(messages::kFilesOfAnotherPack.c_str(), paths.Main(), other->c_str());
        return 0;
    }
    // Never delete a pack from under its holder. A create at work holds the
    // lock of its main file too, and may have ended once we hold it.
    const bool ownLock = lock.Held();
    if (!ownLock && NameTaken(paths.Native(kMainFileId)) && !LockMainFile(paths.Native(kMainFileId)))
        return 0;
    if (keep && PackExists(extended)) {
        if (!ownLock)
            lock.Release();
        return RefuseExisting(mode);
    }
    // The main file goes first, so that a process killed on the way leaves
    // no pack, only files that the next create clears, the new main file of
    // a create killed before it took its name among them.
    auto deleteFile = [&](int id) { return DeleteName(paths.Name(id), paths.Places(id)); };
    bool deleted = DeleteName(paths.Name(kMainFileId), {paths.Native(kMainFileId)});
    for (int nn = 0; nn <= kHeapData; ++nn)
        deleted = deleteFile(RecordFileId(nn)) && deleted;
    if (extended) {
        deleted = deleteFile(RecordFileId(11)) && deleted;
        deleted = deleteFile(RecordFileId(12)) && deleted;
    }
    deleted = DeleteName(paths.JournalName(), paths.JournalPlaces()) && deleted;
    deleted = DeleteName(paths.NewMainName(), paths.NewMainPlaces()) && deleted;
    if (!ownLock)
        lock.Release();
    return deleted && !Exists() ? 1 : 0;
}

// An open reads and writes only plain files under the pack's names: it
// stops at anything else before it reads a byte.
bool ZandorPack::OnlyPlainFiles()
{
    for (int id = 0; id < zandor::kPackFileCount; ++id) {
        if (!zandor::RefuseStranger(paths.Name(id), paths.Native(id)))
            return false;
    }
    return zandor::RefuseStranger(paths.JournalName(), paths.JournalNative());
}

// In a shared folder another user may put a file of its own under a name
// the pack lacks: the open stops at it before anything reads a byte of it,
// its journal's rollback included. Each record file is judged again as it
// is opened, for one put there since (Journal::Admits).
bool ZandorPack::OnlyFilesOfThePack()
{
    for (int id = kMainFileId + 1; id < zandor::kPackFileCount; ++id) {
        if (!journal.Admits(id, -1))
            return false;
    }
    return true;
}

// The files the access test looks at: the main file and $01 to $10.
std::vector<int> ZandorPack::TestedFiles()
{
    std::vector<int> ids{kMainFileId};
    for (int nn = 1; nn <= kHeapData; ++nn)
        ids.push_back(RecordFileId(nn));
    return ids;
}

bool ZandorPack::ReadableAndWritable(int id) const
{
    return ::access(paths.Native(id).c_str(), R_OK | W_OK) == 0;
}

void ZandorPack::ReportInaccessible()
{
    for (int id : TestedFiles()) {
        if (ReadableAndWritable(id))
            continue;
        const bool missing = !NameTaken(paths.Native(id));
        ZANDOR_DEFECT("%s: %s", paths.Name(id).c_str(),
                      missing ? messages::kMissing.c_str() : messages::kNoAccess.c_str());
        return;
    }
}

int ZandorPack::IsAccessible()
{
    for (int id : TestedFiles()) {
        if (!ReadableAndWritable(id))
            return 0;
    }
    return 1;
}

int ZandorPack::CloseFiles()
{
    int ok = journal.Close() ? 1 : 0;
    ok = main.Close() && ok;
    for (XRecFile& file : records)
        ok = file.Close() && ok;
    ok = heap.Close() && ok;
    return ok;
}

int ZandorPack::OpenRecordFile(XRecFile& file, int nn, int recSize)
{
    file.SetGuard(&journal, RecordFileId(nn));
    return file.Open(paths.Native(RecordFileId(nn)).c_str(), recSize);
}

int ZandorPack::MakeRecordFile(int nn, const std::string& records)
{
    const zandor::tagXRecFileHeader header = zandor::NewRecordFileHeader(RecordSizeOf(RecordFileId(nn)));
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes += records;
    common::FileReplacement replacement(paths.Native(RecordFileId(nn)));
    if (replacement.error() == 0 && zandor::SeamWriteAt(replacement.fd(), bytes.data(), bytes.size(), 0)
        && replacement.commit() == 0)
        return 1;
    replacement.abandon();
    ZANDOR_DEFECT("%s: %s", paths.Name(RecordFileId(nn)).c_str(), messages::kCannotRebuild.c_str());
    return 0;
}

// What a MakeRecordFile killed before its rename left: files of its own
// beside the pack, which no reader takes for pack files. The pack's lock
// keeps every other maker away meanwhile.
void ZandorPack::RemoveTemporaryFiles()
{
    for (int id = 0; id < zandor::kPackFileCount; ++id) {
        if (!zandor::MayBeMissing(id))
            continue;
        for (const std::string& file : paths.Places(id)) {
            const std::string prefix = file.substr(file.rfind('/') + 1) + ".tmp";
            for (const std::string& left : paths.Folder().StartingWith(prefix))
                zandor::SeamUnlink(left.c_str());
        }
    }
}

int ZandorPack::OpenFiles()
{
    if (!main.IsOpen() && !zandor::OpenPackFile(main, paths.Native(kMainFileId), true)) {
        ZANDOR_DEFECT("%s: %s", paths.Name(kMainFileId).c_str(), messages::kCannotOpen.c_str());
        return 0;
    }
    for (int nn = 0; nn < kRecordFiles; ++nn) {
        if (!OpenRecordFile(records[nn], nn, RecordSizeOf(RecordFileId(nn))))
            return 0;
    }
    heap.SetGuard(&journal, RecordFileId(kHeapIndex), RecordFileId(kHeapData));
    return heap.Open(paths.Native(RecordFileId(kHeapIndex)).c_str(), paths.Native(RecordFileId(kHeapData)).c_str());
}

int ZandorPack::CreateFiles()
{
    // The new main file is made under a name of its own and locked before
    // anything else is made; it takes the main file's name last, whole
    // (PutMainInPlace).
    if (!zandor::OpenPackFile(main, paths.NewMainNative(), true)) {
        ZANDOR_DEFECT("%s: %s", paths.NewMainName().c_str(), messages::kCannotOpen.c_str());
        return 0;
    }
    return LockMainFile(paths.NewMainNative()) && OpenFiles();
}

int ZandorPack::PutMainInPlace()
{
    if (zandor::SeamRename(paths.NewMainNative().c_str(), paths.Native(kMainFileId).c_str()))
        return 1;
    ZANDOR_DEFECT("%s: %s", paths.Name(kMainFileId).c_str(), messages::kNotPutInPlace.c_str());
    return 0;
}

int ZandorPack::BuildTables()
{
    return 1;
}

int ZandorPack::CheckFiles(const zandor::LeftJournal& left)
{
    return zandor::CheckPackFiles(paths, left, false) ? 1 : 0;
}

int ZandorPack::WriteHeader()
{
    tagZandorPackHeader disk = header;
    disk.descr.name = 0;
    if (!zandor::GuardedWrite(&journal, kMainFileId, main, 0, &disk, sizeof disk)) {
        ZANDOR_FAIL();
        return 0;
    }
    return 1;
}

int ZandorPack::ReadHeader()
{
    if (!main.SeekTo(0) || !main.ReadExact(&header, sizeof header)) {
        ZANDOR_DEFECT("%s: %s", paths.Name(kMainFileId).c_str(), messages::kShort.c_str());
        return 0;
    }
    // Callers get the root as a C string: a damaged one without its zero is
    // cut at its last byte.
    header.imageRoot[sizeof header.imageRoot - 1] = '\0';
    return 1;
}

void ZandorPack::TakeName()
{
    std::strcpy(name, paths.Main());
    if (nameToken == 0)
        nameToken = zandor::RegisterNameText(name);
    header.descr.name = nameToken;
}

int ZandorPack::Create(const char* path, int mode)
{
    if (!paths.Split(path)) {
        ZANDOR_FAIL();
        return 0;
    }
    // No other create of the pack works until this one has ended, its pack
    // in place and locked or what it made gone again: neither deletes the
    // other's files, and the later one finds the earlier one's pack.
    paths.MakeDriveFolders();
    zandor::CreateLock alone(paths);
    if (!alone.Acquire())
        return 0;
    if (!DeleteFiles(mode)) {
        ZANDOR_FAIL();
        return 0;
    }
    // Until the new main file takes its name, there is no pack at the path:
    // a create killed on the way leaves files that the next create clears.
    if (CreateFiles() && WriteHeader() && PutMainInPlace()) {
        TakeName();
        open = 1;
        journal.Activate();
        if (BuildTables())
            return 1;
        open = 0;
    }
    CloseFiles();
    DeleteFiles(0);
    ZANDOR_FAIL();
    return 0;
}

int ZandorPack::Clone(int32_t, int32_t, int32_t)
{
    return 0;
}

int ZandorPack::Open(const char* path, int32_t)
{
    if (!paths.Split(path))
        return 0;
    if (!OnlyPlainFiles()) {
        ZANDOR_FAIL();
        return 0;
    }
    if (!IsAccessible()) {
        ReportInaccessible();
        ZANDOR_FAIL();
        return 0;
    }
    zandor::LeftJournal left;
    if (!LockMainFile(paths.Native(kMainFileId)) || !OnlyFilesOfThePack() || !journal.ReadLeft(left) ||
        !CheckFiles(left)) {
        ZANDOR_FAIL();
        return 0;
    }
    // From here on the pack is known to be sound.
    if (!journal.Recover(left)) {
        ZANDOR_FAIL();
        return 0;
    }
    RemoveTemporaryFiles();
    zandor::CreateLock(paths).RemoveLeft();
    if (!NameTaken(paths.Native(RecordFileId(kDocTypes))) && !MakeRecordFile(kDocTypes, {})) {
        ZANDOR_FAIL();
        return 0;
    }
    journal.Activate();
    bool opened;
    {
        Commit commit(*this); // the empty files of a new pack get their headers here
        opened = OpenFiles() && ReadHeader();
    }
    if (!opened) {
        CloseFiles();
        ZANDOR_FAIL();
        return 0;
    }
    TakeName();
    open = 1;
    return 1;
}

int ZandorPack::Close()
{
    return CloseFiles();
}

void ZandorPack::BeginCommit()
{
    if (journal.Depth() == 0)
        std::memcpy(committedName, name, sizeof name);
    journal.Begin();
}

void ZandorPack::EndCommit()
{
    switch (journal.End()) {
    case zandor::Journal::Outcome::kDone:
        return;
    case zandor::Journal::Outcome::kRolledBack:
        if (!open || Reload())
            return;
        break;
    case zandor::Journal::Outcome::kRollbackFailed:
        break;
    }
    // Memory and files may disagree now: the pack takes no further calls,
    // and its next open finishes the rollback.
    open = 0;
    ZANDOR_FAIL();
}

int ZandorPack::Reload()
{
    valueCache.clear();
    std::memcpy(name, committedName, sizeof name);
    for (XRecFile& file : records)
        file.Close();
    heap.Close();
    if (!OpenFiles() || !ReadHeader())
        return 0;
    header.descr.name = nameToken;
    return 1;
}
