#pragma once
/*
 * Pack storage: the documents that form recognition produces, kept in a
 * pack on disk (a main file, numbered record files and a text heap).
 *
 * Conventions of every call:
 * - a pack handle comes from ZandorPackCreate or ZandorPackOpen and is freed
 *   by ZandorPackClose or ZandorUnlink; a NULL handle makes a call return at
 *   once with the value its comment gives, writing nothing;
 * - a failure writes the line "*** File %s, line %d" (source file and line)
 *   to the standard services' console, a refused file or pack one more line
 *   saying which file and what is wrong; no call throws or keeps an error;
 * - paths may be written the Windows way (see basloNormalizePath); the main
 *   path is at most 255 characters.
 *
 * Exported with C linkage; the handle is an opaque C++ class, so callers
 * are C++.
 *
 * Promise: every change to a pack is a commit that a process killed at any
 * point leaves either done or undone (the next open finishes the undoing);
 * once closed, a pack also survives a power loss. While open, a pack is
 * locked: no other opener, in this process or another, gets it, and no
 * ZandorPackCreate replaces it.
 */

#include <stdint.h>

#include <zandor_export.h>

class ZandorPack;

#ifdef __cplusplus
extern "C" {
#endif

/* A new, empty pack at `path`. Mode 1: fail when a pack exists there;
 * mode 2: the caller knows none does (one that does is refused as with 1);
 * any other mode replaces an existing pack that nobody has open.
 * The handle, or NULL. */
ZANDOR_EXPORT ZandorPack* ZandorPackCreate(const char* path, int32_t mode);

/* Opens the pack at `path`; `unused` is ignored. The handle, or NULL: for a
 * pack whose files are missing, unreadable or damaged (the pack is left as
 * it was), of a version other than 1, or open elsewhere. */
ZANDOR_EXPORT ZandorPack* ZandorPackOpen(const char* path, int32_t unused);

/* Always NULL. */
ZANDOR_EXPORT ZandorPack* ZandorPackClone(int32_t, int32_t, int32_t);

/* Closes the pack and frees the handle. Returns 1, whatever happened. */
ZANDOR_EXPORT int32_t ZandorPackClose(ZandorPack* pack);

/* Closes the pack's files and frees the handle, deleting no file. Returns
 * 0, whatever happened; `unused` is ignored. */
ZANDOR_EXPORT int32_t ZandorUnlink(ZandorPack* pack, int32_t unused);

#ifdef __cplusplus
}
#endif
