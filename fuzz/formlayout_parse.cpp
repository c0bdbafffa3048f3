// libFuzzer entry: the text of a form layout, parsed. The input is the main
// text, then a NUL and the text every included file has; without a NUL the
// included files are the main text again, so that includes nest as deep as
// they may.

#include <formlayout/read_layout.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view text = input.substr(0, nul);
    const std::string_view included = nul == std::string_view::npos ? text : input.substr(nul + 1);
    const formlayout::IncludeLoader loader = [included](const std::string&, std::string& out, std::string&) {
        out.assign(included);
        return true;
    };
    const formlayout::ReadResult result = formlayout::parseLayout(text, "fuzz.layout", loader);
    if (!result.ok)
        (void)result.error.describe();
    return 0;
}
