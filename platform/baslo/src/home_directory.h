#pragma once
// Where the engine's home folder (templates, pictures, word lists) is found.

#include <filesystem>
#include <optional>
#include <string>

namespace baslo {

// The data folder installed beside a program in `exeFolder`, ending with '/'.
std::optional<std::string> homeBesideProgram(const std::filesystem::path& exeFolder);

// $BASLO_HOME when set, else the folder beside the running program.
std::optional<std::string> findHomeDirectory();

} // namespace baslo
