#pragma once
// Private-profile (INI) files with the behaviour callers of the Windows calls
// rely on. Files, names and values are Windows-1251 bytes; section and key
// names match without regard to letter case (ASCII and Cyrillic). A path may
// use '\' as its separator; a relative path is taken from the current folder.
//
// The file is read afresh by every call and replaced through a temporary file
// in the same folder and a rename; a write changes only the line it must.
// A file above 16 MiB is not taken for a profile: reads give the default and
// writes fail, leaving it untouched.

#include "win/types.h"
#include "win_export.h"

// Copies the value of key in section into buffer (size bytes, always
// NUL-terminated) and returns the characters copied, without the NUL.
// - Missing key, section or file: the default (NULL: empty), less its
//   trailing blanks.
// - Value too long: cut to size - 1 characters; returns size - 1.
// - One pair of enclosing quotes ("..." or '...') around a value is removed;
//   blanks around names and values are not part of them.
// - key NULL: the section's key names, section NULL: all section names,
//   each NUL-terminated, the list closed by one more NUL; the result does
//   not count that last NUL. A list that does not fit is cut and closed by
//   two NULs; the result is then size - 2.
// - buffer NULL or size 0: nothing is written, 0.
WIN_EXPORT DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                          LPSTR buffer, DWORD size, LPCSTR fileName);

// The value as a decimal integer: optional sign, then digits up to the first
// other character ("12px" is 12, "abc" is 0; beyond 32 bits it saturates).
// The default when the key is missing or its value empty.
WIN_EXPORT UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Sets key=value in section, adding the key after the section's last key and
// the section at the end of the file when missing; a missing file is created.
// value NULL deletes the key, key NULL deletes the whole section (header to
// the next header). FALSE when the file cannot be written, when section or
// fileName is NULL, or when a name or value would break the file's lines (a
// line break anywhere, an empty key, '=' in a key or a key starting with '['
// or ';', ']' in a section name). Deleting from a missing file succeeds and
// creates nothing; a write that changes nothing leaves the file as it is.
WIN_EXPORT BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

inline DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                     DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
}

inline UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}

inline BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    return WritePrivateProfileStringA(section, key, value, fileName);
}
