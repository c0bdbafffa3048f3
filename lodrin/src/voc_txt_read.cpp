/*
 * Loads a whole text file as a vocabulary and gives out its lines. Load registers the object under
 * a name made from the path and then fills the text, which NextLine and Rewind walk and FreeText
 * or the destructor releases.
 */
#include "lodrin/voc_txt_read.h"

#include <cstring>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>

#include "home_path.h"

#include "trace.h"

using namespace common::literals;

CVocTxtRead::CVocTxtRead() = default;

CVocTxtRead::~CVocTxtRead()
{
    text.Free();
}

std::string CVocTxtRead::RegistrationName(const char* path)
{
    std::string base(path ? path : "");
    // The folder goes first, so a dot in a folder's name cannot cut the base:
    // "..\vocs\Month.v1.txt" gives "#Month.v1".
    const size_t folder = base.find_last_of("/\\:");
    if (folder != std::string::npos)
        base.erase(0, folder + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    return "#" + base;
}

int32_t CVocTxtRead::Load(const char* path)
{
    if (!path)
        return 0;
    const std::string registration = RegistrationName(path);
    // Registration comes before the file check, so a missing file returns 0 with the name already
    // registered.
    if (!Register(LODRIN_TYPE_WHOLE_TEXT, this, registration.c_str()))
        return 0;
    LodrinTrace(kNodeVocs, "Загрузка словаря (XTR) '%s' '%s' ..."_cp1251.c_str(), path, registration.c_str());
    // A missing file is an empty vocabulary, not worth a console line.
    if (!basloCheckFile(PathFromHome(path).c_str()) || !text.Load(path))
        return 0;
    LodrinTraceLine(kNodeVocs, "ok размер - %d"_cp1251.c_str(), text.GetLength());
    return 1;
}

char* CVocTxtRead::NextLine()
{
    return text.NextLine();
}

bool CVocTxtRead::Rewind()
{
    return text.Rewind();
}

void CVocTxtRead::FreeText()
{
    text.Free();
}
