/*
 * Stores short texts as bytes appended to a data file, with one index record per text giving its
 * offset, length and lock count. New writes the bytes first and the index record second, and the
 * record's number becomes the handle. Get goes the other way, from handle to entry to bytes, and
 * leaves the text in the one buffer that Update also reads into when it compares. Both files must
 * be open, which Open marks in bReady, before an entry can be read or written.
 */
#include "xtxtheap.h"

#include <cstring>

#include "messages.h"
#include "pack_file_open.h"
#include "report.h"

namespace messages = zandor::messages;

namespace {

// Only -1 measures the text; any other length is taken as given, so a counted text may hold zero
// bytes.
int TextLength(const char* text, int length)
{
    return length == -1 ? static_cast<int>(std::strlen(text)) : length;
}

} // namespace

void XTxtHeap::SetGuard(zandor::WriteGuard* g, int indexId, int id)
{
    guard = g;
    dataId = id;
    index.SetGuard(g, indexId);
}

int XTxtHeap::Open(const char* indexPath, const char* dataPath)
{
    if (bReady) {
        ZANDOR_INTERNAL("!bReady");
        return 0;
    }
    if (!index.Open(indexPath, sizeof(Entry))) {
        ZANDOR_FAIL();
        return 0;
    }
    // From here on each failure closes what is already open, so that bReady stays 0 and no file is
    // left half in use.
    if (!zandor::OpenPackFile(data, dataPath, true)) {
        ZANDOR_DEFECT("%s: %s", dataPath, messages::kCannotOpen.c_str());
        index.Close();
        return 0;
    }
    // The index asks the guard in its own Open; the data file is a plain XFile, so the heap has to
    // ask for it.
    if (guard && !guard->Admits(dataId, data.GetHandle())) {
        data.Close();
        index.Close();
        return 0;
    }
    dataLength = data.FileLength();
    if (dataLength < 0) {
        ZANDOR_FAIL();
        data.Close();
        index.Close();
        return 0;
    }
    bReady = 1;
    return 1;
}

int XTxtHeap::Close()
{
    if (!bReady)
        return 1;
    // Both closes run before their results are joined, so a failing index does not keep the data
    // file open.
    const int indexClosed = index.Close();
    const int dataClosed = data.Close();
    bReady = 0;
    return indexClosed && dataClosed ? 1 : 0;
}

int XTxtHeap::ReadEntry(int32_t handle, Entry& entry)
{
    if (!index.Read(&entry, handle)) {
        ZANDOR_FAIL();
        return 0;
    }
    return 1;
}

int XTxtHeap::WriteEntry(int32_t handle, const Entry& entry)
{
    if (!index.Write(&entry, handle)) {
        ZANDOR_FAIL();
        return 0;
    }
    return 1;
}

int XTxtHeap::ReadText(const Entry& entry)
{
    if (!data.SeekTo(static_cast<int32_t>(entry.offset)) || !data.ReadExact(buffer, entry.GetLen())) {
        ZANDOR_FAIL();
        return 0;
    }
    // The length field has 12 bits, so it is at most 4095 and the zero still fits the 4096-byte
    // buffer.
    buffer[entry.GetLen()] = '\0';
    return 1;
}

int32_t XTxtHeap::New(const char* text, int length)
{
    if (!ZANDOR_CHECK(bReady) || !ZANDOR_CHECK(text != nullptr) || !ZANDOR_CHECK(length >= -1))
        return 0;
    length = TextLength(text, length);
    if (length == 0)
        return kEmpty;
    if (!ZANDOR_CHECK(length <= kMaxText))
        return 0;
    // A 5-byte text with one lock gets the word 5 << 20 | 1, which is 0x500001.
    Entry entry{};
    entry.SetLen(length);
    entry.SetLocks(1);
    entry.offset = static_cast<uint32_t>(dataLength);
    if (!zandor::GuardedWrite(guard, dataId, data, dataLength, text, length)) {
        ZANDOR_FAIL();
        return 0;
    }
    // The end moves only after a successful write, so a failed one leaves the next text the same
    // offset.
    dataLength += length;
    const int handle = index.Append(&entry);
    if (handle == 0)
        ZANDOR_FAIL();
    return handle;
}

int XTxtHeap::Delete(int32_t handle)
{
    if (handle == 0 || handle == kEmpty)
        return 1;
    Entry entry{};
    if (!ZANDOR_CHECK(bReady) || !ReadEntry(handle, entry))
        return 0;
    // The count stops at 0: releasing a released text rewrites its entry unchanged.
    if (entry.GetLocks() > 0)
        entry.SetLocks(entry.GetLocks() - 1);
    return WriteEntry(handle, entry);
}

const char* XTxtHeap::Get(int32_t handle, int* length)
{
    if (handle == 0)
        return nullptr;
    if (handle == kEmpty) {
        buffer[0] = '\0';
        if (length)
            *length = 0;
        return buffer;
    }
    Entry entry{};
    if (!ZANDOR_CHECK(bReady) || !ReadEntry(handle, entry))
        return nullptr;
    // A released text still reads back as it was stored.
    if (entry.GetLocks() == 0)
        ZANDOR_INTERNAL("thr.GetLocks()");
    if (!ReadText(entry))
        return nullptr;
    if (length)
        *length = entry.GetLen();
    return buffer;
}

int32_t XTxtHeap::Update(int32_t handle, const char* text, int length, const char* oldText, int oldLength)
{
    if (handle == 0 || handle == kEmpty)
        return New(text, length);
    if (!text) {
        Delete(handle);
        return 0;
    }
    if (!ZANDOR_CHECK(bReady) || !ZANDOR_CHECK(length >= -1))
        return 0;
    const int newLength = TextLength(text, length);
    if (newLength == 0)
        return Delete(handle) ? kEmpty : 0;
    if (!ZANDOR_CHECK(newLength <= kMaxText))
        return 0;

    Entry entry{};
    int storedLength = 0;
    if (oldText) {
        storedLength = TextLength(oldText, oldLength);
        // With the caller's old text, an unchanged value returns without reading either file.
        if (storedLength == newLength && std::memcmp(oldText, text, static_cast<size_t>(newLength)) == 0)
            return handle;
        if (!ReadEntry(handle, entry))
            return 0;
        // Writing in place on the caller's word would spill into the next
        // text when the caller's old text is longer than the stored one.
        if (storedLength != entry.GetLen()) {
            ZANDOR_INTERNAL("old_len == old_thr.GetLen()");
            return 0;
        }
    } else {
        if (!ReadEntry(handle, entry))
            return 0;
        storedLength = entry.GetLen();
        if (storedLength == newLength) {
            if (!ReadText(entry))
                return 0;
            if (std::memcmp(buffer, text, static_cast<size_t>(newLength)) == 0)
                return handle;
        }
    }

    // A longer text would run over its neighbour, and one with several locks is still held
    // elsewhere, so both move to a new handle. With 10 bytes stored, 7 go in place and the length
    // becomes 7; 9 bytes after that move, as the former room is not remembered.
    if (storedLength < newLength || entry.GetLocks() != 1) {
        if (!Delete(handle))
            return 0;
        return New(text, newLength);
    }
    if (!zandor::GuardedWrite(guard, dataId, data, static_cast<int32_t>(entry.offset), text, newLength)) {
        ZANDOR_FAIL();
        return 0;
    }
    entry.SetLen(newLength);
    return WriteEntry(handle, entry) ? handle : 0;
}
