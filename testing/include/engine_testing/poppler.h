#pragma once
// The poppler tools as oracles for PDF output: found on PATH at run time.

#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

#include <QImage>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace engine_testing {

// Page `page` of the PDF at 300 dpi, without smoothing, so edges stay sharp.
inline QImage renderPdfPage(const std::string& pdftoppm, const std::string& pdf, int page,
                            const engine_testing::ScratchDir& scratch)
{
    const std::string prefix = scratch.file("rendered-" + std::to_string(page));
    const std::string command = "'" + pdftoppm + "' -r 300 -png -aa no -aaVector no -singlefile -f "
                                + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' '"
                                + prefix + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return QImage(QString::fromStdString(prefix + ".png"));
}

// The output of a command, or nothing when it failed.
inline std::optional<std::string> runCommand(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

// The number of pages pdfinfo finds in a PDF file; -1 when it cannot say.
inline int pdfPageCount(const std::string& pdfinfo, const std::string& pdf)
{
    const std::optional<std::string> info = runCommand("'" + pdfinfo + "' '" + pdf + "' 2>/dev/null");
    const std::size_t at = info ? info->find("\nPages:") : std::string::npos;
    return at == std::string::npos ? -1 : std::atoi(info->c_str() + at + 7);
}

} // namespace engine_testing
