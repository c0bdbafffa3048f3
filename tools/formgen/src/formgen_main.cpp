// formgen: builds the form description files of the printed pages from
// their layout files.
//
//   formgen <layout folder> <output folder> <page>...
//
// Each page is read from "<layout folder>/<page>.layout" and written to
// "<output folder>/<page>.korvat", the name keeping the page's own case.

#include "build_form.h"

#include <formlayout/read_layout.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

bool buildPage(const std::filesystem::path& layouts, const std::filesystem::path& output, const std::string& page)
{
    const formlayout::ReadResult read = formlayout::readLayoutFile(layouts / (page + ".layout"));
    if (!read.ok) {
        std::fprintf(stderr, "formgen: %s\n", read.error.describe().c_str());
        return false;
    }
    const formgen::BuildResult built = formgen::buildFormFile(read.layout, output / (page + ".korvat"));
    if (!built.ok) {
        std::fprintf(stderr, "formgen: %s: %s\n", page.c_str(), built.message.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: formgen <layout folder> <output folder> <page>...\n");
        return 2;
    }
    const std::filesystem::path layouts = argv[1];
    const std::filesystem::path output = argv[2];
    std::error_code error;
    std::filesystem::create_directories(output, error);
    if (error) {
        std::fprintf(stderr, "formgen: cannot make %s: %s\n", output.string().c_str(), error.message().c_str());
        return 1;
    }
    bool ok = true;
    for (int i = 3; i < argc; ++i)
        ok = buildPage(layouts, output, argv[i]) && ok;
    return ok ? 0 : 1;
}
