/*
 * Shares one loaded library among counted users and resolves its entry points by name. Acquiring
 * works on locals and sets the shared handle, entries and count only after the required entry is
 * found, so each successful acquire needs one release.
 */
#include "print/aztec_encoder.h"

#include "support/bar_library.h"

namespace {

void* gModule = nullptr;
int gUsers = 0;
AztecEncoderEntries gEntries;

} // namespace

AztecEncoderLoad AztecEncoderAcquire()
{
    if (gUsers > 0) {
        ++gUsers;
        return AztecEncoderLoad::Loaded;
    }
    void* module = BarLoadLibrary(kAztecEncoderLibrary);
    if (!module)
        return AztecEncoderLoad::NoLibrary;
    AztecEncoderEntries entries;
    entries.encode = reinterpret_cast<WaAztecEncodeFn>(BarGetProcAddress(module, "waAztecEncode"));
    if (!entries.encode) {
        BarFreeLibrary(module);
        return AztecEncoderLoad::NoEncodeEntry;
    }
    // Stays null when the library lacks this entry, so callers test it before calling.
    entries.encodeFile = reinterpret_cast<WaAztecEncodeFileFn>(BarGetProcAddress(module, "waAztecEncodeFile"));
    gModule = module;
    gEntries = entries;
    gUsers = 1;
    return AztecEncoderLoad::Loaded;
}

void AztecEncoderRelease()
{
    // Zero is tested before the decrement, so a surplus release cannot make the count negative.
    if (gUsers == 0 || --gUsers > 0)
        return;
    BarFreeLibrary(gModule);
    gModule = nullptr;
    gEntries = {};
}

const AztecEncoderEntries* AztecEncoder() { return gUsers > 0 ? &gEntries : nullptr; }
