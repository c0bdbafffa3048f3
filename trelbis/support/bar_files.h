#pragma once
// Paths of the files the library writes, through the standard services'
// normalisation: '\' to '/', a drive path ("c:\temp\...") into the folder
// that stands for the drives, letters matched without regard to case.

#include <optional>
#include <string>

// The native path of a file about to be written; for a drive path the
// folders below the drive are made, as the standard services do for their
// own opens. Nothing when the path cannot be normalised.
std::optional<std::string> BarPathForWriting(const char* path);
