#include "page_files.h"

#include "earlier_pages.h"
#include "field_lookup.h"
#include "folder_join.h"
#include "form_values.h"
#include "page_names.h"
#include "print_state.h"
#include "registry.h"

#include <baslo/baslo.h>
#include <hessar/hessar.h>
#include <pelkan/pelkan.h>

#include <string>
#include <string_view>
#include <utility>

namespace sevrin {

namespace {

// "<base>\<sub>\", both folders made when missing.
std::string MakeOutputFolder(const PrintExParams& params)
{
    const std::string_view givenBase = FixedText(params.baseFolder, sizeof params.baseFolder);
    const std::string base(TrimSeparators(givenBase));
    if (!base.empty())
        basloCheckDirectory(base.c_str(), 1);
    const std::string joined = JoinFolder(givenBase, FixedText(params.subFolder, sizeof params.subFolder));
    const std::string folder(TrimSeparators(joined));
    if (!folder.empty())
        basloCheckDirectory(folder.c_str(), 1);
    return WithSeparator(folder);
}

// The converters take host paths; ours are Windows-style texts.
std::string HostPath(const std::string& path)
{
    char host[4096];
    return basloNormalizePath(path.c_str(), host, sizeof host) < 0 ? path : std::string(host);
}

// Writes the page file `path` with `convert`, which takes the host path
// and says whether it wrote the file there; whether it did.
template <typename Convert>
bool WritePageFile(const std::string& path, Convert convert)
{
    const std::string host = HostPath(path);
    TakeAwayLinkAt(host);
    const bool written = convert(host.c_str());
    if (!written) {
        basloConsole("extended print: page file %s not written", path.c_str());
        TakeAwayEarlierPage(path, host);
    }
    return written;
}

// 1 when the HTML page was asked for and written, else 0.
int WritePage(FormHandle form, int type, int mode)
{
    PrintState& pages = State();
    const auto named = [&pages](std::string_view extension) {
        return pages.outputFolder + PageFileName(pages.pageCounter, extension);
    };
    CopyValuesIntoForm(CurrentFormModel(), form, *SlotValues(type));
    if (mode & PRNEX_PDF)
        WritePageFile(named(kPdfPage), [form](const char* host) { return PELKAN_ConvertKorvatH2Pdf(form, host) != 0; });
    int result = 0;
    if (mode & PRNEX_HTML)
        result = WritePageFile(named(kHtmlPage), [form](const char* host) { return HESSAR_SaveAsHTML(form, host); });
    ++pages.pageCounter;
    return result;
}

// An earlier document's pages beyond this one's last would pass for more
// of its pages. Only a document the page step started ends here, so an end
// without a start never sweeps the working folder.
void EndDocument()
{
    PrintState& pages = State();
    if (std::exchange(pages.pageDocumentOpen, false))
        TakeAwayPagesFrom(pages.outputFolder, HostPath(pages.outputFolder), pages.pageCounter);
}

} // namespace

int WritePageFiles(int type, const PrintExParams& params)
{
    const FormHandle form = SlotForm(type);
    if (form == 0)
        return -1;
    int result = -1;
    const unsigned flags = params.flags;
    if (flags & PRN_START_DOC) {
        ++State().documentCounter;
        State().pageCounter = 0;
        State().outputFolder = MakeOutputFolder(params);
        State().pageDocumentOpen = true;
        result = 1;
    }
    if ((flags & PRN_START_PAGE) && (flags & PRN_END_PAGE))
        result = WritePage(form, type, params.mode);
    if (flags & PRN_END_DOC) {
        EndDocument();
        result = 1;
    }
    return result;
}

} // namespace sevrin
