// Every label of the applications' forms is drawn as its layout text: the
// Tj strings of each text object of the page content, decoded through its
// font's ToUnicode map as pypdf reads it and joined by blanks where a label
// wraps, equal the label's text. A text extractor cannot be the judge: it
// joins neighbouring labels into lines of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/cp1251.h"
#include "conversion_testing.h"
#include "engine_testing/scratch_dir.h"
#include "pelkan/pelkan.h"

namespace {

// For each file named after the first, "f" and the file's index, then one
// line per text object of its page 1, "t" and the hex of the UTF-8 text of
// its Tj strings joined by blanks. The map
// names letters, digits and the numero sign; a reader takes any other code
// (punctuation) from the font's encoding, whose base is WinAnsi.
constexpr const char* kDecodeLabels = R"PY(
import re
from pypdf import PdfReader
from pypdf.generic import ContentStream
def to_unicode(font):
    data = font['/ToUnicode'].get_object().get_data().decode('latin-1')
    codes = {}
    for first, last, start in re.findall(r'<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>', data):
        for offset, code in enumerate(range(int(first, 16), int(last, 16) + 1)):
            codes[code] = chr(int(start, 16) + offset)
    return codes
for index, path in enumerate(sys.argv[1:]):
    print('f%d' % index)
    reader = PdfReader(path, strict=True)
    page = reader.pages[0]
    fonts = page['/Resources']['/Font']
    maps = {}
    font = None
    lines = []
    for operands, operator in ContentStream(page.get_contents(), reader).operations:
        if operator == b'BT':
            lines = []
        elif operator == b'ET':
            print('t' + ' '.join(lines).encode('utf-8').hex())
        elif operator == b'Tf':
            font = operands[0]
        elif operator == b'Tj':
            if font not in maps:
                maps[font] = to_unicode(fonts[font].get_object())
            text = operands[0]
            raw = text.original_bytes if hasattr(text, 'original_bytes') else bytes(text)
            lines.append(''.join(maps[font].get(byte) or bytes([byte]).decode('cp1252', 'replace') for byte in raw))
)PY";

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::vector<std::string> labelTexts(KorvatHandle form)
{
    std::vector<std::string> texts;
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_LABEL); atom; atom = KorvatGetNextAtom(form)) {
        if (atom->st & FS_DELETED)
            continue;
        const char* text = KorvatGetAtomText(form, atom);
        texts.push_back(common::cp1251ToUtf8(text ? text : ""));
    }
    return texts;
}

TEST(FormLabels, DecodeToTheirLayoutTextOnEveryForm)
{
    const std::vector<std::string> names = {"ZP12_print",     "ZP12ob_print",     "ZP21_print",   "ZP21ob_print",
                                            "ZP23_print",     "ZP23ob_print",     "ZP_DET_06_print",
                                            "ZP_DET_06ob_print", "ZP_DET_24_print", "ZP_DET_24ob_print",
                                            "zp08_p"};
    engine_testing::ScratchDir scratch;
    pelkan_testing::Forms forms;
    std::vector<std::vector<std::string>> expected;
    std::vector<std::string> files;
    for (const std::string& name : names) {
        KorvatHandle form = forms.openPrint(name);
        ASSERT_NE(form, 0u) << name;
        expected.push_back(labelTexts(form));
        ASSERT_FALSE(expected.back().empty()) << name;
        // The page's only text objects are the labels'.
        files.push_back(scratch.file(name + ".pdf"));
        ASSERT_EQ(PELKAN_ConvertKorvatsH2Pdf(&form, 1, files.back().c_str(), 0), 1) << name;
    }
    // One reader for all the files: pypdf takes a while to start.
    const std::vector<std::string> more(files.begin() + 1, files.end());
    const engine_testing::ToolRun run = pelkan_testing::readWithPypdf(files.front(), kDecodeLabels, more);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::vector<std::string>> drawn;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("f"))
            drawn.emplace_back();
        else if (!drawn.empty())
            drawn.back().push_back(fromHex(line.substr(1)));
    }
    ASSERT_EQ(drawn.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(drawn[i], expected[i]) << names[i];
}

} // namespace
