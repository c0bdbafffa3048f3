#pragma once
// What the pack storage says about a refused file or pack, in the engine's
// Windows-1251 text.

#include <common/cp1251_literal.h>

namespace zandor::messages {

using namespace common::literals;

inline constexpr auto kCannotOpen = "файл не открывается"_cp1251;
inline constexpr auto kMissing = "нет файла"_cp1251;
inline constexpr auto kNoAccess = "нет доступа на чтение и запись"_cp1251;
inline constexpr auto kShort = "файл короче заголовка"_cp1251;
inline constexpr auto kBadHeader = "неверный заголовок"_cp1251;
inline constexpr auto kRecordSize = "в заголовке другой размер записи"_cp1251;
inline constexpr auto kPartialRecord = "неполная последняя запись"_cp1251;
inline constexpr auto kEmptyInUsedPack = "файл пуст, а в пакете есть записи"_cp1251;
// Format: the data file, the text's handle.
inline constexpr auto kTextPastData = "%s: текст %d лежит за концом файла данных"_cp1251;
// Format: the file, a record number, the file that names the record.
inline constexpr auto kRecordMissing = "%s: нет записи %u, на которую ссылается %s"_cp1251;
// Format: the file, a record number, the file it disagrees with.
inline constexpr auto kRecordDisagrees = "%s: запись %u не согласуется с %s"_cp1251;
inline constexpr auto kCounterDisagrees = "%s: счётчик записи %u не совпадает с %s"_cp1251;
// Format: the main file, the file it disagrees with.
inline constexpr auto kHeaderDisagrees = "%s: заголовок не согласуется с %s"_cp1251;
inline constexpr auto kHeaderCounterDisagrees = "%s: счётчик заголовка не совпадает с %s"_cp1251;
// Format: the file, a record number.
inline constexpr auto kNoWriteMakes = "%s: запись %u не могла быть записана пакетом"_cp1251;
// Format: the file, a record number, the file that names the record.
inline constexpr auto kMarkedFree = "%s: запись %u помечена как свободная, хотя на неё ссылается %s"_cp1251;
// Format: the value file, a record number, its field number, the field file,
// its page, the page file.
inline constexpr auto kFieldNotOfPageType =
    "%s: в записи %u значение поля %d из %s, которого нет в типе страницы %u из %s"_cp1251;
// Format: the value file, a page, the page file, a field number.
inline constexpr auto kFieldValuedTwice = "%s: у страницы %u из %s два значения поля %d"_cp1251;
// Format: the file, a record number, a text handle, the text index file.
inline constexpr auto kTextNamedTwice =
    "%s: запись %u ссылается на текст %u из %s, на который ссылается и другая запись"_cp1251;
// Format: the file, a record number, the two files of the records it joins.
inline constexpr auto kEndsNotLive = "%s: запись %u указывает не на действующие записи %s и %s"_cp1251;
// Format: the link file, a page, its image, the page file.
inline constexpr auto kPageLinkMissing = "%s: нет связи страницы %u с её изображением %u из %s"_cp1251;
inline constexpr auto kVersion = "ZandorPackOpen(): Несовместимая версия формата"_cp1251;
// Format: the main file.
inline constexpr auto kInUse = "Пакет %s уже открыт"_cp1251;
inline constexpr auto kExists = "пакет уже есть"_cp1251;
// Format: the pack's main file, another pack's main file.
inline constexpr auto kFilesOfAnotherPack = "%s: под именами файлов пакета стоят файлы пакета %s"_cp1251;
// Format: the file, what stands under its name (one of the four below).
inline constexpr auto kNotAFile = "%s: под этим именем стоит не файл пакета, а %s"_cp1251;
inline constexpr auto kSymbolicLink = "символическая ссылка"_cp1251;
inline constexpr auto kFolder = "папка"_cp1251;
inline constexpr auto kFifo = "канал FIFO"_cp1251;
inline constexpr auto kSpecialFile = "особый файл"_cp1251;
inline constexpr auto kNotDeleted = "файл не удалось удалить"_cp1251;
inline constexpr auto kCreateNotLocked = "файл блокировки создания пакета не удалось открыть и занять"_cp1251;
inline constexpr auto kNotPutInPlace = "новый главный файл не удалось поставить на место"_cp1251;
inline constexpr auto kPathTooLong = "путь пакета длиннее 255 символов"_cp1251;
inline constexpr auto kPackFileName = "расширение главного файла совпадает с расширением файла пакета"_cp1251;
inline constexpr auto kJournalDamaged = "журнал повреждён"_cp1251;
inline constexpr auto kJournalNotOfThisState = "журнал не от нынешнего состояния пакета, он оставлен"_cp1251;
inline constexpr auto kJournalOfAnother =
    "файл другого пользователя в общей папке (с битом sticky) не принят за журнал пакета и оставлен"_cp1251;
inline constexpr auto kFileOfAnother =
    "файл другого пользователя в общей папке (с битом sticky) не принят за файл пакета и оставлен"_cp1251;
inline constexpr auto kCannotRebuild = "файл не удалось восстановить"_cp1251;
// Format: the source pack's main file, a text handle, its page type.
inline constexpr auto kTypeTextLost = "%s: текст %u типа страницы %u не читается; пакеты не слиты"_cp1251;
// Format: the image file, why: kMissing, kCannotOpen or one of those below.
inline constexpr auto kImageNotCopied = "%s: файл изображения не скопирован: %s"_cp1251;
inline constexpr auto kLinkToNothing = "символическая ссылка никуда не ведёт"_cp1251;
inline constexpr auto kLinkLoop = "символические ссылки замкнуты в круг или вложены слишком глубоко"_cp1251;
// Format: what stands there (kFolder, kFifo or kSpecialFile).
inline constexpr auto kNotAPlainFile = "там %s, а не обычный файл"_cp1251;
inline constexpr auto kNoReadAccess = "нет доступа на чтение"_cp1251;
inline constexpr auto kCopyNotWritten = "копию не удалось записать в папку изображений пакета"_cp1251;
inline constexpr auto kNoFreeName = "в папке изображений пакета нет свободного имени для копии"_cp1251;
inline constexpr auto kRollbackFailed = "откат не удался, пакет откатится при следующем открытии"_cp1251;

} // namespace zandor::messages
