#pragma once
// The about box: the program title, its version, the maker and the profile key.

class QWidget;

namespace velkor {

// Modal; returns when the operator closes it.
void ShowAboutDlg(QWidget* parent, const char* registryKey, const char* title, const char* version,
                  const char* company);

} // namespace velkor
