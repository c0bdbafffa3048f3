#pragma once
// The recognizer's small file layer: handle records over the standard
// services' file handles, for the parameter file and the frame files.

#include <cstdint>

// A handle record; it lives from BarFileOpen to BarFileClose.
struct BarFile {
    int32_t handle;
};

inline constexpr int kBarFileBegin = 0;
inline constexpr int kBarFileCurrent = 1;
inline constexpr int kBarFileEnd = 2;

// Opens for reading (create 0) or creates or truncates for writing
// (create 1). nullptr when the file cannot be opened or no memory comes.
BarFile* BarFileOpen(const char* path, int create);

// Closes the file and frees the record: 0, or -1 when the close failed.
// nullptr gives -1.
int BarFileClose(BarFile* file);

// The length in bytes; the position is then the start of the file. -1 on
// failure.
int32_t BarFileLength(BarFile* file);

// Whole items of itemSize bytes read into buffer, at most count.
int32_t BarFileRead(void* buffer, int32_t itemSize, int32_t count, BarFile* file);
int32_t BarFileReadHuge(void* buffer, int32_t itemSize, int32_t count, BarFile* file);

// Whole items written, at most 65535 bytes' worth in one call.
int32_t BarFileWrite(const void* buffer, int32_t itemSize, int32_t count, BarFile* file);

// origin kBarFileBegin, kBarFileCurrent or kBarFileEnd: 0, or -1.
int BarFileSeek(BarFile* file, int32_t offset, int origin);

// The current position, or -1.
int32_t BarFileTell(BarFile* file);

// Copies a file of at most 64000 bytes; the destination is replaced whole.
// 1 when copied; -1 when a file cannot be opened or written; -6 when the
// source is longer; -3 when memory ran out.
int BarFileCopy(const char* source, const char* destination);
