#include "recog_stages.h"

#include "aztec_recog.h"
#include "line_fragments.h"

namespace {

// The stages of the built-in road that have landed.
constexpr BarRecogStages kLibraryStages{BarFieldFragmentStage, nullptr, nullptr, BarAztecStage};

constexpr BarTreeModule kModules[kBarTreeModules] = {
    nullptr, // Codabar
    nullptr, // Code 39
    nullptr, // Code 128
    nullptr, // the new code reader
    nullptr, // EAN
    nullptr, // Interleaved 2 of 5
    nullptr, // Industrial 2 of 5
    nullptr, // PDF417
    RegisterAztecNodes, // Aztec
};

const BarRecogStages* gStages = &kLibraryStages;

} // namespace

const BarRecogStages& BarActiveStages() { return *gStages; }

void BarSetRecogStages(const BarRecogStages* stages) { gStages = stages ? stages : &kLibraryStages; }

const BarTreeModule* BarTreeModules() { return kModules; }
