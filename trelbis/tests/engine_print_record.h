#pragma once
// The encoder record of the engine's printed PDF417, filled as the printing
// library fills it for a 300-dpi printer: 16 columns, level 6, modules of 6
// pixels, the values read from a file.

#include <pdf417/pdf417.h>

#include <cstring>
#include <string>

inline tagPdf417CoderParm EnginePrintRecord(const std::string& dataPath)
{
    tagPdf417CoderParm parm{};
    std::strncpy(parm.dataPath, dataPath.c_str(), sizeof parm.dataPath - 1);
    parm.columns = PDF417_COLUMNS;
    parm.rows = PDF417_ROWS;
    parm.securityLevel = PDF417_SECURITY_LEVEL;
    parm.moduleWidth = parm.moduleHeight = 6;
    parm.xDpi = parm.yDpi = 300;
    parm.reserved292 = 1;
    return parm;
}
