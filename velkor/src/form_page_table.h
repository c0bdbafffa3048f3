#pragma once
// Which page classes make up each form: one row per form code, searched in
// order, with a factory for the front page and one for the reverse page.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

class CPrnFormDef;

using PageFactory = std::function<std::unique_ptr<CPrnFormDef>()>;

struct FormPageRow {
    std::string formCode;
    PageFactory page1;
    PageFactory page2;
};

using FormPageTable = std::vector<FormPageRow>;

// The five forms of the program: "ZP12", "ZP21", "ZP23", "ZP_DET_06",
// "ZP_DET_24".
FormPageTable DefaultFormPageTable();

// The factory of `page` (1 or 2) of the first row whose code equals
// `formCode` (letter case aside); nullptr when no row has it or the row has
// no class for that page.
const PageFactory* FindPageFactory(const FormPageTable& table, std::string_view formCode, int page);

} // namespace velkor
