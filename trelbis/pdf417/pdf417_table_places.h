#pragma once
// Where the PDF417 pattern table "LookTbl0.417" is looked for. The build
// writes it into fixbin/ of its tree, beside lib/ that holds the library;
// an installed library keeps it in fixbin/ beside itself or beside its
// folder. The home folder's neighbour fixbin/ comes last, so that a home
// set apart from the build (the repository's data/, say) still finds it.

#include <string>
#include <vector>

inline constexpr const char* kPdf417TableName = "LookTbl0.417";

// In order: <library folder>/fixbin, <library folder>/../fixbin, the file
// the build wrote, <home>/../fixbin (when there is a home); each the path of
// the file.
std::vector<std::string> Pdf417TablePlaces();

// Loads the first place that holds a whole table. False when none does.
bool LoadPdf417TableFromPlaces();

// Tests: the build's file in place of the one compiled in ("" for none);
// nullptr restores it.
void SetPdf417BuiltTable(const char* path);
