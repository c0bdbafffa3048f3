#include "grey_files.h"

#include "fotrex/image_methods.h"
#include "grulen/assert_report.h"
#include "grulen/console.h"
#include "nimbet/nimbet.h"

int GcntReadFile(TGrey2xx* image, const char* path)
{
    return GcntReadFilePage(image, path, 1);
}

int GcntReadFilePage(TGrey2xx* image, const char* path, short page)
{
    if (!image) {
        GRULEN_REPORT("bmp");
        return 0;
    }
    SetupImageToImport(image);
    int16_t pages = 0;
    NimbetFile* file = nimbetOpenFile(path, NIMBET_READ, nullptr, &pages);
    if (!file) {
        CONSOLE("Failed to open %s", path ? path : "");
        return 0;
    }
    tagImgImport methods{};
    imgGetWritingMethods(&methods);
    int read = nimbetReadImage(file, &methods, page) && !image->isEmpty();
    if (!read) {
        char text[256] = {};
        nimbetGetErrorMessage(text);
        CONSOLE("Failed to read %s: %s ", path, text);
    }
    nimbetCloseFile(file);
    return read;
}

int GcntWriteFile(TGrey2xx* image, const char* path, int format)
{
    if (!image) {
        GRULEN_REPORT("Bmp");
        return 0;
    }
    SetupImageToExport(image);
    uint32_t number = uint32_t(format);
    NimbetFile* file = nimbetOpenFile(path, NIMBET_WRITE, &number, nullptr);
    if (!file) {
        CONSOLE("Failed to open %s", path ? path : "");
        return 0;
    }
    tagImgImport methods{};
    imgGetReadingMethods(&methods);
    const int written = nimbetWriteImage(file, &methods);
    if (!written) {
        char text[256] = {};
        nimbetGetErrorMessage(text);
        CONSOLE("Failed to write %s: %s ", path, text);
    }
    nimbetCloseFile(file);
    return written;
}
