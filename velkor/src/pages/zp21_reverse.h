#pragma once
// The reverse page of forms ZP21 and ZP23 (dialog 132): the eight rows of
// table 14б, the verification entry, item 15 on a foreign passport already
// held, and the date of the application.

#include "pages/table_page.h"

namespace velkor {

class CPrnViewZP12ob : public TablePage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 132;
    CPrnViewZP12ob();
};

} // namespace velkor
