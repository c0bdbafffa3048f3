// Image names of the extended pack: the file an image designates, looked
// for under the image root and then beside the pack.

#include "image_paths.h"
#include "zandor_pack2.h"

namespace {

constexpr int32_t kResolved = 0;
constexpr int32_t kFileName = 2;

} // namespace

const char* ZandorPack2::GetImageName(int32_t image, int32_t mode)
{
    imageName = ZandorPack::GetImageName(image, 1);
    if (imageName.empty())
        return imageName.c_str();
    if (mode == kFileName) {
        imageName = zandor::FileNamePart(imageName);
    } else if (mode == kResolved) {
        std::string root = GetImageRoot();
        if (!root.empty() && root.back() != '\\')
            root += '\\';
        std::string found = zandor::AbsolutePath(zandor::FolderPart(root) + imageName);
        if (!zandor::PathExists(found)) {
            found = zandor::AbsolutePath(zandor::FolderPart(Name()) + zandor::FileNamePart(found));
            if (!zandor::PathExists(found))
                found.clear();
        }
        imageName = found;
    }
    return imageName.c_str();
}
