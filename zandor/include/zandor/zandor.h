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
 * - every other handle is a 1-based record number of the pack (a document
 *   type, page, field, image...), 0 for none; a text handle is 0 for no
 *   text and -1 for the empty text;
 * - descriptions, link data and geometries are byte blocks of the sizes the
 *   comments give, copied as they stand; the caller owns them;
 * - a returned text points into the pack's own memory (its text heap's
 *   buffer, its header, its image-name text) and stays valid only until the
 *   next call of the same kind on the same pack, and never past its close:
 *   copy what you keep.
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

/* ---- The pack description ----------------------------------------------
 * 1024 bytes, the caller's except two words: the format version at offset
 * 16 (a value other than 1 makes the pack unopenable) and, at offset 28,
 * a slot that designates the pack's name text (its main path, unless a
 * description designating another pack's name text was set). NULL handle:
 * 0. */
ZANDOR_EXPORT int32_t ZandorGetPackDescr(ZandorPack* pack, void* descr1024);
/* NULL: the header is only written again. */
ZANDOR_EXPORT int32_t ZandorSetPackDescr(ZandorPack* pack, const void* descr1024);

/* ---- Types ---------------------------------------------------------------
 * Descriptions: 1024 bytes for document and page types, 512 for form types
 * and link data. A pack holds at most 32767 document types and as many page
 * types. Adds give the new type or 0; counts the number or -1 (-1 also for
 * a NULL handle); the rest 1/0 (0 for a NULL handle). */
ZANDOR_EXPORT int32_t ZandorAddDocType(ZandorPack* pack, const void* descr1024);
ZANDOR_EXPORT int32_t ZandorGetDocTypesCount(ZandorPack* pack);
ZANDOR_EXPORT int32_t ZandorGetDocTypeDescr(ZandorPack* pack, int32_t docType, void* descr1024);
ZANDOR_EXPORT int32_t ZandorAddPageType(ZandorPack* pack, const void* descr1024);
ZANDOR_EXPORT int32_t ZandorGetPageTypesCount(ZandorPack* pack);
ZANDOR_EXPORT int32_t ZandorGetPageTypeDescr(ZandorPack* pack, int32_t pageType, void* descr1024);
ZANDOR_EXPORT int32_t ZandorAddFormType(ZandorPack* pack, const void* descr512);
ZANDOR_EXPORT int32_t ZandorGetFormTypesCount(ZandorPack* pack);
ZANDOR_EXPORT int32_t ZandorGetFormTypeDescr(ZandorPack* pack, int32_t formType, void* descr512);
/* Sets the form type's parent page type (not checked); the link data is
 * replaced only when given. */
ZANDOR_EXPORT int32_t ZandorLinkFormType2PageType(ZandorPack* pack, int32_t formType, int32_t pageType,
                                                  const void* linkData512);
/* The parent page type, 0 for none or a failure; its link data when asked. */
ZANDOR_EXPORT int32_t ZandorGetParentPageType(ZandorPack* pack, int32_t formType, void* linkData512);
/* The form types of the page type, ascending, into `out` when given (room
 * for all of them); their number, or -1. */
ZANDOR_EXPORT int32_t ZandorGetChildFormTypes(ZandorPack* pack, int32_t pageType, int32_t* out);
/* Adds a link of the two types (neither checked; a pair may be linked more
 * than once) with the data, zeros when NULL. */
ZANDOR_EXPORT int32_t ZandorLinkPageType2DocType(ZandorPack* pack, int32_t pageType, int32_t docType,
                                                 const void* linkData512);
/* 1 and the data of the pair's first link, or 0 when not linked. */
ZANDOR_EXPORT int32_t ZandorGetPage2DocData(ZandorPack* pack, int32_t pageType, int32_t docType, void* data512);
/* The page types linked to the document type (the document types linked
 * to the page type), in link order with duplicates; their number, or -1. */
ZANDOR_EXPORT int32_t ZandorGetChildPageTypes(ZandorPack* pack, int32_t docType, int32_t* out);
ZANDOR_EXPORT int32_t ZandorGetParentDocTypes(ZandorPack* pack, int32_t pageType, int32_t* out);

/* ---- Fields --------------------------------------------------------------
 * 256-byte descriptions, a zero-terminated name first. A field's handle is
 * its number in the whole pack, at most 32767. */
