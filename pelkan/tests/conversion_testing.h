#pragma once
// Helpers of the form conversion's tests: the forms the build lays out,
// small forms made through the form model's interface, the written file's
// bytes, and outside readers asked about it.

#include <korvat/korvat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "engine_testing/tool_run.h"

namespace pelkan_testing {

// A printed page of the applications, from the build's run folder.
inline std::string printForm(const std::string& name)
{
    return std::string(PELKAN_TEST_PRINT_DIR) + "/" + name + ".korvat";
}

// Forms open for one test, closed at its end.
class Forms {
public:
    Forms() = default;
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;
    ~Forms()
    {
        for (KorvatHandle& form : forms_)
            KorvatClose(&form);
    }

    KorvatHandle open(const std::string& path) { return keep(KorvatOpen(path.c_str())); }
    KorvatHandle openPrint(const std::string& name) { return open(printForm(name)); }
    KorvatHandle create() { return keep(KorvatNew()); }

private:
    KorvatHandle keep(KorvatHandle form)
    {
        forms_.push_back(form);
        return form;
    }
    std::vector<KorvatHandle> forms_;
};

inline void setPageId(KorvatHandle form, const char* pageId)
{
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    std::memset(info.pageId, 0, sizeof info.pageId);
    std::strncpy(info.pageId, pageId, sizeof info.pageId);
    KorvatSetInfo(form, &info);
}

// The form's own rectangle, resolution and page ID.
inline void setHeader(KorvatHandle form, tagRect16 rect, uint16_t dpi, const char* pageId)
{
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    info.form.rect = rect;
    info.xDpi = dpi;
    info.yDpi = dpi;
    KorvatSetInfo(form, &info);
    setPageId(form, pageId);
}

// Adds an atom made from the form's template of its kind, with more state
// bits (FS_DELETED) when given.
template <typename Record>
Record* addAtom(KorvatHandle form, const char* id, tagRect16 rect, uint32_t state = 0)
{
    tagKorvatDefaults defaults{};
    KorvatGetDefaults(form, &defaults);
    Record record{};
    if constexpr (std::is_same_v<Record, tagKorvatLine>)
        record = defaults.line;
    else if constexpr (std::is_same_v<Record, tagKorvatLabel>)
        record = defaults.label;
    else if constexpr (std::is_same_v<Record, tagKorvatText>)
        record = defaults.text;
    else if constexpr (std::is_same_v<Record, tagKorvatMark>)
        record = defaults.mark;
    else
        record = defaults.pict;
    std::strncpy(record.head.id, id, sizeof record.head.id);
    record.head.rect = rect;
    Record* added = reinterpret_cast<Record*>(KorvatAddAtom(form, &record.head));
    if (added)
        added->head.st |= state;
    return added;
}

// A font record of the form; its number.
inline int addFont(KorvatHandle form, const char* face, int16_t weight, uint8_t italic, uint8_t charSet = 204)
{
    const int number = KorvatAddFont(form);
    tagKorvatFont font{};
    font.height = -10;
    font.weight = weight;
    font.italic = italic;
    font.charSet = charSet;
    std::strncpy(font.faceName, face, sizeof font.faceName);
    KorvatSetFont(form, number, &font);
    return number;
}

inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What `body` prints, run by Debian's python3 with `reader`, a strict pypdf
// reader of the file at sys.argv[1], already made; `more` follow in sys.argv.
inline engine_testing::ToolRun readWithPypdf(const std::string& path, const std::string& body,
                                             const std::vector<std::string>& more = {})
{
    const std::string script =
        "import sys\nfrom pypdf import PdfReader\nreader = PdfReader(sys.argv[1], strict=True)\n" + body;
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", script, path};
    argv.insert(argv.end(), more.begin(), more.end());
    return engine_testing::runTool(argv);
}

// What node prints running `code` with `arguments` (process.argv[1] on).
// Debian's acorn is found as require(ACORN).
inline engine_testing::ToolRun runNode(const std::string& code, const std::vector<std::string>& arguments)
{
    const auto node = engine_testing::findTool("node");
    if (!node)
        return {-1, "", "node is not installed"};
    std::vector<std::string> argv = {*node, "-e", "const ACORN = '/usr/share/nodejs/acorn';\n" + code};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return engine_testing::runTool(argv);
}

// Writes the name tree's scripts (names.txt, <index>.js) and the open
// action (open.js) into `folder`; prints each name with the numbers of the
// action and of its script stream.
inline constexpr char kSaveScripts[] = R"PY(
import os
folder = sys.argv[2]
names = reader.trailer['/Root']['/Names']['/JavaScript']['/Names']
listed = []
for i in range(0, len(names), 2):
    action = names[i + 1].get_object()
    js = action['/JS']
    open(os.path.join(folder, '%d.js' % (i // 2)), 'wb').write(js.get_data())
    listed.append(names[i])
    print(names[i], names[i + 1].idnum, js.indirect_reference.idnum)
open(os.path.join(folder, 'names.txt'), 'w').write('\n'.join(listed) + '\n')
js = reader.trailer['/Root']['/OpenAction']['/JS']
open(os.path.join(folder, 'open.js'), 'wb').write(js.encode('cp1251'))
)PY";

} // namespace pelkan_testing
