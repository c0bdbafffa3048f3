// The rules compiler's message library: the default messages of the field
// rules, in Russian, as Windows-1251 texts numbered 1 to 9. The rules
// compiler opens it by name; it has one entry point.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include <common/cp1251_literal.h>

using namespace common::literals;

namespace {

constexpr auto kRange = "Значение вне допустимого диапазона"_cp1251;
constexpr auto kCharacters = "Недопустимый символ"_cp1251;
constexpr auto kNotEmpty = "Поле должно быть заполнено"_cp1251;
constexpr auto kFormat = "Неверная дата или формат значения"_cp1251;
constexpr auto kTooShort = "Слишком короткое значение"_cp1251;
constexpr auto kTooLong = "Слишком длинное значение"_cp1251;
constexpr auto kTooManyLines = "Слишком много строк"_cp1251;
constexpr auto kTooFewLines = "Слишком мало строк"_cp1251;
constexpr auto kDataLength = "Неверная длина данных"_cp1251;

// Text n at index n; index 0 is no text.
constexpr std::string_view kTexts[] = {
    {}, kRange, kCharacters, kNotEmpty, kFormat, kTooShort, kTooLong, kTooManyLines, kTooFewLines, kDataLength,
};

} // namespace

// Copies text `id` into `buffer` (`size` bytes), cut to size - 1 characters,
// and returns the number of characters copied. An id with no text gives 0
// and an empty buffer; no buffer or no room gives 0.
extern "C" __attribute__((visibility("default"))) int MirsolRsLoadString(unsigned id, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    const std::string_view text = id < std::size(kTexts) ? kTexts[id] : std::string_view();
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    if (n > 0)
        std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