/* Before `before` of the same page type, or at the end (0). Field / 0. */
ZANDOR_EXPORT int32_t ZandorAddField(ZandorPack* pack, int32_t pageType, const void* descr256, int32_t before);
ZANDOR_EXPORT int32_t ZandorGetFieldDescr(ZandorPack* pack, int32_t field, void* descr256);
ZANDOR_EXPORT int32_t ZandorSetFieldDescr(ZandorPack* pack, int32_t field, const void* descr256);
/* Mode 0: fields of the pack; 1: of the page type. -1 on failure, 0 for a
 * NULL handle. */
ZANDOR_EXPORT int32_t ZandorGetFieldsCount(ZandorPack* pack, int32_t mode, int32_t pageType);
/* Mode 0: the next (previous) field record; 1: the next (previous) field
 * of the page type, its first (last) from field 0. 0 at the end. */
ZANDOR_EXPORT int32_t ZandorGetNextField(ZandorPack* pack, int32_t field, int32_t mode, int32_t pageType);
ZANDOR_EXPORT int32_t ZandorGetPrevField(ZandorPack* pack, int32_t field, int32_t mode, int32_t pageType);

/* ---- Documents and pages -------------------------------------------------
 * 64-byte descriptions. A page's description holds its flag word (bytes
 * 0-3, bit 0: marked deleted) and the head of its suppressed-rules list
 * (bytes 12-27): setting it overwrites both. */
/* Before `before`, or at the end (0). Document / 0. */
ZANDOR_EXPORT int32_t ZandorCreateDoc(ZandorPack* pack, int32_t docType, int32_t before);
ZANDOR_EXPORT int32_t ZandorGetDocDescr(ZandorPack* pack, int32_t doc, void* descr64);
ZANDOR_EXPORT int32_t ZandorSetDocDescr(ZandorPack* pack, int32_t doc, const void* descr64);
ZANDOR_EXPORT int32_t ZandorGetDocType(ZandorPack* pack, int32_t doc);
/* Mode 0: documents of the pack; 1: of the document type. -1. */
ZANDOR_EXPORT int32_t ZandorGetDocsCount(ZandorPack* pack, int32_t mode, int32_t docType);
/* Mode 0 only; from 0 the first (last) document. 0 at the end. */
ZANDOR_EXPORT int32_t ZandorGetNextDoc(ZandorPack* pack, int32_t doc, int32_t mode, int32_t unused);
ZANDOR_EXPORT int32_t ZandorGetPrevDoc(ZandorPack* pack, int32_t doc, int32_t mode, int32_t unused);
/* A page of the type, before `before` in the pack, in no document. */
ZANDOR_EXPORT int32_t ZandorCreatePage(ZandorPack* pack, int32_t pageType, int32_t before);
ZANDOR_EXPORT int32_t ZandorGetPageDescr(ZandorPack* pack, int32_t page, void* descr64);
ZANDOR_EXPORT int32_t ZandorSetPageDescr(ZandorPack* pack, int32_t page, const void* descr64);
ZANDOR_EXPORT int32_t ZandorGetPageType(ZandorPack* pack, int32_t page);
/* The page's document, 0 for none. */
ZANDOR_EXPORT int32_t ZandorGetParentDoc(ZandorPack* pack, int32_t page);
/* Moves the page into the document before `before` (a page of it, or 0 for
 * the end), or with doc 0 out of its document. A refused move leaves the
 * page where it was. */
ZANDOR_EXPORT int32_t ZandorInsertPage2Doc(ZandorPack* pack, int32_t doc, int32_t page, int32_t before);
/* Marks the page deleted, or with `undelete` clears the mark. */
ZANDOR_EXPORT int32_t ZandorDeletePage(ZandorPack* pack, int32_t page, int32_t undelete);
/* Mode 0: pages; 1: pages in no document; 2: pages of page type `value`;
 * 3: pages of document `value`; 4: pages marked deleted. -1. */
ZANDOR_EXPORT int32_t ZandorGetPagesCount(ZandorPack* pack, int32_t mode, int32_t value);
/* The next (previous) page, from 0 the first (last): mode 0 in the pack;
 * 1 among the pages in no document and those of page type `value`; 2
 * among the pages of page type `value`; 3 in document `value`. Pages
 * marked deleted are passed over while option bit 0 is set. 0 at the end. */
ZANDOR_EXPORT int32_t ZandorGetNextPage(ZandorPack* pack, int32_t page, int32_t mode, int32_t value);
ZANDOR_EXPORT int32_t ZandorGetPrevPage(ZandorPack* pack, int32_t page, int32_t mode, int32_t value);

/* ---- Values --------------------------------------------------------------
 * A value is a text and a 16-byte geometry, whose first 8 bytes are four
 * signed 16-bit coordinates. */
/* The text (valid until the next text read of this pack), its geometry
 * into `geometry16` when given; NULL for no value or a failure. */
