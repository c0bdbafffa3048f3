/*
 * Guesses the code page of a text by counting the bytes that would be Cyrillic letters in either
 * one, and recodes it when the DOS count wins.
 */
#include "text/code_page.h"

#include <algorithm>

#include <baslo/baslo.h>

#include "text/char_class.h"

namespace mirsol {

int CountCyrillicInCodePage(std::string_view text, int type)
{
    if (type == 1)
        return static_cast<int>(std::count_if(text.begin(), text.end(), IsCyrillic));
    if (type != 2)
        return 0;
    // The code page 866 places of А, Я, а and я, from their Windows places.
    const unsigned char capitalA = basloAnsiToAscii(0xC0), capitalYa = basloAnsiToAscii(0xDF);
    const unsigned char smallA = basloAnsiToAscii(0xE0), smallYa = basloAnsiToAscii(0xFF);
    // Code page 866 has box-drawing characters between п and р, so the small range counts these as
    // well.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [=](char ch) {
        const unsigned char c = Byte(ch);
        return (c >= capitalA && c <= capitalYa) || (c >= smallA && c <= smallYa);
    }));
}

void FixOemText(std::string& text)
{
    if (CountCyrillicInCodePage(text, 2) > CountCyrillicInCodePage(text, 1))
        basloStrAsciiToAnsi(text.data());
}

} // namespace mirsol
