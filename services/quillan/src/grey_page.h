#pragma once
// A page image as zxing-cpp reads it: one byte a pixel, 0 black, 255 white.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillan {

struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // rows top first, width bytes each
};

// Loads the first page of an image file (any format the imaging kit reads,
// path written the Windows way or not); nothing when it cannot be read, with
// the reason in why.
std::optional<GreyPage> LoadGreyPage(const char* path, std::string* why);

// Whether path (as LoadGreyPage takes it) names a file, without reading it;
// the reason in why when not.
bool ImageFileThere(const char* path, std::string* why);

} // namespace quillan
