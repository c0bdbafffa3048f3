#include "commands.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace velkor {

namespace {

// The prompt and the tip travel together as "prompt\ntip", as the string
// table keeps them.
Command command(CommandId id, const char* menuText, QKeySequence key, const char* promptAndTip)
{
    const QStringList parts = QString::fromUtf8(promptAndTip).split(u'\n');
    return {id, QString::fromUtf8(menuText), key, parts.value(0), parts.value(1)};
}

} // namespace

const std::vector<Command>& Commands()
{
    static const std::vector<Command> table = {
        command(ID_RESTORE_FROM_FILE, "Восстановить из файла", QKeySequence(Qt::CTRL | Qt::Key_O),
                "Восстановление данных бланка из файла\nВосстановить из файла"),
        command(ID_SAVE_TO_FILE, "Сохранить в файл", QKeySequence(Qt::CTRL | Qt::Key_S),
                "Сохранение данных бланка в файл\nСохранить в файл"),
        command(ID_PREV_PAGE, "Предыдущая страница", QKeySequence(Qt::CTRL | Qt::Key_Left),
                "Переход на первую страницу документа\nПерейти на первую страницу"),
        command(ID_NEXT_PAGE, "Следующая страница", QKeySequence(Qt::CTRL | Qt::Key_Right),
                "Переход на вторую страницу документа\nПерейти на вторую страницу"),
        command(ID_CLEAR_FIELDS, "Очистить поля форм", QKeySequence(),
                "Очистить поля ввода форм документа\nОчистить поля форм"),
        command(ID_PRINT_APPLICATION, "Печать заявления", QKeySequence(Qt::CTRL | Qt::Key_P),
                "Напечатать текущую форму\nПечать текущей формы"),
        command(ID_PRINT_SIGNATURE, "Печать бланка подписи", QKeySequence(),
                "Печать бланка подписи\nНапечатать бланк подписи"),
        command(ID_APP_EXIT, "&Выход", QKeySequence(), "Выход из программы\nВыход"),
        command(ID_VIEW_TOOLBAR, "Панель &инструментов", QKeySequence(),
                "Показать или скрыть панель инструментов\nПанель инструментов"),
        command(ID_VIEW_STATUS_BAR, "&Строка состояния", QKeySequence(),
                "Показать или скрыть строку состояния\nСтрока состояния"),
        command(ID_APP_ABOUT, "&О программе...", QKeySequence(), "Вывести информацию о программе\nО программе..."),
    };
    return table;
}

const Command& CommandFor(CommandId id)
{
    const auto& table = Commands();
    const auto found = std::find_if(table.begin(), table.end(), [id](const Command& c) { return c.id == id; });
    if (found == table.end())
        throw std::logic_error("command without a table row");
    return *found;
}

QString IdlePrompt()
{
    return QStringLiteral("Готово");
}

} // namespace velkor
