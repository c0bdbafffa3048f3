#pragma once
// The about box: the program title, its version, the maker and the file the
// program keeps its settings in.

class QString;
class QWidget;

namespace velkor {

// Modal; returns when the operator closes it.
void ShowAboutDlg(QWidget* parent, const QString& settingsFile, const char* title, const char* version,
                  const char* company);

} // namespace velkor
