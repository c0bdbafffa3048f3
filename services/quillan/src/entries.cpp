// The nine entries of the outside recognizer, as the barcode library finds
// them by name. One thread: the library calls them one at a time.

#include "apart.h"
#include "grey_page.h"
#include "symbols.h"

#include "records/bar_tree.h"

#include <trelbis/recog.h>

#include <exception>
#include <memory>
#include <set>
#include <string>
#include <type_traits>

#define QUILLAN_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

// No path, no handle slot, or a handle not open; an image file not there or
// not decoded.
constexpr int32_t kNoImage = -1;
constexpr int32_t kUnreadable = quillan::kUnreadablePage;

// An open image is its path: the page is decoded where it is read, in the
// reading process, which the field's time limit ends.
struct OpenImage {
    std::string path;
};

std::set<OpenImage*>& OpenImages()
{
    static std::set<OpenImage*> images;
    return images;
}

std::string gError;
SkarboServices* gServices = nullptr;
SkarboTreeNode gFirstNode{};
BarTreePlaces gNodes(&gFirstNode);

int32_t Fail(int32_t code, std::string why)
{
    gError = std::move(why);
    return code;
}

std::string RefusalText(const quillan::Refusal& refusal)
{
    if (refusal.code == BAR_ERR_CHARSET)
        return "ECI " + std::to_string(refusal.eci) + " names a character set not converted to Windows-1251";
    return "a character Windows-1251 lacks";
}

} // namespace

QUILLAN_ENTRY int32_t QuillanInit(void)
{
    gError.clear();
    return 0;
}

QUILLAN_ENTRY int32_t QuillanDestroy(void)
{
    for (OpenImage* image : OpenImages())
        delete image;
    OpenImages().clear();
    return 0;
}

// The library keeps this module mapped once it has the caller's tree, so a
// later start finds its statics as they were: the caller's services, which
// it may free after ending the library, are forgotten here. Its node stays
// where it is in the caller's tree, which only the caller may touch now.
QUILLAN_ENTRY void QuillanDone(void)
{
    QuillanDestroy();
    gServices = nullptr;
}

QUILLAN_ENTRY int32_t QuillanImageOpen(const char* path, void** handle, int32_t /*flags*/)
{
    if (!handle)
        return Fail(kNoImage, "no handle slot");
    *handle = nullptr;
    if (!path || !*path)
        return Fail(kNoImage, "no image path");
    try {
        std::string why;
        if (!quillan::ImageFileThere(path, &why))
            return Fail(kUnreadable, why);
        auto owned = std::make_unique<OpenImage>(OpenImage{path});
        OpenImages().insert(owned.get());
        *handle = owned.release();
        return 0;
    } catch (const std::exception& error) {
        return Fail(kUnreadable, error.what());
    }
}

QUILLAN_ENTRY int32_t QuillanImageClose(void* handle)
{
    auto* image = static_cast<OpenImage*>(handle);
    if (!OpenImages().erase(image))
        return Fail(kNoImage, "the image is not open");
    delete image;
    return 0;
}

// The option bits of the parameters change nothing here; their limit is the
// milliseconds that decoding the page and zxing-cpp's reading are given. A
// field whose only symbols were refused fails with the first one's reason,
// as the library's own readers fail it. The page is decoded and zxing-cpp
// reads in a process of its own, which may end on a page without ending the
// caller's, and is ended when it runs past the limit.
QUILLAN_ENTRY int32_t QuillanRead(void* handle, tagQuillanReadParm* parm, tagBarResultList* list)
{
    auto* image = static_cast<OpenImage*>(handle);
    if (!OpenImages().count(image) || !parm || !list)
        return Fail(kNoImage, "the image is not open");
    list->count = 0;
    try {
        const bool logging = !BarTreeSkip(gServices, gNodes.InUse()) && gServices->log;
        const quillan::Found found = quillan::FindSymbolsInFileApart(image->path, parm->code, parm->limit);
        if (found.failure != 0) {
            if (logging)
                gServices->log("Quillan: %s\n", found.why.c_str());
            return Fail(found.failure, found.why);
        }
        if (quillan::DifferentTextsOfOneKind(found.symbols)) {
            if (logging)
                gServices->log("Quillan: symbols of one kind with different texts, none taken\n");
            return Fail(BAR_ERR_SEVERAL_TEXTS, "symbols of one kind with different texts on the page");
        }
        quillan::Refusal refusal;
        const int read = quillan::StoreSymbols(found.symbols, list, &refusal);
        if (logging)
            gServices->log("Quillan: %d symbol(s) of code %d\n", read, parm->code);
        if (refusal.count == 0)
            return 0;
        if (logging)
            gServices->log("Quillan: %d symbol(s) refused, %s\n", refusal.count, RefusalText(refusal).c_str());
        return read == 0 ? Fail(refusal.code, RefusalText(refusal)) : 0;
    } catch (const std::exception& error) {
        list->count = 0;
        return Fail(quillan::kReaderFailed, error.what());
    }
}

QUILLAN_ENTRY const char* QuillanGetErrorMsg(void) { return gError.c_str(); }

// zxing-cpp finds symbols at any scale: a factor has nothing to scale here.
QUILLAN_ENTRY int32_t QuillanSetResolutionFactor(float /*factor*/) { return 0; }

QUILLAN_ENTRY void QuillanRegisterSkarboTree(SkarboTreeNode* parent, SkarboServices* services)
{
    gServices = services;
    gNodes.Under(parent, "Quillan");
}

// The entries keep the types the library calls them through.
static_assert(std::is_same_v<decltype(&QuillanInit), QuillanInitFn>);
static_assert(std::is_same_v<decltype(&QuillanDone), QuillanDoneFn>);
static_assert(std::is_same_v<decltype(&QuillanImageOpen), QuillanImageOpenFn>);
static_assert(std::is_same_v<decltype(&QuillanImageClose), QuillanImageCloseFn>);
static_assert(std::is_same_v<decltype(&QuillanRead), QuillanReadFn>);
static_assert(std::is_same_v<decltype(&QuillanDestroy), QuillanDestroyFn>);
static_assert(std::is_same_v<decltype(&QuillanGetErrorMsg), QuillanGetErrorMsgFn>);
static_assert(std::is_same_v<decltype(&QuillanSetResolutionFactor), QuillanSetResolutionFactorFn>);
static_assert(std::is_same_v<decltype(&QuillanRegisterSkarboTree), QuillanRegisterSkarboTreeFn>);
