#include "pack_step.h"

#include "barcode_text.h"
#include "field_lookup.h"
#include "folder_join.h"
#include "form_values.h"
#include "print_state.h"
#include "registry.h"
#include "rename_list.h"

#include <baslo/baslo.h>
#include <brekka/brekka.h>
#include <zandor/zandor.h>

#include <array>
#include <string>

namespace sevrin {

namespace {

// The converter's buffer lives as long as the process.
std::array<char, 60>& ConverterState()
{
    static std::array<char, 60> state{};
    return state;
}

// -10 when the image was not registered, -20 when the converter failed.
int RecordPage(ZandorPack* pack, int type)
{
    ValueMap& values = *SlotValues(type);
    const std::string image = values["IMAGE"];
    PrintState& state = State();
    // A page without an image is still recorded, with no link and no frames.
    const uint32_t handle = image.empty() ? 0 : ZandorRegisterImage(pack, image.c_str());
    ++state.imageCounter;
    if (image.empty())
        basloConsole("extended print: page %d recorded without an image: IMAGE is empty", state.imageCounter);
    else
        AppendRenameLine(state.imageCounter, image);
    if (!image.empty() && handle == 0)
        return -10;
    const FormHandle form = SlotForm(type);
    CopyValuesIntoForm(CurrentFormModel(), form, values, BarcodeText());
    return Brekka_SetRecogResultsToZandor(form, pack, handle, 0, 0) != 0 ? 1 : -20;
}

} // namespace

int RecordInPack(int type, const PrintExParams& params)
{
    const std::string packPath = JoinFolder(FixedText(params.baseFolder, sizeof params.baseFolder), "ideal.zandor");
    PrintState& state = State();
    if (state.packOpenings == 0) {
        const std::string converter = WithSeparator(FixedText(params.packFolder, sizeof params.packFolder));
        std::array<char, 256> scratch{};
        if (Brekka_CreateZandor(converter.c_str(), packPath.c_str(), ConverterState().data(), scratch.data()) == 0)
            return -20;
    }
    const std::array<char, 1024> unused{};
    ZandorPack* pack = ZandorPackOpen(packPath.c_str(), unused.data());
    if (pack == nullptr)
        return -10;
    ++state.packOpenings;
    if (RecordPage(pack, type) < 0)
        basloConsole("extended print: page not fully recorded in pack %s", packPath.c_str());
    ZandorPackClose(pack);
    return 0;
}

} // namespace sevrin
