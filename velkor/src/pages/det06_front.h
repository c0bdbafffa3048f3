#pragma once
// The front page of forms ZP_DET_06 and ZP_DET_24 (dialog 133): items 1 to
// 11 on the person the passport is for, and item 12 on a foreign passport
// already held. Both forms use this page; only the page name, and so the
// data file's element, tells them apart.

#include "pages/table_page.h"

namespace velkor {

class CPrnViewDET06 : public TablePage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 133;
    CPrnViewDET06();
};

} // namespace velkor
