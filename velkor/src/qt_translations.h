#pragma once
// Qt's own texts in Russian: the buttons, labels and questions of the
// standard dialogs (files, printing, messages) from the translations the
// system installs beside Qt, and the few texts of those dialogs that the
// translations lack.

namespace velkor {

// Once per application. Without Qt's translations installed the standard
// dialogs speak English, and a line on the console says so.
void InstallQtTranslations();

} // namespace velkor