ZANDOR_EXPORT const char* ZandorGetFieldValue(ZandorPack* pack, int32_t page, int32_t field, void* geometry16);
/* Sets the value of the field on the page, or removes it (text NULL). A new
 * value given no geometry gets zeros; a replaced one keeps its geometry
 * unless given one. 1/0. */
ZANDOR_EXPORT int32_t ZandorSetFieldValue(ZandorPack* pack, int32_t page, int32_t field, const char* text,
                                          const void* geometry16);

/* ---- Texts of the pack's text heap ---------------------------------------
 * At most 4095 bytes each. */
/* The text (valid until the next text read of this pack) and its length;
 * NULL for handle 0 or a failure. */
ZANDOR_EXPORT const char* ZandorTextGet(ZandorPack* pack, int32_t handle, uint32_t* length);
/* The handle the text now lives under (-1: empty; 0: failure, or NULL text,
 * which releases the old one). `oldText`, when given, is what the caller
 * knows to be stored. */
ZANDOR_EXPORT int32_t ZandorTextUpdate(ZandorPack* pack, int32_t handle, const char* text, const char* oldText);
ZANDOR_EXPORT int32_t ZandorTextNew(ZandorPack* pack, const char* text);
ZANDOR_EXPORT int32_t ZandorTextDelete(ZandorPack* pack, int32_t handle);

/* ---- Images --------------------------------------------------------------
 * An image is a file name of at most 39 characters relative to the pack's
 * image root, and a 32-byte description. */
/* A folder of at most 254 characters; a backslash is added. 1/0. */
ZANDOR_EXPORT int32_t ZandorSetImageRoot(ZandorPack* pack, const char* folder);
/* The root as the pack holds it (valid while the pack is open). */
ZANDOR_EXPORT const char* ZandorGetImageRoot(ZandorPack* pack);
/* A new image; the name is not compared with the others. Image / 0. */
ZANDOR_EXPORT int32_t ZandorRegisterImage(ZandorPack* pack, const char* name);
/* Mode 0: root and name joined; 1: the name. Valid until the next image
 * name of this pack; the empty text on failure, NULL for a NULL handle. */
ZANDOR_EXPORT const char* ZandorGetImageName(ZandorPack* pack, int32_t image, int32_t mode);
/* Links the page one-to-one to the image; 0 releases the page's image. An
 * image of another page is refused and the page keeps its own. */
ZANDOR_EXPORT int32_t ZandorSetPageImage(ZandorPack* pack, int32_t page, int32_t image);
ZANDOR_EXPORT int32_t ZandorGetPageImage(ZandorPack* pack, int32_t page);
ZANDOR_EXPORT int32_t ZandorGetImagePage(ZandorPack* pack, int32_t image);
ZANDOR_EXPORT int32_t ZandorGetImageDescr(ZandorPack* pack, int32_t image, void* descr32);
ZANDOR_EXPORT int32_t ZandorSetImageDescr(ZandorPack* pack, int32_t image, const void* descr32);
/* The number of images; -1. */
ZANDOR_EXPORT int32_t ZandorGetImagesCount(ZandorPack* pack, int32_t mode, int32_t value);
/* Mode 0: the next (previous) image, from 0 the first (last); 1: the same
 * among images linked to no page. 0 at the end. */
ZANDOR_EXPORT int32_t ZandorGetNextImage(ZandorPack* pack, int32_t image, int32_t mode, int32_t value);
ZANDOR_EXPORT int32_t ZandorGetPrevImage(ZandorPack* pack, int32_t image, int32_t mode, int32_t value);

/* ---- Suppressed-rules lists and options ---------------------------------- */
/* The page's list (its first 16 bytes are those of the page description)
 * and its length; valid until the next text read of this pack. A page that
 * never had one gets the 16 bytes of its description. NULL on failure and
 * for a list shorter than 16 bytes. */
ZANDOR_EXPORT const char* ZandorGetGpdSuppressedList(ZandorPack* pack, int32_t page, int32_t* length);
/* Stores `length` bytes (1 to 4095) as the page's list. */
ZANDOR_EXPORT int32_t ZandorSetGpdSuppressedList(ZandorPack* pack, int32_t page, const void* bytes,
                                                 int32_t length);
/* Bit 0: page walks pass over pages marked deleted. The previous word; -1
 * for a NULL handle. */
ZANDOR_EXPORT int32_t ZandorSetOptions(ZandorPack* pack, int32_t options);
ZANDOR_EXPORT int32_t ZandorGetOptions(ZandorPack* pack);

#ifdef __cplusplus
}
#endif
