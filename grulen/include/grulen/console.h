#pragma once
// The base library's diagnostic console. A text goes to the handler the host
// installed or, without one, to standard error and, once SetConsoleFile has
// named a file, is appended to that file. No file is written until then.
// The handler and the file get the engine's Windows-1251 bytes; standard
// error gets the text in the user's character set (common/console_text.h).

#include "grulen_export.h"

// Receives each text with one newline in front; its result is CONSOLE's.
typedef int (*GrulenConsoleHandler)(const char* text);

// printf-style; returns the handler's result, or the number of characters
// formatted (a text is cut at 4094 characters). A NULL format gives 0.
GRULEN_EXPORT int CONSOLE(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs the handler (NULL removes it) and returns the handler given.
GRULEN_EXPORT GrulenConsoleHandler grulenSetConsoleHandler(GrulenConsoleHandler handler);

// Names the file that console texts are appended to: NULL names
// "BlackBox.txt" in the "tmp/" folder of the engine's home, an empty name
// switches the file off. A name of more than 255 characters is refused and
// the stored name kept. Returns the stored name.
GRULEN_EXPORT const char* SetConsoleFile(const char* name);

// The stored name; empty while no file is named.
GRULEN_EXPORT const char* GetConsoleFile();
