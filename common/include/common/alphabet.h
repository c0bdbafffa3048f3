#pragma once
// The engine's alphabets: Latin and Russian letters in capitals, small
// letters and both, digits, consonants, and the two keyboard maps between the
// US and the Russian (ЙЦУКЕН) layouts. Narrow ones are Windows-1251 bytes,
// the W ones UTF-16. Each keyboard map pairs with its alphabet position by
// position: KbdLatForCyr[i] is the key of AlphaCyrBoth[i], KbdCyrForLat[i]
// the letter on the key AlphaLatBoth[i].
//
// UpperCaseLetters folds only the Russian alphabet and the Latin one, as field
// IDs are written. The general fold of every Windows-1251 letter (Ukrainian
// and Serbian ones too) is cp1251ToUpper in common/cp1251_case.h; the two
// differ on purpose and must not be swapped.

#include "common/cp1251_literal.h"
#include "common_export.h"

#include <string>
#include <string_view>

namespace common {

namespace detail {
using namespace common::literals;
inline constexpr auto kAlphaCyrUpper = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_cp1251;
inline constexpr auto kAlphaCyrLower = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp1251;
inline constexpr auto kAlphaCyrBoth =
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp1251;
inline constexpr auto kKbdCyrForLat = "ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯфисвуапршолдьтщзйкыегмцчня"_cp1251;
inline constexpr auto kAlphaCyrConsonants = "бвгджзклмнпрстфхцчшщБВГДЖЗКЛМНПРСТФХЦЧШЩ"_cp1251;
} // namespace detail

inline constexpr std::string_view AlphaLatUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view AlphaLatLower = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view AlphaCyrUpper = detail::kAlphaCyrUpper;
inline constexpr std::string_view AlphaCyrLower = detail::kAlphaCyrLower;
inline constexpr std::string_view AlphaCyrBoth = detail::kAlphaCyrBoth;
inline constexpr std::string_view KbdLatForCyr = "F,DULT`;PBQRKVYJGHCNEA[WXIO]SM'.Zf,dult`;pbqrkvyjghcnea[wxio]sm'.z";
inline constexpr std::string_view AlphaLatBoth = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view KbdCyrForLat = detail::kKbdCyrForLat;
inline constexpr std::string_view AlphaDigits = "0123456789";
inline constexpr std::string_view AlphaCyrConsonants = detail::kAlphaCyrConsonants;
inline constexpr std::string_view AlphaLatConsonants = "bcdfghjklmnpqrstvwxzBCDFGHJKLMNPQRSTVWXZ";

inline constexpr std::u16string_view AlphaLatUpperW = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::u16string_view AlphaLatLowerW = u"abcdefghijklmnopqrstuvwxyz";
inline constexpr std::u16string_view AlphaCyrUpperW = u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
inline constexpr std::u16string_view AlphaCyrLowerW = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
inline constexpr std::u16string_view AlphaCyrBothW =
    u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
inline constexpr std::u16string_view KbdLatForCyrW =
    u"F,DULT`;PBQRKVYJGHCNEA[WXIO]SM'.Zf,dult`;pbqrkvyjghcnea[wxio]sm'.z";
inline constexpr std::u16string_view AlphaLatBothW = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::u16string_view KbdCyrForLatW = u"ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯфисвуапршолдьтщзйкыегмцчня";
inline constexpr std::u16string_view AlphaDigitsW = u"0123456789";

// Replaces, in place, every character of `text` found in `source` by the
// character at the same position of `target` (the first occurrence in
// `source` counts); other characters stay. Positions of `source` beyond the
// end of a shorter `target` are left alone rather than read past its end.
COMMON_EXPORT void TranslateChars(std::string& text, std::string_view source, std::string_view target);

// Latin and Russian small letters to capitals, ё to Ё; everything else stays.
COMMON_EXPORT void UpperCaseLetters(std::string& text);

} // namespace common
