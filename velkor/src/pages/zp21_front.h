#pragma once
// The front page of forms ZP21 and ZP23 (dialog 131): items 1 to 13 of the
// application and the first two rows of table 14а. Both forms use this page;
// only the page name, and so the data file's element, tells them apart.

#include "pages/table_page.h"

namespace velkor {

class CPrnViewZP12 : public TablePage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 131;
    CPrnViewZP12();
};

} // namespace velkor
