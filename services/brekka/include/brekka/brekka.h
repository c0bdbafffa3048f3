#pragma once
// The form-to-pack converter: puts a filled-in form into a document pack as
// if its page had been recognised, for the printing library's extended
// print. Plain C; results are 1 for success, 0 for failure, with the
// reason on the standard services' console.

#include <brekka_export.h>
#include <korvat/korvat.h>
#include <zandor/zandor.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes sure a pack is at `packPath`: creates an empty one (its image root
 * the pack's folder) where there is none, or only what a create killed
 * part-way left; a pack that is there is never replaced. 1 when a pack that
 * opens is there afterwards, or one that another holder has open at the
 * moment (another converter that made it an instant before); 0 otherwise.
 * The converter folder and the two buffers (60 and 256 bytes) are accepted
 * and not needed. */
BREKKA_EXPORT int Brekka_CreateZandor(const char* converterFolder, const char* packPath, void* state60,
                                      void* scratch256);

/* Records the form as a recognised page: the page type "<page ID>.<form
 * ID>" and a field for every text field and mark that is not deleted are
 * found by name or added (a new page type names the form's caption, a text
 * of the pack, at bytes 288-291 of its description); a new page of that
 * type is linked to `image` (0: none) and gets the form's values with their
 * fields' rectangles, so that each value has a frame on the image. 1 when
 * every step succeeded. */
BREKKA_EXPORT int Brekka_SetRecogResultsToZandor(KorvatHandle form, ZandorPack* pack, uint32_t image,
                                                 int32_t unused1, int32_t unused2);

#ifdef __cplusplus
}
#endif
