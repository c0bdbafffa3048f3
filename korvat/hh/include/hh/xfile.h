#pragma once
// One open file over the standard services' file handles. Plain: no base
// class, no exceptions; failures come back as results and a last error.

#include <cstdint>

#include <hh/error_codes.h>
#include <hh_export.h>

class HH_EXPORT XFile {
public:
    XFile() { Init(); }
    // Opens at once; test IsOpen.
    XFile(const char* path, int flags);
    ~XFile() { Close(); }
    XFile(const XFile&) = delete;
    XFile& operator=(const XFile&) = delete;

    // Closed, with no mode and no error. Forgets an open handle: only for a
    // file that was never opened.
    void Init();

    // Opens `path` with Windows run-time open flags (0x8000 binary read,
    // 0x8301 binary write/create/truncate, ...): 1, or 0 with error -6. A
    // file still open is a caller error: reported, refused, left open.
    int Open(const char* path, int flags);
    // Takes over `handle`, open as `flags` say, as Open would have opened
    // it: 1, or 0 with error -6 for -1. A file still open is refused as by
    // Open, and the handle is then closed.
    int Adopt(int handle, int flags);
    // 1 when closed afterwards (also when it was not open).
    int Close();

    bool IsOpen() const { return hnd != -1; }
    bool operator!() const { return !IsOpen(); }

    // The count moved; 0 for n 0; -1 on a closed file (error -33) or a
    // negative n.
    int Read(void* buffer, int n);
    int Write(const void* buffer, int n);
    // 1 only when exactly n bytes moved.
    int ReadExact(void* buffer, int n);
    int WriteExact(const void* buffer, int n);

    int32_t Tell() const;
    int32_t Seek(int32_t offset, int origin);
    // 1 when the file is open, pos >= 0 and a seek from the start lands there.
    int SeekTo(int32_t pos);
    int32_t FileLength() const;

    int GetHandle() const { return hnd; }
    int GetMode() const { return mode; }
    int16_t GetError() const { return error; }

private:
    // The result Read and Write give without touching the file (0 for n 0,
    // -1 on a closed file or a negative n), or 1 when the transfer may go on.
    int CheckTransfer(int n);

    int hnd;
    int mode;
    int16_t error;
};

// A 32-bit value in memory order: 1 when all four bytes moved.
HH_EXPORT int XFileReadLong(XFile& file, uint32_t& value);
HH_EXPORT int XFileWriteLong(XFile& file, uint32_t value);
HH_EXPORT int XFileReadLong(XFile& file, int32_t& value);
HH_EXPORT int XFileWriteLong(XFile& file, int32_t value);
