#pragma once
// The outside Aztec encoder "azten32.dll", shared by every open build
// context: loaded for the first and unloaded when the last one closes.

#include <azten/azten.h>

struct AztecEncoderEntries {
    WaAztecEncodeFn encode = nullptr;         // required
    WaAztecEncodeFileFn encodeFile = nullptr; // optional
};

enum class AztecEncoderLoad { Loaded, NoLibrary, NoEncodeEntry };

// One more user of the encoder; the first loads it. A failed load counts
// no user and leaves nothing loaded.
AztecEncoderLoad AztecEncoderAcquire();

// One user fewer; the last unloads the library.
void AztecEncoderRelease();

// The entry points while anybody holds the encoder, else nullptr.
const AztecEncoderEntries* AztecEncoder();

// The library's name, as reported when it cannot be loaded.
inline constexpr const char* kAztecEncoderLibrary = "azten32.dll";
