#include "form_page_table.h"

#include "pages/det06_front.h"
#include "pages/det06_reverse.h"
#include "pages/zp12_form1.h"
#include "pages/zp12_form2.h"
#include "pages/zp21_front.h"
#include "pages/zp21_reverse.h"
#include "prn_form_def.h"

#include <common/ascii.h>

#include <algorithm>

namespace velkor {

FormPageTable DefaultFormPageTable()
{
    // The page classes join their rows as they are written: ZP12 with
    // CPrnForm1 and CPrnForm2, ZP21 and ZP23 with CPrnViewZP12 and
    // CPrnViewZP12ob, ZP_DET_06 and ZP_DET_24 with CPrnViewDET06 and
    // CPrnViewDET06ob. A row without a factory loads nothing, like an
    // unknown form code.
    return {
        {"ZP12", [] { return std::make_unique<CPrnForm1>(); }, [] { return std::make_unique<CPrnForm2>(); }},
        {"ZP21", [] { return std::make_unique<CPrnViewZP12>(); }, [] { return std::make_unique<CPrnViewZP12ob>(); }},
        {"ZP23", [] { return std::make_unique<CPrnViewZP12>(); }, [] { return std::make_unique<CPrnViewZP12ob>(); }},
        {"ZP_DET_06", [] { return std::make_unique<CPrnViewDET06>(); },
         [] { return std::make_unique<CPrnViewDET06ob>(); }},
        {"ZP_DET_24", [] { return std::make_unique<CPrnViewDET06>(); },
         [] { return std::make_unique<CPrnViewDET06ob>(); }},
    };
}

const PageFactory* FindPageFactory(const FormPageTable& table, std::string_view formCode, int page)
{
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const FormPageRow& r) { return common::asciiEqualNoCase(r.formCode, formCode); });
    if (row == table.end())
        return nullptr;
    const PageFactory& factory = page == 1 ? row->page1 : row->page2;
    return (page == 1 || page == 2) && factory ? &factory : nullptr;
}

} // namespace velkor
