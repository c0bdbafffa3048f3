#pragma once
// Movable global memory blocks: how bitmaps and other blocks cross library
// boundaries. A movable block is named by a registry token, never by its
// address, so a freed, foreign or made-up handle is refused by a table
// look-up and no call ever touches memory it does not own.
//
// A GMEM_FIXED block's handle is its address, as callers of the Windows call
// expect; it is registered too, so a wrong pointer is still refused. A freed
// fixed address may come back from a later allocation, as on Windows.

#include "win/types.h"
#include "win_export.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Results of GlobalFlags.
inline constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
inline constexpr UINT GMEM_DISCARDED = 0x4000;
inline constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// A block of bytes (GMEM_ZEROINIT: zero-filled), or NULL when memory is
// refused or bytes exceed 4 GiB - 1. A movable block of 0 bytes is created
// discarded: it has a handle but no memory until re-sized.
WIN_EXPORT HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);

// The block's first byte; a movable block's lock count goes up by one.
// NULL for an invalid handle or a discarded block.
WIN_EXPORT LPVOID GlobalLock(HGLOBAL block);

// Lowers a movable block's lock count. TRUE while it stays locked; FALSE
// once it reaches zero, when it was not locked, or for an invalid handle.
// A fixed block has no lock count: TRUE.
WIN_EXPORT BOOL GlobalUnlock(HGLOBAL block);

// The handle of the live block whose first byte is at data; NULL for any
// other pointer, including one into the middle of a block.
WIN_EXPORT HGLOBAL GlobalHandle(LPCVOID data);

// New size, contents kept up to the smaller size (GMEM_ZEROINIT: new bytes
// zeroed). A movable block keeps its handle; when it is locked it may only
// move if flags hold GMEM_MOVEABLE. A fixed block may move (and take a new
// handle, its new address) only with GMEM_MOVEABLE. Size 0 discards an
// unlocked movable block. NULL on failure, the block then unchanged.
// GMEM_MODIFY (changing a block's kind) is not supported: NULL.
WIN_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);

// The size in bytes; 0 for an invalid handle or a discarded block.
WIN_EXPORT SIZE_T GlobalSize(HGLOBAL block);

// Frees the block, locked or not. NULL on success (also for NULL), the
// handle itself when it names no live block.
WIN_EXPORT HGLOBAL GlobalFree(HGLOBAL block);

// Lock count (low byte, capped at 255) and GMEM_DISCARDED;
// GMEM_INVALID_HANDLE for an invalid handle.
WIN_EXPORT UINT GlobalFlags(HGLOBAL block);

// Memory figures of the machine. The page file is taken as memory plus swap,
// which is what a Windows commit limit amounts to.
struct tagMEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad; // percent in use
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
};
using MEMORYSTATUS = tagMEMORYSTATUS;

WIN_EXPORT void GlobalMemoryStatus(MEMORYSTATUS* status);
