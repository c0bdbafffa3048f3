#include "face_match.h"

#include <common/cp1251.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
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

// The face fontconfig gives for what `pattern` asks, through the rules of the
// configuration, among the scalable faces and, for character set 204, those
// that serve "ru". Takes `pattern`; the caller destroys the match. NULL when
// nothing matches.
FcPattern* bestMatch(FcPattern* pattern, const LOGFONTA& logFont)
{
    FcConfig* cfg = config();
    if (!cfg) {
        FcPatternDestroy(pattern);
        return nullptr;
    }
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    addLanguage(pattern, logFont);
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(cfg, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// The matched pattern, which the caller destroys; NULL when nothing matches.
FcPattern* matchPattern(const LOGFONTA& logFont)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    const std::string face = faceNameUtf8(logFont);
    if (!face.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(requestedWeight(logFont)));
    FcPatternAddInteger(pattern, FC_SLANT, logFont.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return bestMatch(pattern, logFont);
}

// Where the matched face lies; takes the match.
std::optional<FaceLocation> placeOfMatch(FcPattern* match)
{
    if (!match)
        return std::nullopt;
    std::optional<FaceLocation> location = locationOf(match);
    FcPatternDestroy(match);
    return location;
}

// What a face's style is to a LOGFONT: faces that agree here can only
// stand in for one another.
struct Style {
    int weight = 0;
    int slant = 0;
    int width = 0;
    auto operator<=>(const Style&) const = default;
};

Style styleOf(const FcPattern* pattern)
{
    Style style;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &style.weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &style.slant);
    FcPatternGetInteger(pattern, FC_WIDTH, 0, &style.width);
    return style;
}

struct ListedFace {
    FaceLocation location;
    Style style;
};

std::vector<ListedFace> listFamily(const FcChar8* family, const LOGFONTA& logFont)
{
    std::vector<ListedFace> faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    if (pattern && objects) {
        FcPatternAddString(pattern, FC_FAMILY, family);
        addLanguage(pattern, logFont);
        if (FcFontSet* set = FcFontList(config(), pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i)
                if (auto location = locationOf(set->fonts[i]))
                    faces.push_back({*location, styleOf(set->fonts[i])});
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return faces;
}

// The face fontconfig gives for one style of the family; nothing when it
// gives none.
std::optional<FaceLocation> matchStyle(const FcChar8* family, const Style& style, const LOGFONTA& logFont)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, family);
    FcPatternAddInteger(pattern, FC_WEIGHT, style.weight);
    FcPatternAddInteger(pattern, FC_SLANT, style.slant);
    FcPatternAddInteger(pattern, FC_WIDTH, style.width);
    return placeOfMatch(bestMatch(pattern, logFont));
}

// The face that stands for `first`'s style: `first` where the style has
// one face; where it has several (copies or versions of the family, another
// font under its name), the one of them fontconfig gives for the style, so
// that the face listed is the face a font of that style measures.
FaceLocation faceOfStyle(const FcChar8* family, const ListedFace& first, const std::vector<ListedFace>& faces,
                         const LOGFONTA& logFont)
{
    const auto ofStyle = [&](const FaceLocation& location) {
        return std::any_of(faces.begin(), faces.end(), [&](const ListedFace& face) {
            return face.style == first.style && face.location == location;
        });
    };
    const auto copies =
        std::count_if(faces.begin(), faces.end(), [&](const ListedFace& face) { return face.style == first.style; });
    if (copies < 2)
        return first.location;
    const std::optional<FaceLocation> chosen = matchStyle(family, first.style, logFont);
    return chosen && ofStyle(*chosen) ? *chosen : first.location;
}

// The picked face, then one face of each other style in the order given.
std::vector<FaceLocation> oneFacePerStyle(const FcChar8* family, const FaceLocation& picked, Style pickedStyle,
                                          const std::vector<ListedFace>& faces, const LOGFONTA& logFont)
{
    for (const ListedFace& face : faces)
        if (face.location == picked)
            pickedStyle = face.style;
    std::vector<FaceLocation> result{picked};
    std::set<Style> listed{pickedStyle};
    for (const ListedFace& face : faces)
        if (listed.insert(face.style).second)
            result.push_back(faceOfStyle(family, face, faces, logFont));
    return result;
}

} // namespace

std::optional<FaceLocation> MatchFace(const LOGFONTA& logFont)
{
    const MatchKey key{faceNameUtf8(logFont), requestedWeight(logFont), logFont.lfItalic != 0,
                       logFont.lfCharSet == 204};
    if (auto known = g_matches.find(key); known != g_matches.end())
        return known->second;
    const std::optional<FaceLocation> location = placeOfMatch(matchPattern(logFont));
    g_matches[key] = location;
    return location;
}

std::vector<FaceLocation> ListFamilyFaces(const LOGFONTA& logFont)
{
    if (logFont.lfFaceName[0] == '\0')
        return {};
    FcPattern* match = matchPattern(logFont);
    if (!match)
        return {};
    std::vector<FaceLocation> result;
    FcChar8* family = nullptr;
    if (const std::optional<FaceLocation> picked = locationOf(match);
        picked && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
        std::vector<ListedFace> faces = listFamily(family, logFont);
        std::sort(faces.begin(), faces.end(), [](const ListedFace& a, const ListedFace& b) {
            return std::tie(a.style.weight, a.style.slant, a.location) <
                   std::tie(b.style.weight, b.style.slant, b.location);
        });
        result = oneFacePerStyle(family, *picked, styleOf(match), faces, logFont);
    } else if (picked) {
        result.push_back(*picked);
    }
    FcPatternDestroy(match);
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
