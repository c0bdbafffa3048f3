// The texts are handed out in code page 866, the code page they have always
// been kept in; they are recoded from the UTF-8 below when the library is
// built, so no run-time conversion or locale is involved.

#include "error_texts.h"

#include "cp866.h"
#include "grulen/error_codes.h"

namespace grulen::detail {
namespace {

struct ErrorText {
    short code;
    cp866::Text<48> text;
};

constexpr ErrorText kErrorTexts[] = {
    {ER_NONE, cp866::encode<48>(u8"Все в порядке")},
    {ER_INTERNAL, cp866::encode<48>(u8"Внутренняя ошибка")},
    {ER_UNDOCUMENTED, cp866::encode<48>(u8"Недокументированная ошибка")},
    {ER_NOMEMORY, cp866::encode<48>(u8"Недостаточно памяти")},
    {ER_LIBLOAD, cp866::encode<48>(u8"Ошибка при загрузке динамической библиотеки")},
    {ER_OPEN, cp866::encode<48>(u8"Ошибка при открытии файла")},
    {ER_READ, cp866::encode<48>(u8"Ошибка при чтении файла")},
    {ER_WRITE, cp866::encode<48>(u8"Ошибка при записи в файл")},
    {ER_DISKFULL, cp866::encode<48>(u8"Нет свободного пространства на диске")},
    {ER_FORMAT, cp866::encode<48>(u8"Данный формат не поддерживается")},
    {ER_TIFF, cp866::encode<48>(u8"Ошибка при разборе .Tif файла")},
    {ER_STRUCTURE, cp866::encode<48>(u8"Нарушение в структуре файла")},
    {ER_FEEDER, cp866::encode<48>(u8"Автоподатчик пуст или не подключен")},
    {ER_WRONGCALL, cp866::encode<48>(u8"Неправильный вызов")},
    {ER_SKEW, cp866::encode<48>(u8"Страница чересчур перекошена")},
    {ER_CREATE, cp866::encode<48>(u8"Ошибка при создании файла")},
    {ER_DELETE, cp866::encode<48>(u8"Ошибка при удалении файла")},
    {ER_VALUE, cp866::encode<48>(u8"Неверное значение")},
    {ER_MISMATCH, cp866::encode<48>(u8"Структура не соответствует требуемой")},
    {ER_DIRTY, cp866::encode<48>(u8"Очень грязная страница")},
    {ER_NOTREADY, cp866::encode<48>(u8"Объект не готов к работе")},
    {ER_ACCESS, cp866::encode<48>(u8"Отказано в доступе")},
    {ER_STRANGEIMAGE, cp866::encode<48>(u8"Странное изображение")},
    {ER_GEOMETRY, cp866::encode<48>(u8"Критическое отклонение в геометрии образа")},
    {ER_WIDTH, cp866::encode<48>(u8"Критическое отклонение в ширине изображения")},
    {ER_HEIGHT, cp866::encode<48>(u8"Критическое отклонение в высоте изображения")},
    {ER_INTENSITY, cp866::encode<48>(u8"Плохая интенсивность изображения")},
};

} // namespace

const char* errorText(short code)
{
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return entry.text.c_str();
    return nullptr;
}

} // namespace grulen::detail
