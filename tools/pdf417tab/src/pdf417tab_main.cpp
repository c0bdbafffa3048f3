// pdf417tab derive          prints the pattern table source from zint symbols
// pdf417tab looktbl <file>  writes the 15-bit pattern look-up file from the
//                           committed table
#include "pdf417tab/derive.h"
#include <pdf417/pdf417_look_table.h>

#include <common/replace_file.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "derive") == 0) {
        const pdf417tab::Derivation d = pdf417tab::Derive();
        for (const std::string& c : d.conflicts)
            std::fprintf(stderr, "%s\n", c.c_str());
        if (!d.conflicts.empty() || d.missing != 0) {
            std::fprintf(stderr, "%d conflicts, %d pairs missing after %d symbols\n", int(d.conflicts.size()),
                         d.missing, d.symbols);
            return 1;
        }
        std::printf("// made by tools/pdf417tab (\"pdf417tab derive\") from %d zint symbols\n", d.symbols);
        for (int c = 0; c < 929; ++c) {
            const auto& p = d.patterns[size_t(c)];
            std::printf("    {%d, \"%s\", \"%s\", \"%s\"},\n", c, p[0].c_str(), p[1].c_str(), p[2].c_str());
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "looktbl") == 0) {
        const std::vector<unsigned char> bytes = BuildLookTable();
        const int error = common::replaceFile(argv[2], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (error != 0) {
            std::fprintf(stderr, "pdf417tab: cannot write %s: %s\n", argv[2], std::strerror(error));
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: pdf417tab derive | pdf417tab looktbl <file>\n");
    return 2;
}
