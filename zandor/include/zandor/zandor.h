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
 *   path is at most 255 characters;
 * - only plain files under the pack's names are opened: a symbolic link, a
 *   FIFO or a folder there is never followed or opened, and the call that
 *   would open it is refused with a line naming it (a create deletes what
 *   stands under the names it deletes, which takes a link away and leaves
 *   what it led to alone).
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
 * Plain C: the pack handle is an opaque pointer, every record handle a
 * uint32_t (the empty text's handle -1 is 0xFFFFFFFF), every description a
 * void pointer.
 *
 * Promise: every call that changes a pack is one commit, which a process
 * killed at any point leaves either done or undone (the next open finishes
 * the undoing); a call whose write fails (a short write, a full disk) is
 * undone whole before it returns its failure value. Once closed, a pack
 * also survives a power loss. While open, a pack is
 * locked: no other opener, in this process or another, gets it, and no
 * ZandorPackCreate replaces it.
 */

#include <stdint.h>

#include <zandor_export.h>

#ifdef __cplusplus
class ZandorPack;
extern "C" {
#else
typedef struct ZandorPack ZandorPack;
#endif

/* A frame query: which frames to select. */
typedef struct tagZandorFrameQuery {
    uint32_t kind;  /* 2: frames (nothing else is asked) */
    uint32_t flags; /* 1: on the page's linked images; 2: on the image; 4: of the field */
    uint32_t page;
    uint32_t field;
    uint32_t image;
} tagZandorFrameQuery;

/* A new, empty pack at `path`. Mode 1: fail when a pack exists there;
 * mode 2: the caller knows none does (one that does is refused as with 1);
 * any other mode replaces an existing pack that nobody has open.
 * The handle, or NULL. */
ZANDOR_EXPORT ZandorPack* ZandorPackCreate(const char* path, int32_t mode);

/* Opens the pack at `path`; `unused` is ignored (the printing library
 * passes the address of a zeroed 1024-byte buffer). The handle, or NULL: for a pack whose
 * files are missing, unreadable or damaged (the pack is left as it was), of
 * a version other than 1, or open elsewhere, or beside a record file or a
 * journal that another user left under the pack's name in a folder whose
 * sticky bit keeps it from the pack (one whose maker could not have written
 * the main file by its permission bits, as its owner always could, whoever
 * calls; or a journal that neither the caller nor the main file's owner
 * made, and that the caller, neither root nor the folder's owner, may not
 * delete). A missing link or frame file is made again from the pages'
 * one-to-one images and their values. */
ZANDOR_EXPORT ZandorPack* ZandorPackOpen(const char* path, const void* unused);

/* Always NULL. */
ZANDOR_EXPORT ZandorPack* ZandorPackClone(int32_t, int32_t, int32_t);

/* Closes the pack and frees the handle. Returns 1, whatever happened. */
ZANDOR_EXPORT int32_t ZandorPackClose(ZandorPack* pack);

/* Closes the pack's files and frees the handle, deleting no file. Returns
 * 0, whatever happened; `unused` is ignored. */
ZANDOR_EXPORT int32_t ZandorUnlink(ZandorPack* pack, int32_t unused);

/* Merges the page types, fields, pages, values and (for a source of one
 * page) the page image of `source` into `destination`, in one commit:
 * types are matched by name without regard to letter case, fields by name;
 * new ones are added, changed field descriptions replaced; every source
 * page becomes a page in no document with the values of the fields its
 * type shares. A new type's text (bytes 288-291) is stored anew in the
 * destination; where those bytes name no text of the source but start a
 * zero-terminated caption followed by zeros, as the converter of printed
 * pages wrote captions before it kept them as texts, that caption becomes
 * the text. A one-page source's image file is copied from the source's
 * image folder (root, then the pack's name), read where its symbolic links
 * lead when it is a plain file, to the destination's, where no link is
 * followed: an identical plain file under its name is reused, anything
 * else there gives the copy a free name; a file that cannot be copied
 * leaves the page without image, with a line saying why. 1; 0 for a NULL
 * handle, the same handle twice, fields that conflict or a new type whose
 * text cannot be carried (nothing is changed) or a failed write
 * (everything is undone). */
ZANDOR_EXPORT int32_t ZandorAppend(ZandorPack* destination, ZandorPack* source, int32_t unused);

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
 * and link data. A page type's description starts with its zero-terminated
 * name and holds at bytes 288-291 the handle of a text of the pack (0:
 * none), such as the caption of the form the converter of printed pages
 * made the type of. A pack holds at most 32767 document types and as many
 * page types. Adds give the new type or 0; counts the number or -1 (-1 also
 * for a NULL handle); the rest 1/0 (0 for a NULL handle). */
ZANDOR_EXPORT uint32_t ZandorAddDocType(ZandorPack* pack, const void* descr1024);
ZANDOR_EXPORT int32_t ZandorGetDocTypesCount(ZandorPack* pack);
ZANDOR_EXPORT int32_t ZandorGetDocTypeDescr(ZandorPack* pack, uint32_t docType, void* descr1024);
ZANDOR_EXPORT uint32_t ZandorAddPageType(ZandorPack* pack, const void* descr1024);
ZANDOR_EXPORT int32_t ZandorGetPageTypesCount(ZandorPack* pack);
ZANDOR_EXPORT int32_t ZandorGetPageTypeDescr(ZandorPack* pack, uint32_t pageType, void* descr1024);
ZANDOR_EXPORT uint32_t ZandorAddFormType(ZandorPack* pack, const void* descr512);
ZANDOR_EXPORT int32_t ZandorGetFormTypesCount(ZandorPack* pack);
ZANDOR_EXPORT int32_t ZandorGetFormTypeDescr(ZandorPack* pack, uint32_t formType, void* descr512);
/* Sets the form type's parent page type (not checked); the link data is
 * replaced only when given. */
ZANDOR_EXPORT int32_t ZandorLinkFormType2PageType(ZandorPack* pack, uint32_t formType, uint32_t pageType,
                                                  const void* linkData512);
/* The parent page type, 0 for none or a failure; its link data when asked. */
ZANDOR_EXPORT uint32_t ZandorGetParentPageType(ZandorPack* pack, uint32_t formType, void* linkData512);
/* The form types of the page type, ascending, into `out` when given (room
 * for all of them); their number, or -1. */
ZANDOR_EXPORT int32_t ZandorGetChildFormTypes(ZandorPack* pack, uint32_t pageType, uint32_t* out);
/* Adds a link of the two types (neither checked; a pair may be linked more
 * than once) with the data, zeros when NULL. */
ZANDOR_EXPORT int32_t ZandorLinkPageType2DocType(ZandorPack* pack, uint32_t pageType, uint32_t docType,
                                                 const void* linkData512);
/* 1 and the data of the pair's first link, or 0 when not linked. */
ZANDOR_EXPORT int32_t ZandorGetPage2DocData(ZandorPack* pack, uint32_t pageType, uint32_t docType, void* data512);
/* The page types linked to the document type (the document types linked
 * to the page type), in link order with duplicates; their number, or -1. */
ZANDOR_EXPORT int32_t ZandorGetChildPageTypes(ZandorPack* pack, uint32_t docType, uint32_t* out);
ZANDOR_EXPORT int32_t ZandorGetParentDocTypes(ZandorPack* pack, uint32_t pageType, uint32_t* out);

/* ---- Fields --------------------------------------------------------------
 * 256-byte descriptions, a zero-terminated name first. A field's handle is
 * its number in the whole pack, at most 32767. */
/* Before `before` of the same page type, or at the end (0). Field / 0. */
ZANDOR_EXPORT uint32_t ZandorAddField(ZandorPack* pack, uint32_t pageType, const void* descr256, uint32_t before);
ZANDOR_EXPORT int32_t ZandorGetFieldDescr(ZandorPack* pack, uint32_t field, void* descr256);
ZANDOR_EXPORT int32_t ZandorSetFieldDescr(ZandorPack* pack, uint32_t field, const void* descr256);
/* Mode 0: fields of the pack; 1: of the page type. -1 on failure, 0 for a
 * NULL handle. */
ZANDOR_EXPORT int32_t ZandorGetFieldsCount(ZandorPack* pack, int32_t mode, uint32_t pageType);
/* Mode 0: the next (previous) field record; 1: the next (previous) field
 * of the page type, its first (last) from field 0. 0 at the end. */
ZANDOR_EXPORT uint32_t ZandorGetNextField(ZandorPack* pack, uint32_t field, int32_t mode, uint32_t pageType);
ZANDOR_EXPORT uint32_t ZandorGetPrevField(ZandorPack* pack, uint32_t field, int32_t mode, uint32_t pageType);

/* ---- Documents and pages -------------------------------------------------
 * 64-byte descriptions. A page's description holds its flag word (bytes
 * 0-3, bit 0: marked deleted) and the head of its suppressed-rules list
 * (bytes 12-27): setting it overwrites both. */
/* Before `before`, or at the end (0). Document / 0. */
ZANDOR_EXPORT uint32_t ZandorCreateDoc(ZandorPack* pack, uint32_t docType, uint32_t before);
ZANDOR_EXPORT int32_t ZandorGetDocDescr(ZandorPack* pack, uint32_t doc, void* descr64);
ZANDOR_EXPORT int32_t ZandorSetDocDescr(ZandorPack* pack, uint32_t doc, const void* descr64);
ZANDOR_EXPORT uint32_t ZandorGetDocType(ZandorPack* pack, uint32_t doc);
/* Mode 0: documents of the pack; 1: of the document type. -1. */
ZANDOR_EXPORT int32_t ZandorGetDocsCount(ZandorPack* pack, int32_t mode, uint32_t docType);
/* Mode 0 only; from 0 the first (last) document. 0 at the end. */
ZANDOR_EXPORT uint32_t ZandorGetNextDoc(ZandorPack* pack, uint32_t doc, int32_t mode, int32_t unused);
ZANDOR_EXPORT uint32_t ZandorGetPrevDoc(ZandorPack* pack, uint32_t doc, int32_t mode, int32_t unused);
/* A page of the type, before `before` in the pack, in no document. */
ZANDOR_EXPORT uint32_t ZandorCreatePage(ZandorPack* pack, uint32_t pageType, uint32_t before);
ZANDOR_EXPORT int32_t ZandorGetPageDescr(ZandorPack* pack, uint32_t page, void* descr64);
ZANDOR_EXPORT int32_t ZandorSetPageDescr(ZandorPack* pack, uint32_t page, const void* descr64);
ZANDOR_EXPORT uint32_t ZandorGetPageType(ZandorPack* pack, uint32_t page);
/* The page's document, 0 for none. */
ZANDOR_EXPORT uint32_t ZandorGetParentDoc(ZandorPack* pack, uint32_t page);
/* Moves the page into the document before `before` (a page of it, or 0 for
 * the end), or with doc 0 out of its document. A refused move leaves the
 * page where it was. */
ZANDOR_EXPORT int32_t ZandorInsertPage2Doc(ZandorPack* pack, uint32_t doc, uint32_t page, uint32_t before);
/* Marks the page deleted, or with `undelete` clears the mark. */
ZANDOR_EXPORT int32_t ZandorDeletePage(ZandorPack* pack, uint32_t page, int32_t undelete);
/* Mode 0: pages; 1: pages in no document; 2: pages of page type `value`;
 * 3: pages of document `value`; 4: pages marked deleted; 10: links of
 * image `value` (with option bit 0, of pages not marked deleted). -1. */
ZANDOR_EXPORT int32_t ZandorGetPagesCount(ZandorPack* pack, int32_t mode, uint32_t value);
/* The next (previous) page, from 0 the first (last): mode 0 in the pack;
 * 1 among the pages in no document and those of page type `value`; 2
 * among the pages of page type `value`; 3 in document `value`; 10 among
 * the pages linked to image `value`, in link order. Pages marked deleted
 * are passed over while option bit 0 is set. 0 at the end. */
ZANDOR_EXPORT uint32_t ZandorGetNextPage(ZandorPack* pack, uint32_t page, int32_t mode, uint32_t value);
ZANDOR_EXPORT uint32_t ZandorGetPrevPage(ZandorPack* pack, uint32_t page, int32_t mode, uint32_t value);

/* ---- Values --------------------------------------------------------------
 * A value is a text and a 16-byte geometry, whose first 8 bytes are four
 * signed 16-bit coordinates. */
/* The text (valid until the next text read of this pack), its geometry
 * into `geometry16` when given; NULL for no value or a failure. */
ZANDOR_EXPORT const char* ZandorGetFieldValue(ZandorPack* pack, uint32_t page, uint32_t field, void* geometry16);
/* Sets the value of the field on the page, or removes it (text NULL). A new
 * value given no geometry gets zeros; a replaced one keeps its geometry
 * unless given one. A value given a new rectangle places its field on the
 * page's first linked image: a frame is made, or the field's frame there
 * moves. 1; 0 on failure, and when no frame can be made because the page
 * has no linked image (the value is stored all the same). */
ZANDOR_EXPORT int32_t ZandorSetFieldValue(ZandorPack* pack, uint32_t page, uint32_t field, const char* text,
                                          const void* geometry16);

/* ---- Texts of the pack's text heap ---------------------------------------
 * At most 4095 bytes each. */
/* The text (valid until the next text read of this pack) and its length;
 * NULL for handle 0 or a failure. */
ZANDOR_EXPORT const char* ZandorTextGet(ZandorPack* pack, uint32_t handle, uint32_t* length);
/* The handle the text now lives under (0xFFFFFFFF: empty; 0: failure, or
 * NULL text, which releases the old one). `oldText`, when given, is what
 * the caller knows to be stored. */
ZANDOR_EXPORT uint32_t ZandorTextUpdate(ZandorPack* pack, uint32_t handle, const char* text, const char* oldText);
/* A new text: its handle, 0xFFFFFFFF for the empty text, 0. */
ZANDOR_EXPORT uint32_t ZandorTextNew(ZandorPack* pack, const char* text);
ZANDOR_EXPORT int32_t ZandorTextDelete(ZandorPack* pack, uint32_t handle);

/* ---- Images --------------------------------------------------------------
 * An image is a file name of at most 39 characters relative to the pack's
 * image root, and a 32-byte description. */
/* A folder of at most 254 characters; a backslash is added. 1/0. */
ZANDOR_EXPORT int32_t ZandorSetImageRoot(ZandorPack* pack, const char* folder);
/* The root as the pack holds it (valid while the pack is open). */
ZANDOR_EXPORT const char* ZandorGetImageRoot(ZandorPack* pack);
/* A new image, linked to nothing; the name is not compared with the
 * others. Image / 0. */
ZANDOR_EXPORT uint32_t ZandorRegisterImage(ZandorPack* pack, const char* name);
/* Mode 0: the absolute path of the file the name designates, under the
 * image root or else beside the pack's main file, the empty text when
 * neither exists; 1: the name; 2: its file name and extension. Valid until
 * the next image name of this pack; the empty text on failure, NULL for a
 * NULL handle. */
ZANDOR_EXPORT const char* ZandorGetImageName(ZandorPack* pack, uint32_t image, int32_t mode);
/* Links the page one-to-one to the image, and links them; 0 releases the
 * page's image and removes every link of the page. An image of another
 * page is refused and the page keeps no image. */
ZANDOR_EXPORT int32_t ZandorSetPageImage(ZandorPack* pack, uint32_t page, uint32_t image);
ZANDOR_EXPORT uint32_t ZandorGetPageImage(ZandorPack* pack, uint32_t page);
ZANDOR_EXPORT uint32_t ZandorGetImagePage(ZandorPack* pack, uint32_t image);
ZANDOR_EXPORT int32_t ZandorGetImageDescr(ZandorPack* pack, uint32_t image, void* descr32);
ZANDOR_EXPORT int32_t ZandorSetImageDescr(ZandorPack* pack, uint32_t image, const void* descr32);
/* Mode 0: images; 1: images without a link; 10: links of page `value`. -1. */
ZANDOR_EXPORT int32_t ZandorGetImagesCount(ZandorPack* pack, int32_t mode, uint32_t value);
/* Mode 0: the next (previous) image, from 0 the first (last); 1: the same
 * among images without a link, in the order in which they lost their last
 * link (ascending after an open); 10: among the images linked to page
 * `value`, in link order. 0 at the end. */
ZANDOR_EXPORT uint32_t ZandorGetNextImage(ZandorPack* pack, uint32_t image, int32_t mode, uint32_t value);
ZANDOR_EXPORT uint32_t ZandorGetPrevImage(ZandorPack* pack, uint32_t image, int32_t mode, uint32_t value);

/* ---- Page-image links and frames -----------------------------------------
 * A page may be linked to several images and an image to several pages. A
 * frame places a field on an image: 16 bytes of frame data, the image
 * (uint32_t) first, then 12 bytes of the caller's (a value's rectangle and
 * four zeros when the pack makes the frame). */
/* Links the page to the image (once); when the page has no one-to-one
 * image and the image no one-to-one page, they become each other's. 1/0. */
ZANDOR_EXPORT int32_t ZandorLinkPage2Image(ZandorPack* pack, uint32_t page, uint32_t image);
/* Removes the link of the two; 0 when they are not linked. The one-to-one
 * image stays. */
ZANDOR_EXPORT int32_t ZandorUnlinkPage2Image(ZandorPack* pack, uint32_t page, uint32_t image);
/* The number of frames the query selects (those on the images linked to
 * the page, on the image, of the field; every criterion set must hold);
 * -1 for a query that fails (kind not 2, no flags, a page, image or field
 * that is not) and for a NULL handle or query. */
ZANDOR_EXPORT int32_t ZandorGetFramesCount(ZandorPack* pack, const tagZandorFrameQuery* query);
/* The frame after (before) `frame` among those the query selects, from 0
 * the first (last); 0 at the end or on failure. With `data16`, the
 * frame's data goes there and its image and field into the query. A NULL
 * query gives 0xFFFFFFFF, whatever the handle. */
ZANDOR_EXPORT uint32_t ZandorGetNextFrame(ZandorPack* pack, uint32_t frame, tagZandorFrameQuery* query,
                                          void* data16);
ZANDOR_EXPORT uint32_t ZandorGetPrevFrame(ZandorPack* pack, uint32_t frame, tagZandorFrameQuery* query,
                                          void* data16);
/* Replaces the frame's data (its image must be one). 1/0. */
ZANDOR_EXPORT int32_t ZandorSetFrame(ZandorPack* pack, uint32_t frame, const void* data16);
ZANDOR_EXPORT int32_t ZandorDeleteFrame(ZandorPack* pack, uint32_t frame);
/* A new frame of the field (its image must be one). Frame / 0. */
ZANDOR_EXPORT uint32_t ZandorAddFieldFrame(ZandorPack* pack, uint32_t field, const void* data16);

/* ---- Suppressed-rules lists and options ---------------------------------- */
/* The page's list (its first 16 bytes are those of the page description)
 * and its length; valid until the next text read of this pack. A page that
 * never had one gets the 16 bytes of its description. NULL on failure and
 * for a list shorter than 16 bytes. */
ZANDOR_EXPORT const char* ZandorGetGpdSuppressedList(ZandorPack* pack, uint32_t page, int32_t* length);
/* Stores `length` bytes (1 to 4095) as the page's list. */
ZANDOR_EXPORT int32_t ZandorSetGpdSuppressedList(ZandorPack* pack, uint32_t page, const void* bytes,
                                                 int32_t length);
/* Bit 0: page walks and the links of images pass over pages marked
 * deleted. The previous word; -1 for a NULL handle. */
ZANDOR_EXPORT int32_t ZandorSetOptions(ZandorPack* pack, int32_t options);
ZANDOR_EXPORT int32_t ZandorGetOptions(ZandorPack* pack);

#ifdef __cplusplus
}
#endif
