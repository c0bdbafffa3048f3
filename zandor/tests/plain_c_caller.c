/* A caller written in C: the public header must compile as plain C. */

#include <stddef.h>

#include <zandor/zandor.h>

/* 1 when the pack at `path` opens; it is closed again. */
int zandorTestOpensFromC(const char* path)
{
    static const unsigned char printing[1024];
    ZandorPack* pack = ZandorPackOpen(path, printing);
    if (pack == NULL)
        return 0;
    ZandorPackClose(pack);
    return 1;
}
