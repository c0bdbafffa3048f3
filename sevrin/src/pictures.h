#pragma once
// Pictures of registered forms. A picture atom's run-time slot holds a
// 32-bit token of this table, never a pointer; the table owns the images.

#include "form_model.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class UDRAK;

namespace sevrin {

// Loads every picture of the form that is not deleted into its atom's slot;
// a picture that does not load leaves the slot 0.
void PreloadPictures(FormModel& model, FormHandle form);
// Frees the images of every picture, deleted ones too, and zeroes the slots.
void FreePictures(FormModel& model, FormHandle form);

// The image of a token, or nullptr.
UDRAK* PictureImage(uint32_t token);
// Images the table holds now.
std::size_t LivePictureCount();

// The file of a picture: as it stands when absolute (a drive letter and
// colon, two backslashes, or a leading slash), else in the form's folder.
std::string PicturePath(std::string_view formFolder, std::string_view name);

} // namespace sevrin
