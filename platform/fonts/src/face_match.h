#pragma once
// LOGFONTA records to font files, through fontconfig: the process's own
// configuration (the system's unless UseFontConfiguration says otherwise), so
// that nothing another library does to fontconfig's current one reaches here.

#include <win/types.h>

#include <optional>
#include <string>
#include <vector>

namespace fonts::detail {

struct FaceLocation {
    std::string path;
    int index = 0;  // the face's number within its file
    auto operator<=>(const FaceLocation&) const = default;
};

// The face fontconfig picks on face name, weight, slant and (for character
// set 204) the language "ru"; nothing when it picks none. Kept per request.
std::optional<FaceLocation> MatchFace(const LOGFONTA& logFont);

// The faces of the picked face's family that serve the same language, one
// of each style (weight, slant and width): the picked one first, then by
// weight, slant and file, each the face fontconfig gives for its style where
// copies or versions of the family, or another font under its name, have
// several of it.
std::vector<FaceLocation> ListFamilyFaces(const LOGFONTA& logFont);

// Loads a configuration file in place of the current configuration; NULL
// loads the system's. False, with nothing changed, when it does not load.
bool LoadConfiguration(const char* configFile);

} // namespace fonts::detail
