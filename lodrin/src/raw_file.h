#pragma once
// A plain binary file over the system's file calls, with 64-bit positions.
// Every operation gives 0 on success and -1 on failure unless said otherwise;
// all but the opens fail on a closed file. Paths may be written the Windows
// way (they go through basloNormalizePath).

#include <cstddef>
#include <cstdint>

class CRawFile {
public:
    static constexpr int kPathSize = 256; // 255 characters and a NUL

    CRawFile() = default;
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;
    virtual ~CRawFile();

    // The path must be 1 to 255 characters and the object closed.
    int OpenRead(const char* path);
    int OpenReadWrite(const char* path);
    // An empty file in place of whatever stood there (through a temporary
    // file and a rename), then opened for reading and writing.
    int CreateFile(const char* path);
    // 0 also when already closed.
    int Close();

    // Exactly `count` bytes, else -1.
    int Read(void* buffer, size_t count);
    int Write(const void* buffer, size_t count);
    // Up to `count` bytes: the number read (fewer only at the end), -1 on an
    // error.
    int64_t ReadUpTo(void* buffer, size_t count);

    int SeekStart();
    int SeekEnd();
    int Seek(int64_t position);
    // -1 when closed.
    int64_t Tell() const;
    // The file length, the position kept; -1 when closed.
    int64_t Length() const;
    // 1 when the position equals the length, 0 otherwise, -1 when closed.
    int AtEnd() const;
    // The name part of the path (after the last "/" or "\"), null when closed.
    const char* FileName() const;
    bool IsOpen() const { return openFlag != 0; }

    // 1 when the path can be opened for reading, else 0.
    static int FileExists(const char* path);

private:
    int Open(const char* path, int mode);

    char path[kPathSize] = {};
    const char* fileName = nullptr;
    int handle = -1;
    int32_t openFlag = 0;
};
