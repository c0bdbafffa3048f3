#include "pictures.h"

#include <korvat/atom_records.h>
#include <udrak/udrak.h>

#include <map>

namespace sevrin {

namespace {

class PictureTable {
public:
    uint32_t add(UDRAK* image)
    {
        // The image manager's own token, which other libraries given the
        // form (the PDF conversion) resolve through it. Tokens are never
        // reused within a process, so a stale slot cannot name another
        // form's picture.
        const uint32_t token = UdrakGetImageToken(image);
        images_[token] = image;
        return token;
    }
    UDRAK* find(uint32_t token) const
    {
        const auto found = images_.find(token);
        return found == images_.end() ? nullptr : found->second;
    }
    void remove(uint32_t token)
    {
        const auto found = images_.find(token);
        if (found == images_.end())
            return;
        UdrakCloseImage(found->second);
        UdrakDelete(found->second);
        images_.erase(found);
    }
    std::size_t size() const { return images_.size(); }

private:
    std::map<uint32_t, UDRAK*> images_;
};

PictureTable& Table()
{
    static PictureTable table;
    return table;
}

template <typename Visit>
void ForEachPicture(FormModel& model, FormHandle form, bool deletedToo, Visit&& visit)
{
    ForEachAtom<tagKorvatPict>(model, form, FT_PICT, deletedToo, visit);
}

} // namespace

std::string PicturePath(std::string_view formFolder, std::string_view name)
{
    const bool absolute = (name.size() > 1 && name[1] == ':') || name.starts_with("\\\\") || name.starts_with('/');
    if (absolute)
        return std::string(name);
    std::string path(formFolder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

void PreloadPictures(FormModel& model, FormHandle form)
{
    const char* folderText = model.PathName(form);
    const std::string folder = folderText ? folderText : "";
    ForEachPicture(model, form, false, [&](tagKorvatPict& picture) {
        // A form just opened holds none of this table's images; whatever its
        // slot says is not trusted to name one.
        picture.imageToken = 0;
        const char* name = model.StrPtr(form, static_cast<int>(picture.fileName));
        if (name == nullptr)
            return;
        UDRAK* image = UdrakNew();
        if (image == nullptr)
            return;
        if (UdrakLoadImage(image, PicturePath(folder, name).c_str()) == 1) {
            picture.imageToken = Table().add(image);
        } else {
            UdrakDelete(image);
        }
    });
}

void FreePictures(FormModel& model, FormHandle form)
{
    // A picture deleted since it was loaded still holds its image.
    ForEachPicture(model, form, true, [](tagKorvatPict& picture) {
        Table().remove(picture.imageToken);
        picture.imageToken = 0;
    });
}

UDRAK* PictureImage(uint32_t token) { return Table().find(token); }

std::size_t LivePictureCount() { return Table().size(); }

} // namespace sevrin
