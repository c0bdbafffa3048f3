#pragma once
// The program's commands: ids, menu texts, keys and status-bar prompts, in
// one table that the menus, the toolbar and the status bar are built from.

#include <QKeySequence>
#include <QString>

#include <vector>

namespace velkor {

enum CommandId : int {
    ID_NEXT_PAGE = 32776,
    ID_PREV_PAGE = 32777,
    ID_CLEAR_FIELDS = 32778,
    ID_PRINT_APPLICATION = 32779,
    ID_PRINT_SIGNATURE = 32780,
    ID_RESTORE_FROM_FILE = 32784,
    ID_SAVE_TO_FILE = 32785,
    ID_FIRST_FORM = 42776, // form i of the forms menu is ID_FIRST_FORM + i
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

struct Command {
    CommandId id;
    QString menuText;
    QKeySequence key;
    QString prompt;  // the status-bar text while the item or button is pointed at
    QString tooltip; // the toolbar button's tip
};

const std::vector<Command>& Commands();
const Command& CommandFor(CommandId id);

// The idle text of the status bar.
QString IdlePrompt();

} // namespace velkor
