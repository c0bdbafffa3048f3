#pragma once
// The reverse page of forms ZP_DET_06 and ZP_DET_24 (dialog 134): items 13
// to 18 on the legal representative, and the date.

#include "pages/table_page.h"

namespace velkor {

class CPrnViewDET06ob : public TablePage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 134;
    CPrnViewDET06ob();
};

} // namespace velkor
