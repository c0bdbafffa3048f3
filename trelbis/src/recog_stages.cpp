#include "recog_stages.h"

#include "line_fragments.h"
#include "pdf417_locate.h"
#include "pdf417_road.h"

namespace {

// The stages of the built-in road that have landed.
constexpr BarRecogStages kLibraryStages{BarFieldFragmentStage, Pdf417Stage, nullptr};

constexpr BarTreeModule kModules[kBarTreeModules] = {
    nullptr, // Codabar
    nullptr, // Code 39
    nullptr, // Code 128
    nullptr, // the new code reader
    nullptr, // EAN
    nullptr, // Interleaved 2 of 5
    nullptr, // Industrial 2 of 5
    RegisterPdf417Node, // PDF417
    nullptr, // Aztec
};

const BarRecogStages* gStages = &kLibraryStages;

} // namespace

const BarRecogStages& BarActiveStages() { return *gStages; }

void BarSetRecogStages(const BarRecogStages* stages) { gStages = stages ? stages : &kLibraryStages; }

const BarTreeModule* BarTreeModules() { return kModules; }
