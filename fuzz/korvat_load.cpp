// libFuzzer entry: a form description file, loaded, then used in the ways
// that trust its records (opening builds the handles and links): values set,
// saved and restored, texts and property texts read, the form saved again.

#include "fuzz_support.h"

#include <korvat/korvat.h>
#include <korvat/korvat_properties.h>

#include <cstdlib>
#include <vector>

namespace {

// Every atom, found by its handle (the walks by kind pass over records whose
// kind word is not their section's; handles and IDs do not).
std::vector<tagKorvatAtom*> atomsOf(KorvatHandle form)
{
    std::vector<tagKorvatAtom*> atoms;
    for (int handle = 1; handle <= KorvatGetMaxHAtom(form); ++handle)
        if (tagKorvatAtom* atom = KorvatGetAtomByHandle(form, handle))
            atoms.push_back(atom);
    return atoms;
}

void useAtom(KorvatHandle form, tagKorvatAtom* atom)
{
    (void)KorvatGetAtomText(form, atom);
    (void)KorvatGetValue(form, atom);
    KorvatSetValue(form, atom, "12.03.2004");
    KorvatSaveValue(form, atom);
    KorvatRestoreValue(form, atom);
    (void)KorvatGetValQuality(form, atom);
    tagRect16 rect{};
    KorvatGetFillingRect(form, atom, &rect);
    std::free(KorvatGetPropStr(form, atom));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::quietConsole();
    KorvatHandle form = KorvatOpen(fuzz::writeInput(data, size, ".korvat").c_str());
    if (!form)
        return 0;
    for (tagKorvatAtom* atom : atomsOf(form))
        useAtom(form, atom);
    for (int kind : {FT_LINE, FT_LABEL, FT_TEXT, FT_MARK, FT_PICT})
        for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, kind); atom; atom = KorvatGetNextAtom(form))
            (void)KorvatGetAtomText(form, atom);
    KorvatSaveAllValues(form);
    KorvatRestoreAllValues(form);
    KorvatSave(form, (fuzz::runFolder() / "saved.korvat").c_str());
    KorvatClose(&form);
    return 0;
}
