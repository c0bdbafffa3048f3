#pragma once
// The built-in road of recognition, stage by stage. The stages are function
// pointers so that tests can put their own in place, or leave one out:
// BAR_RecogField refuses a field whose stage is missing
// (BAR_ERR_NO_RECOGNIZER) rather than pretend it looked.

#include <trelbis/recog.h>

// A bar fragment of the line-fragment stage (its own header defines it).
struct BarFragment;

// The copy of the last page record followed by the copy of the last field
// record, handed to the linear driver.
struct BarPageAndField {
    tagBarPage page;
    tagBarField field;
};

// The line-fragment stage: the page's fragments of `kind` inside the field's
// zone, in an array from basloMalloc that the caller frees with basloFree
// (also when the count is 0). Their count; 0 with no fragment, or when
// memory ran out (the last error is then BAR_ERR_MEMORY).
using BarFragmentStage = int32_t (*)(const tagBarField* field, int kind, BarFragment** fragments);

// What the PDF417 chain decoded: byteCount 0 means a text without a zero
// byte, a positive count that many bytes of byte-compacted data or of a
// text that holds a zero byte, a negative one a fault.
// The bytes belong to the stage and stay valid until its next call.
struct BarPdf417Decoded {
    bool read;          // false: the symbol was located but nothing decoded
    const char* data;
    int32_t byteCount;
    int16_t rect[4];    // the located symbol on the page: left, top, right, bottom
};

// The decoded data as the symbol's entry holds it (PutSymbolText): data of
// a positive byte count whole, as binary, a text split at '|'. A PDF417
// text is never refused.
void BarPutPdf417Decoded(const BarPdf417Decoded& decoded, tagBarResultEntry* entry);

// The PDF417 chain: locates the symbol among the fragments and reads it.
// Returns the locator's result: 1 when a symbol was located (then `decoded`
// tells what was read), any other value unchanged; BAR_ERR_CHARACTER or
// BAR_ERR_CHARSET for a symbol read whose text is refused. It frees
// everything it built before returning.
using BarPdf417Stage = int (*)(tagBarField* field, BarFragment* fragments, int32_t count,
                               BarPdf417Decoded* decoded);

// The linear driver: every symbol it decodes becomes the next entry of list.
// 0, or the negative code of its first failure.
using BarDriverStage = int (*)(tagImageAccess* access, BarFragment* fragments, int32_t count, tagBarField* field,
                               BarPageAndField* pageAndField, tagBarResultList* list);

// The Aztec reader: reads the page's component boxes that meet the field's
// zone; every symbol it decodes becomes the next entry of list. 1 when there
// were boxes, 0 when none, or a negative code.
using BarAztecStageFn = int (*)(tagImageAccess* access, tagBarField* field, tagBarResultList* list);

struct BarRecogStages {
    BarFragmentStage fragments;
    BarPdf417Stage pdf417;
    BarDriverStage driver;
    BarAztecStageFn aztec;
};

// The stages in use: the library's own, or those a test set.
const BarRecogStages& BarActiveStages();

// Tests put stages of their own in place; nullptr restores the library's.
void BarSetRecogStages(const BarRecogStages* stages);

// A recognizer module's hook into the debug tree: adds its nodes under the
// library's root and keeps the services.
using BarTreeModule = void (*)(SkarboTreeNode* root, SkarboServices* services);

// The modules in the order they join the tree: Codabar, Code 39, Code 128,
// the new code reader, EAN, Interleaved 2 of 5, Industrial 2 of 5, PDF417,
// Aztec.
inline constexpr int kBarTreeModules = 9;
const BarTreeModule* BarTreeModules();
