#pragma once
// Aztec encoder, loaded by name ("azten32.dll", libazten32.so here): turns
// the bytes of a parameter record into the module bitmap of an Aztec symbol.
//
// The barcode library opens this shared object with dlopen and finds the
// entry points below by name; nothing links against it. This header gives
// the record both sides read and the types of the entry points.
//
// What the record's options mean here (offsets as on the 32-bit platform):
//   +8  errorCorrection  1-4: at least 10, 23, 36 or 50 per cent of the data
//                        codewords plus 3 go to error correction; 0 takes 2.
//   +12 layers           0: as few data layers as the data and the error
//                        correction need; 1-32: exactly that many layers of
//                        a full-range symbol, every codeword not taken by
//                        data going to error correction.
//   +24 fullRange        1: full-range symbols only (19 modules or more);
//                        0: a compact symbol (15 to 27 modules) where the
//                        data fits one. Other values are refused.
//   the rest             reserved and not read.
// The `length` bytes at `text` are encoded as they stand, as 8-bit data, so
// a reader returns exactly these bytes. They are the engine's Windows-1251
// text: when one of them is 0x80 or above, ECI 22 (Windows-1251) goes before
// them, so that a reader takes them as the letters they are rather than as
// ISO 8859-1, the default. Bytes below 0x80 alone go without an ECI. The ECI
// takes a few bits: data that only just fitted the symbol without it fails
// like any other data too long.

#include <cstddef>
#include <cstdint>

#include "win/types.h"

// The encoder's parameter record. It never leaves the process, so it keeps
// the natural layout of the platform; on a 32-bit build it is the 60-byte
// record that older callers fill by offset.
struct tagAztecEncodeParm {
    char* text;              // the data
    int32_t length;          // number of data bytes at text
    int32_t errorCorrection; // +8
    int32_t layers;          // +12
    int32_t reserved16;
    int32_t reserved20;
    int32_t fullRange;       // +24
    uint8_t reserved28;
    uint8_t zero29[27];
    int32_t reserved56;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(tagAztecEncodeParm) == 60);
static_assert(offsetof(tagAztecEncodeParm, length) == 4);
static_assert(offsetof(tagAztecEncodeParm, errorCorrection) == 8);
static_assert(offsetof(tagAztecEncodeParm, layers) == 12);
static_assert(offsetof(tagAztecEncodeParm, fullRange) == 24);
static_assert(offsetof(tagAztecEncodeParm, reserved28) == 28);
static_assert(offsetof(tagAztecEncodeParm, reserved56) == 56);
#endif

inline constexpr int32_t AZTEN_MAX_LAYERS = 32;

// Row length of the module bitmap: always one byte more than the packed
// modules need, as the callers expect.
constexpr int32_t AztecRowBytes(int32_t width) { return (width + 15) >> 3; }

extern "C" {

// "waAztecEncode": encodes parm->length bytes of parm->text. On success
// returns a locked movable global block (platform/win) holding *height rows
// of AztecRowBytes(*width) bytes each, top row first, the leftmost module in
// the most significant bit, a set bit a dark module, and *bits points at its
// first byte; the caller unlocks and frees the block. On failure returns
// NULL, writes one console line saying why and leaves the outputs alone.
// The height comes first so that callers may pass the address of a record
// that begins {height, width, bits}.
using WaAztecEncodeFn = HGLOBAL (*)(tagAztecEncodeParm* parm, int32_t* height, int32_t* width,
                                    unsigned char** bits);

// "waAztecEncodeFile", optional: an encoder may also draw the symbol into a
// picture file at path; the result tells nothing to the barcode library.
// libazten32.so does not provide it.
using WaAztecEncodeFileFn = int (*)(tagAztecEncodeParm* parm, const char* path);

} // extern "C"
