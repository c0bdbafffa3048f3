// The frame of the extended calls: registration, conversions, parameters
// and the release of what the frame owns.

#include "core/flow_control.h"

#include "core/dib_check.h"
#include "core/weighted_grey.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <common/ascii.h>

#include <algorithm>
#include <cstdint>

namespace {

// atoi's reading (leading white space, a sign, the digits that follow),
// held within the int range instead of overflowing.
int ReadInt(const char* text)
{
    while (common::asciiIsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // The cap is 2^31, one above INT32_MAX, so that "-2147483648" is still read exactly.
    // "99999999999" stops at the cap and is then clamped to 2147483647; the 64-bit product cannot
    // overflow on the way.
    constexpr int64_t kCap = int64_t{INT32_MAX} + 1;
    int64_t value = 0;
    for (; common::asciiIsDigit(*text); ++text)
        value = std::min(value * 10 + (*text - '0'), kCap);
    return static_cast<int>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

// Two-class Otsu of a whole grey bitmap, black below the level.
DibInfo* OtsuBwOf(const DibInfo& grey)
{
    DibInfo* bw = nullptr;
    // A method from 256 up runs in a frame of its own. The bitmap is already 8 bits deep, so that
    // inner frame has nothing to convert and the nesting ends there.
    if (DibBinarizeEx(bw, &grey, 258, 2, 0, 0, false, 0, nullptr, nullptr, nullptr) < 0)
        return nullptr;
    return bw;
}

} // namespace

// Converted sources and temporaries go whatever the code; targets the frame created go only on
// failure, and the caller's pointer is nulled with them so that it does not dangle.
CDibFlowControl::~CDibFlowControl()
{
    for (Source& source : sources_)
        if (source.converted)
            DibFree(source.dib);
    if (code_ < 0) {
        for (Target& target : targets_) {
            if (target.created) {
                DibFree(target.dib);
                *target.caller = nullptr;
            }
        }
    }
    // Only the list's copy of the pointer is nulled, so the variable given for a temporary must
    // not be used after the frame ends.
    for (DibInfo*& temp : temps_)
        DibFree(temp);
}

void CDibFlowControl::Fail(int code)
{
    // The first failure is kept; later ones do not replace its code.
    if (code_ >= 0)
        code_ = code;
}

DibInfo* CDibFlowControl::Convert(const DibInfo& source, int bits)
{
    const int from = source.BitsPerPixel();
    DibInfo* converted = nullptr;
    if (from == 24 && bits == 8) {
        converted = WeightedGreyOf(source, kEqualGreyWeights, 0);
    } else if (from == 24 && bits == 1) {
        // Colour reaches 1 bit in two steps, and the grey between them is freed here whether or
        // not the second succeeds.
        DibInfo* grey = WeightedGreyOf(source, kEqualGreyWeights, 0);
        if (grey)
            converted = OtsuBwOf(*grey);
        DibFree(grey);
    } else if (from == 8 && bits == 1) {
        converted = OtsuBwOf(source);
    } else {
        // Any other pair, such as 1 to 8 bits, is a wrong argument (-1), whereas a supported
        // conversion that fails gives -2.
        Fail(-1);
        return nullptr;
    }
    if (!converted)
        Fail(-2);
    return converted;
}

DibInfo* CDibFlowControl::RegisterSource(const DibInfo* source, const tagRect32* zone, int bits, tagRect32& cut)
{
    if (code_ < 0)
        return nullptr;
    const std::optional<tagRect32> clipped = DibCheck(source) ? ClipZone(*source, zone) : std::nullopt;
    if (!clipped) {
        Fail(-1);
        return nullptr;
    }
    // The first source sets the common size. Later zones must match it in size, not in position:
    // columns 0 to 9 of one bitmap go with columns 20 to 29 of another.
    if (!commonZone_) {
        commonZone_ = *clipped;
    } else if (clipped->Width() != commonZone_->Width() || clipped->Height() != commonZone_->Height()) {
        Fail(-1);
        return nullptr;
    }
    const bool convert = source->BitsPerPixel() != bits;
    // The whole bitmap is converted, not just the zone, so `cut` fits the converted one unchanged.
    DibInfo* used = convert ? Convert(*source, bits) : const_cast<DibInfo*>(source);
    if (!used)
        return nullptr;
    // An unlisted bitmap would be missed by the destructor, so it is freed here.
    if (!Keep(sources_, Source{used, convert})) {
        if (convert)
            DibFree(used);
        return nullptr;
    }
    cut = *clipped;
    return used;
}

DibInfo* CDibFlowControl::RegisterOutput(DibInfo*& dib, const tagRect32* zone, int bits, bool temporary,
                                         tagRect32& cut)
{
    if (code_ < 0)
        return nullptr;
    DibInfo* used = dib;
    if (used && (!DibCheck(used) || used->BitsPerPixel() != bits)) {
        Fail(-1);
        return nullptr;
    }
    if (!used) {
        // A new output takes its size and resolution from the sources, so at least one must be
        // registered before it.
        if (!commonZone_ || sources_.empty()) {
            Fail(-5);
            return nullptr;
        }
        const DibInfo& first = *sources_.front().dib;
        used = DibCreate(static_cast<int>(commonZone_->Width()), static_cast<int>(commonZone_->Height()),
                         first.XPelsPerMeter(), first.YPelsPerMeter(), bits);
        if (!used) {
            Fail(-2);
            return nullptr;
        }
    }
    // Must be worked out before `dib` is assigned below, after which the two are always equal.
    const bool created = used != dib;
    // Listed before anything else can fail, so that the release rules hold.
    const bool kept = temporary ? Keep(temps_, used) : Keep(targets_, Target{used, &dib, created});
    if (!kept) {
        if (created)
            DibFree(used);
        return nullptr;
    }
    if (created)
        dib = used;
    // The zone is clipped to the output itself; its size is not compared with the common zone
    // here.
    const std::optional<tagRect32> clipped = ClipZone(*used, zone);
    if (!clipped) {
        Fail(-1);
        return nullptr;
    }
    cut = *clipped;
    return used;
}

void CDibFlowControl::SetParameters(int count, const char* const* names, const char* const* values)
{
    if (code_ < 0)
        return;
    if (count < 0 || (count > 0 && (!names || !values))) {
        Fail(-1);
        return;
    }
    try {
        names_.clear();
        values_.clear();
        for (int i = 0; i < count; ++i) {
            if (!names[i] || !values[i]) {
                Fail(-1);
                return;
            }
            // Names are stored in upper case, as GetParameter looks them up, so ASCII case does
            // not matter. A name and its value share one index in the two lists.
            names_.push_back(common::asciiToUpper(names[i]));
            values_.emplace_back(values[i]);
        }
    } catch (...) {
        Fail(-1);
    }
}

int CDibFlowControl::GetParameter(const char* name)
{
    if (code_ < 0)
        return code_;
    if (name) {
        try {
            const std::string wanted = common::asciiToUpper(name);
            // With a repeated name the first one counts.
            const auto found = std::find(names_.begin(), names_.end(), wanted);
            if (found != names_.end())
                return ReadInt(values_[static_cast<size_t>(found - names_.begin())].c_str());
        } catch (...) {
        }
    }
    // A null or unknown name fails the whole frame, so the destructor will also drop the targets
    // it created. A parameter whose value is -1 returns the same number without failing; the
    // frame's code tells the two apart.
    Fail(-1);
    return -1;
}

int CDibFlowControl::Check(bool ok)
{
    // After an earlier failure, that failure's code is returned rather than -2.
    if (!ok)
        Fail(-2);
    return code_;
}

int CDibFlowControl::SetResult(int value)
{
    // A negative value turns the frame into a failed one, with the same release of created
    // targets, and no later call here can raise it again.
    if (code_ >= 0)
        code_ = value;
    return code_;
}
