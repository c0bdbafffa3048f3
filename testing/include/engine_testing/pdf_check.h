#pragma once
// Every PDF the system writes is checked by outside readers, never only by our
// own reading of it:
//
//     const engine_testing::PdfCheck check = engine_testing::checkPdf(path);
//     EXPECT_THAT(check.findings, ::testing::IsEmpty());
//     EXPECT_EQ(check.info.at("/Title"), "Заявление");
//
// qpdf --check, mutool draw, gs (nullpage device), pdffonts and pdftotext must
// accept the file without a word of complaint, and pypdf must read it in
// strict mode; whatever any of them says is a finding. A tool that does not
// run through (missing, not started, ended by a signal, ending with a
// status it does not report with, or silent where it always prints) finds
// nothing: it fails the test, saying why, so a check never passes for want
// of its oracle, whether it looks for findings or for none.

#include "engine_testing/tool_run.h"

#include <initializer_list>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace engine_testing {

struct PdfFinding {
    std::string tool;    // "qpdf --check", "mutool draw", "gs", "pdffonts", "pdftotext", "pypdf"
    std::string message; // one line of what it said
};

inline std::ostream& operator<<(std::ostream& os, const PdfFinding& finding)
{
    return os << finding.tool << ": " << finding.message;
}

// A form field as pypdf reads it; texts are UTF-8.
struct PdfField {
    std::string type;  // "/Tx", "/Btn", "/Ch", "/Sig"; empty when the field has none
    std::string value; // the field's /V as text; empty when it has none
};

struct PdfCheck {
    std::vector<PdfFinding> findings; // empty when every tool accepted the file
    int pages = -1;                   // as pypdf counts them
    std::string fonts;                // pdffonts' table
    std::string text;                 // pdftotext's text, UTF-8
    std::map<std::string, std::string> info;  // document information: "/Title" -> UTF-8 text
    std::map<std::string, PdfField> fields;   // by the field's full name
};

namespace pdf_check_detail {

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t");
        const auto last = line.find_last_not_of(" \t\r");
        if (first != std::string::npos)
            out.push_back(line.substr(first, last - first + 1));
    }
    return out;
}

inline std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// What a tool's standard output holds besides its standard error's complaints.
enum class Stdout { Result, Complaints, ComplaintsOnFailure };

// Runs one tool (`argv`, its program looked up on PATH); every line of
// complaint and a failing status among its `verdicts` become findings.
// Returns what it printed on standard output.
inline std::string runChecked(PdfCheck& check, const std::string& tool, const std::vector<std::string>& argv,
                              std::initializer_list<int> verdicts, Prints prints, Stdout stdoutHolds = Stdout::Result)
{
    const ToolRun run = runTool(argv);
    if (const ::testing::AssertionResult ran = judged(run, verdicts, prints); !ran) {
        ADD_FAILURE() << tool << " did not run: " << ran.message();
        return {};
    }
    std::vector<std::string> said = lines(run.err);
    if (stdoutHolds == Stdout::Complaints || (stdoutHolds == Stdout::ComplaintsOnFailure && run.status != 0))
        for (const std::string& line : lines(run.out))
            said.push_back(line);
    for (const std::string& line : said) {
        // The packaged mutool is built without colour management and says so
        // for every file.
        if (line == "warning: ICC support is not available")
            continue;
        check.findings.push_back({tool, line});
    }
    if (run.status != 0)
        check.findings.push_back({tool, "exit status " + std::to_string(run.status)});
    return run.out;
}

// Reads the file in strict mode and prints, one record a line with every text
// as hex of its UTF-8: pages, info entries, fields, and each warning or error.
inline constexpr const char* kPypdfDump = R"PY(
import logging, sys, warnings
def hx(text): return str(text).encode('utf-8', 'surrogatepass').hex()
class Collect(logging.Handler):
    def emit(self, record): print('finding\t' + hx(record.getMessage()))
logging.getLogger('pypdf').addHandler(Collect(logging.WARNING))
logging.getLogger('pypdf').propagate = False
warnings.simplefilter('always')
warnings.showwarning = lambda message, *rest, **named: print('finding\t' + hx(message))
# Without pypdf the reader does not run: that is no finding about the file.
from pypdf import PdfReader
try:
    reader = PdfReader(sys.argv[1], strict=True)
    print('pages\t%d' % len(reader.pages))
    for key, value in (reader.metadata or {}).items():
        print('info\t' + hx(key) + '\t' + hx(value))
    for name, field in (reader.get_fields() or {}).items():
        value = field.get('/V')
        print('field\t' + hx(name) + '\t' + hx(field.get('/FT') or '') + '\t' + hx('' if value is None else value))
except Exception as error:
    print('finding\t' + hx('%s: %s' % (type(error).__name__, error)))
)PY";

inline void readPypdfDump(PdfCheck& check, const std::string& dump)
{
    for (const std::string& line : lines(dump)) {
        std::vector<std::string> parts;
        std::istringstream in(line);
        for (std::string part; std::getline(in, part, '\t');)
            parts.push_back(part);
        if (parts[0] == "pages" && parts.size() == 2)
            check.pages = std::stoi(parts[1]);
        else if (parts[0] == "info" && parts.size() == 3)
            check.info[fromHex(parts[1])] = fromHex(parts[2]);
        else if (parts[0] == "field" && parts.size() >= 2 && parts.size() <= 4) {
            // A field without a type or a value ends in tabs, which lines() trims.
            parts.resize(4);
            check.fields[fromHex(parts[1])] = {fromHex(parts[2]), fromHex(parts[3])};
        }
        else if (parts[0] == "finding" && parts.size() == 2)
            check.findings.push_back({"pypdf", fromHex(parts[1])});
        else
            check.findings.push_back({"pypdf", "unexpected output: " + line});
    }
}

} // namespace pdf_check_detail

inline PdfCheck checkPdf(const std::string& path)
{
    using namespace pdf_check_detail;
    PdfCheck check;
    // qpdf: 2 for errors, 3 for warnings alone. It names the file it checks
    // and pdffonts heads its table, whatever the file; mutool and gs are
    // quiet where they take it, pdftotext where it finds no page.
    runChecked(check, "qpdf --check", {"qpdf", "--check", path}, {0, 2, 3}, Prints::Always,
               Stdout::ComplaintsOnFailure);
    runChecked(check, "mutool draw", {"mutool", "draw", "-q", "-F", "pam", "-o", "/dev/null", path}, {0, 1},
               Prints::MaybeNothing);
    runChecked(check, "gs", {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", path}, {0, 1},
               Prints::MaybeNothing, Stdout::Complaints);
    // poppler: 1 for a file it cannot open, 3 for one it may not read, 99 for
    // any other fault; 2, its output unwritable, would be ours.
    check.fonts = runChecked(check, "pdffonts", {"pdffonts", path}, {0, 1, 3, 99}, Prints::Always);
    check.text =
        runChecked(check, "pdftotext", {"pdftotext", "-enc", "UTF-8", path, "-"}, {0, 1, 3, 99}, Prints::MaybeNothing);
    // The dump prints the page count, or what stopped the read.
    readPypdfDump(check, runChecked(check, "pypdf", pythonCommand({"-c", kPypdfDump, path}, pythonWith("pypdf")), {0},
                                    Prints::Always));
    return check;
}

} // namespace engine_testing
