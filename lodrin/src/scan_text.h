#pragma once
// Small scanners over a NUL-terminated text and a byte position in it, which
// each moves past what it read. All give 1 unless said otherwise.

#include <cstdint>
#include <string>

// Up to the next CR LF or LF, past which the position moves.
int32_t ScanLinePart(std::string& out, const char* text, int32_t& position);
// Skips separators, then takes the run of other characters up to the next
// separator (which stays unread).
int32_t ScanToken(std::string& out, const char* text, const char* separators, int32_t& position);
// ScanToken with "|", LF and CR.
int32_t ScanPipeToken(std::string& out, const char* text, int32_t& position);
// ScanToken with " .,|", LF and CR.
int32_t ScanWordToken(std::string& out, const char* text, int32_t& position);
// Skips what is not a digit, then reads the digits that follow as a
// decimal number (0 when there are none).
int32_t ScanNumber(int32_t& out, const char* text, int32_t& position);
// Every character of the text taken as a decimal digit (its code less the
// code of "0"), unchecked; stored and returned. The arithmetic wraps.
int32_t ScanDecimal(int32_t& out, const char* text);
// The same over the characters first to last (counted from 0, both taken).
int32_t ScanDecimalRange(int32_t& out, const char* text, int32_t first, int32_t last);
// 1 for "|", CR or LF.
int32_t IsFieldEnd(char c);
// 1 for "0" to "9".
int32_t IsDigitChar(char c);
// In place: Windows-1251 small letters 0xE0-0xFF and a-z become capitals;
// every other byte (0xB8 included) stays.
char* UpperCaseText(char* text);
