#pragma once
// Helpers of the form conversion's tests: the forms the build lays out,
// small forms made through the form model's interface, the written file's
// bytes, and outside readers asked about it.

#include <korvat/fixed_text.h>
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
    korvat::SetFixedText(info.pageId, pageId);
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
    korvat::SetFixedText(record.head.id, id);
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
    korvat::SetFixedText(font.faceName, face);
    KorvatSetFont(form, number, &font);
    return number;
}

inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What `body` prints, run by the first python3 on PATH that has pypdf with
// `reader`, a strict pypdf reader of the file at sys.argv[1], already made;
// `more` follow in sys.argv.
inline engine_testing::ToolRun readWithPypdf(const std::string& path, const std::string& body,
                                             const std::vector<std::string>& more = {})
{
    const std::string script =
        "import sys\nfrom pypdf import PdfReader\nreader = PdfReader(sys.argv[1], strict=True)\n" + body;
    std::vector<std::string> argv = {"-c", script, path};
    argv.insert(argv.end(), more.begin(), more.end());
    return engine_testing::runTool(engine_testing::pythonCommand(argv, engine_testing::pythonWith("pypdf")));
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

// Writes into sys.argv[2] fields.json (full name -> type, value, display
// and tool tip, for the terminal fields and the page roots), actions.json
// (full name -> the field's actions by trigger key, "Fo", "Bl", "D", ...)
// and events.json ([field, script] for the first page's open action, then
// the focus and blur actions of each value field that has a lamp); prints
// the numbers of fields and events.
inline constexpr char kSaveViewer[] = R"PY(
import json, os
folder = sys.argv[2]
fields, actions, events = {}, {}, []
for name, field in reader.get_fields().items():
    widget = field.indirect_reference.get_object()
    if '/Kids' in widget and '.' in name:
        continue
    kind, flags, shown = field.get('/FT'), int(field.get('/Ff', 0)), int(widget.get('/F', 0))
    kind = 'button' if kind == '/Btn' and flags & 0x10000 else 'checkbox' if kind == '/Btn' else 'text'
    value = field.get('/V')
    display = 1 if shown & 2 else 3 if shown & 0x20 else 0 if shown & 4 else 2
    fields[name] = {'type': kind, 'value': '' if value is None else str(value).lstrip('/'), 'display': display,
                    'userName': str(field.get('/TU', ''))}
    triggers = widget.get('/AA')
    if triggers:
        actions[name] = {key[1:]: triggers[key].get_object()['/JS'] for key in triggers}
    if kind == 'text' and triggers and not name.endswith(('__g_', '__h_')) and '/Fo' in triggers:
        events += [[name, triggers[key].get_object()['/JS']] for key in ('/Fo', '/Bl')]
if events:
    events.insert(0, [events[0][0], reader.pages[0]['/AA']['/O'].get_object()['/JS']])
for file, data in (('fields.json', fields), ('actions.json', actions), ('events.json', events)):
    json.dump(data, open(os.path.join(folder, file), 'w', encoding='utf-8'), ensure_ascii=False)
print(len(fields), len(events))
)PY";

// The document at `pdf` as a viewer runs it: saveDocument puts its scripts
// and fields into `folder` with pypdf (kSaveScripts, kSaveViewer), a failed
// read being returned as the run; runSavedDocument runs run_document.js on
// a mock viewer holding `fields` (JSON; the document's own fields.json when
// empty) with the JSON array `events`; runDocument does both.
inline engine_testing::ToolRun saveDocument(const std::string& pdf, const std::string& folder)
{
    engine_testing::ToolRun read;
    for (const char* body : {kSaveScripts, kSaveViewer})
        if ((read = readWithPypdf(pdf, body, {folder})).status != 0)
            break;
    return read;
}

inline engine_testing::ToolRun runSavedDocument(const std::string& folder, const std::string& events,
                                                const std::string& fields = {})
{
    const auto node = engine_testing::findTool("node");
    if (!node)
        return {-1, "", "node is not installed"};
    return engine_testing::runTool({*node, PELKAN_TEST_JS_DIR "/run_document.js", folder,
                                    fields.empty() ? fileBytes(folder + "/fields.json") : fields, events});
}

// Adds to the JSON array `events` (open, "[...") the events of one check's
// two verdicts on the document field `field`: it gets the focus and is left
// with `bad` typed, then again with `good`; and to `expected` the lines
// run_document.js prints for a check that lights the field's own lamp and
// sends the focus back for the bad value, and puts the lamp out for the good.
inline void addVerdicts(const std::string& field, const std::string& bad, const std::string& good,
                        std::string& events, std::string& expected)
{
    const std::string quoted = "\"" + field + "\"";
    events += std::string(events.size() > 1 ? "," : "") + "[" + quoted + R"(, "pdfGetFocus();"], [)" + quoted +
              R"(, "pdfKillFocus();", ")" + bad + R"("], [)" + quoted + R"(, "pdfGetFocus();"], [)" + quoted +
              R"(, "pdfKillFocus();", ")" + good + R"("])";
    expected += field + " pdfGetFocus(); lamps= alerts= calls=\n" + field + " pdfKillFocus(); lamps=" + field +
                " alerts= calls=setFocus " + field + "\n" + field + " pdfGetFocus(); lamps=" + field +
                " alerts= calls=\n" + field + " pdfKillFocus(); lamps= alerts= calls=\n";
}

inline engine_testing::ToolRun runDocument(const std::string& pdf, const std::string& folder,
                                           const std::string& events, const std::string& fields = {})
{
    const engine_testing::ToolRun read = saveDocument(pdf, folder);
    return read.status != 0 ? read : runSavedDocument(folder, events, fields);
}

} // namespace pelkan_testing
