#pragma once
// The synchronisation list: a text file of rows "target source" (TAB or
// space between), each naming a vocabulary file and where its newer or
// different copy lies. Paths are taken from the engine's home folder.

#include <cstdint>

class CVocSyncList {
public:
    static constexpr int kPathSize = 260;
    static constexpr int kMessageSize = 256;

    static constexpr int32_t kListMissing = -10;
    static constexpr int32_t kBadFormat = -11;
    static constexpr int32_t kSyncFailed = -12;

    explicit CVocSyncList(const char* path);
    virtual ~CVocSyncList() = default;

    // Paths of at most 259 characters; a longer one is cut.
    void SetPath(const char* path);
    // Keeps the code and (at most 255 characters of) the message: the code.
    int32_t SetResult(int32_t code, const char* message);
    // Copies the message into `buffer` (`size` bytes) and gives the code.
    int32_t GetResult(char* buffer, int size) const;

    // Synchronises every row. -10 when there is no list; 1 when all went
    // well; else 0, and the result holds the last failure: -11 a row of fewer than two
    // fields (or a line over 64 KiB), -12 a row that could not be brought
    // up to date. Rows after a failure are still done.
    int32_t Run();

    // Brings `target` up to date from `source`: copied when the target is
    // missing, or when its time stamp or length differs from the source's.
    // The target always becomes writable for its owner. A missing source
    // copies nothing and is no failure. 1, or 0 when the copy failed or the
    // target lies outside the home folder and the folder "..\VOCS" beside
    // it (symbolic links resolved).
    int32_t SyncFile(const char* target, const char* source);

private:
    char path[kPathSize];
    int32_t resultCode = 0;
    char message[kMessageSize] = {};
};
