#include "face_match.h"

#include <common/cp1251.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace fonts::detail {

namespace {

// Destroyed at exit: fontconfig keeps some of a configuration's parts behind
// encoded pointers, which the leak checker cannot follow.
struct ConfigHolder {
    FcConfig* config = nullptr;
    ~ConfigHolder()
    {
        if (config)
            FcConfigDestroy(config);
    }
};

// The process's configuration. Its holder is made at the first use, after
// the sanitizers' runtime set its leak check up to run at exit, so that it
// is destroyed before the check runs: a holder made when the library loads
// is destroyed after the check of Clang's runtime, which then finds the
// rejected-font pattern of the system's configuration unreachable.
FcConfig*& processConfig()
{
    static ConfigHolder holder;
    return holder.config;
}

// What a match depends on; two LOGFONTs that agree here get the same face.
using MatchKey = std::tuple<std::string, LONG, bool, bool>;
std::map<MatchKey, std::optional<FaceLocation>> g_matches;

FcConfig* config()
{
    FcConfig*& held = processConfig();
    if (!held)
        held = FcInitLoadConfigAndFonts();
    return held;
}

std::string faceNameUtf8(const LOGFONTA& logFont)
{
    return common::cp1251ToUtf8(std::string_view(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE)));
}

LONG requestedWeight(const LOGFONTA& logFont)
{
    return logFont.lfWeight <= 0 ? 400 : std::min<LONG>(logFont.lfWeight, 1000);
}

// Adds the language that character set 204 asks for.
void addLanguage(FcPattern* pattern, const LOGFONTA& logFont)
{
    if (logFont.lfCharSet == 204)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ru"));
}

std::optional<FaceLocation> locationOf(FcPattern* pattern)
{
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    return FaceLocation{reinterpret_cast<const char*>(file), index};
}

// The matched pattern, which the caller destroys; NULL when nothing matches.
FcPattern* matchPattern(const LOGFONTA& logFont)
{
    FcConfig* cfg = config();
    if (!cfg)
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    const std::string face = faceNameUtf8(logFont);
    if (!face.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(requestedWeight(logFont)));
    FcPatternAddInteger(pattern, FC_SLANT, logFont.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    addLanguage(pattern, logFont);
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(cfg, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

struct ListedFace {
    FaceLocation location;
    int weight = 0;
    int slant = 0;
};

std::vector<ListedFace> listFamily(const FcChar8* family, const LOGFONTA& logFont)
{
    std::vector<ListedFace> faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    if (pattern && objects) {
        FcPatternAddString(pattern, FC_FAMILY, family);
        addLanguage(pattern, logFont);
        if (FcFontSet* set = FcFontList(config(), pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                ListedFace face;
                if (auto location = locationOf(set->fonts[i]))
                    face.location = *location;
                else
                    continue;
                FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &face.weight);
                FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &face.slant);
                faces.push_back(face);
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return faces;
}

} // namespace

std::optional<FaceLocation> MatchFace(const LOGFONTA& logFont)
{
    const MatchKey key{faceNameUtf8(logFont), requestedWeight(logFont), logFont.lfItalic != 0,
                       logFont.lfCharSet == 204};
    if (auto known = g_matches.find(key); known != g_matches.end())
        return known->second;
    std::optional<FaceLocation> location;
    if (FcPattern* match = matchPattern(logFont)) {
        location = locationOf(match);
        FcPatternDestroy(match);
    }
    g_matches[key] = location;
    return location;
}

std::vector<FaceLocation> ListFamilyFaces(const LOGFONTA& logFont)
{
    std::vector<FaceLocation> result;
    if (logFont.lfFaceName[0] == '\0')
        return result;
    FcPattern* match = matchPattern(logFont);
    if (!match)
        return result;
    const std::optional<FaceLocation> picked = locationOf(match);
    FcChar8* family = nullptr;
    std::vector<ListedFace> faces;
    if (picked && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        faces = listFamily(family, logFont);
    FcPatternDestroy(match);
    if (!picked)
        return result;

    std::sort(faces.begin(), faces.end(), [](const ListedFace& a, const ListedFace& b) {
        return std::tie(a.weight, a.slant, a.location) < std::tie(b.weight, b.slant, b.location);
    });
    result.push_back(*picked);
    for (const ListedFace& face : faces)
        if (face.location != *picked && std::find(result.begin(), result.end(), face.location) == result.end())
            result.push_back(face.location);
    return result;
}

bool LoadConfiguration(const char* configFile)
{
    FcConfig* fresh = nullptr;
    if (!configFile) {
        fresh = FcInitLoadConfigAndFonts();
    } else {
        fresh = FcConfigCreate();
        if (fresh && (!FcConfigParseAndLoad(fresh, reinterpret_cast<const FcChar8*>(configFile), FcTrue)
                      || !FcConfigBuildFonts(fresh))) {
            FcConfigDestroy(fresh);
            fresh = nullptr;
        }
    }
    if (!fresh)
        return false;
    FcConfig*& held = processConfig();
    if (held)
        FcConfigDestroy(held);
    held = fresh;
    g_matches.clear();
    return true;
}

} // namespace fonts::detail
