#pragma once
/*
 * Standard services of the engine: memory, file handles, file and folder
 * tests, the engine's home folder, the console, assertion reports and
 * message boxes.
 *
 * Every path argument is a Windows-1251 byte string and may be written the
 * Windows way: it goes through basloNormalizePath first (see there).
 * No function throws; failures come back as the results below say.
 * The engine runs on one thread; nothing here locks.
 */

#include <stddef.h>
#include <stdint.h>

#include <baslo_export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Memory ------------------------------------------------------------ */

/* A block writable for `size` bytes (at least one byte is reserved, so NULL
 * always means failure). Blocks are limited to INT32_MAX bytes, as the
 * callers count them. */
BASLO_EXPORT void* basloMalloc(size_t size);

/* Resizes `block` to `newSize` (note the order: new size, then old size),
 * keeping the leading bytes that both sizes hold. NULL on failure, and the
 * old block then stays valid and unchanged. A NULL block allocates afresh. */
BASLO_EXPORT void* basloRealloc(void* block, size_t newSize, size_t oldSize);

/* Lowers the largest block the two calls above hand out (a test uses it to
 * make an allocation fail; SIZE_MAX restores the INT32_MAX bound).
 * Returns the previous limit. */
BASLO_EXPORT size_t basloSetBlockLimit(size_t limit);

/* Frees a block of basloMalloc or basloRealloc; NULL is accepted. */
BASLO_EXPORT void basloFree(void* block);

/* Copies `size` bytes; the areas may overlap. Returns `dest`. */
BASLO_EXPORT void* basloMemcpy(void* dest, const void* src, size_t size);

/* ---- File handles ------------------------------------------------------ */

/* Open flags as the Windows run time numbers them. The text and binary bits
 * make no difference here: bytes are never translated. */
#define BASLO_O_RDONLY 0x0000
#define BASLO_O_WRONLY 0x0001
#define BASLO_O_RDWR 0x0002
#define BASLO_O_APPEND 0x0008
#define BASLO_O_CREAT 0x0100
#define BASLO_O_TRUNC 0x0200
#define BASLO_O_EXCL 0x0400
#define BASLO_O_TEXT 0x4000
#define BASLO_O_BINARY 0x8000

/* Opens a file: a handle, or -1. `pmode` is accepted for the callers' sake
 * and ignored: a created file always gets mode 0666 less the umask, so no
 * caller can make a file nobody may open. The run time's caching and
 * inheritance hints (0x10, 0x20, 0x80) are accepted and ignored; any other
 * bit not named above fails the open. Only a regular file is opened, and
 * the open never waits: a name that stands for a FIFO, a device, a socket
 * or a folder gives -1 at once (errno EINVAL, EISDIR for a folder); all
 * but a folder get a console line that says what stands there. */
BASLO_EXPORT int basloOpen(const char* path, int flags, int pmode);

/* 0 on success, -1 otherwise. */
BASLO_EXPORT int basloClose(int handle);

/* Bytes moved (fewer only at the end of the file or on an error), -1 on an
 * error before any byte moved. */
BASLO_EXPORT int basloRead(int handle, void* buffer, unsigned int count);
BASLO_EXPORT int basloWrite(int handle, const void* buffer, unsigned int count);

/* Seek origins, as the run time numbers them. */
#define BASLO_SEEK_SET 0
#define BASLO_SEEK_CUR 1
#define BASLO_SEEK_END 2

/* Positions and lengths are 32-bit as the callers keep them; -1 on failure,
 * including a position that 32 bits cannot hold. */
BASLO_EXPORT int32_t basloTell(int handle);
BASLO_EXPORT int32_t basloSeek(int handle, int32_t offset, int origin);
BASLO_EXPORT int32_t basloFileLength(int handle);

/* ---- File and folder tests -------------------------------------------- */

/* 0 when the test holds, -1 otherwise. Modes: 0 exists, 2 writable,
 * 4 readable, 6 readable and writable; any other mode fails. */
BASLO_EXPORT int basloAccess(const char* path, int mode);

/* Non-zero when `path` names an existing file that is not a folder. */
BASLO_EXPORT int basloCheckFile(const char* path);

/* Compares the last-write times of two files: -1 when the first is older,
 * 1 when it is newer, 0 when they are equal within `toleranceSeconds`
 * (callers pass 0: exact), -2 when either file cannot be examined. */
BASLO_EXPORT int basloCmpFileTime(const char* first, const char* second, int toleranceSeconds);

/* Non-zero when the folder exists. With `create` non-zero a missing folder
 * is made first, with every missing parent. */
BASLO_EXPORT int basloCheckDirectory(const char* path, int create);

/* Size of the result buffer of basloFindFile. */
#define BASLO_FIND_BUFFER 1024

/* Looks for `name` (it may hold the wildcards '*' and '?') in `folder`
 * (NULL or "" is the current folder), letters matched without regard to
 * case, and a name that is not valid UTF-8 in its UTF-8 spelling too, as
 * basloNormalizePath matches them. Returns how many entries match, and
 * `found` (BASLO_FIND_BUFFER bytes) holds the full path of the one
 * basloNormalizePath would take: the entry of the name's very bytes, else
 * the first in byte order of those in its own spelling in another letter
 * case, else of those in its other spelling. Of the entries a pattern of
 * wildcards matches, the first in byte order of those in its own spelling,
 * in any letter case, else of those in its other. 0 when none match, -1 on
 * bad arguments or when that path does not fit (`found` is then ""). */
BASLO_EXPORT int basloFindFile(char* found, const char* name, const char* folder);

/* Copies `src` to `dest` (destination first) through a temporary file in the
 * destination's folder and a rename, so `dest` is either the old file or a
 * whole copy. The copy keeps the source's last-write time and permission
 * bits. 1 on success, 0 otherwise. */
BASLO_EXPORT int basloCopyFile(const char* dest, const char* src);

/* ---- Paths ------------------------------------------------------------- */

/* The one path normaliser that every path argument goes through:
 * - '\' becomes '/';
 * - a Windows drive path ("c:\temp\x", "C:/x") is mapped to
 *   "<drive root>/<letter>/..." where the drive root is $BASLO_DRIVE_ROOT,
 *   else "<system temp>/baslo-drives"; the letter is in lower case; opening
 *   a file there with BASLO_O_CREAT, or copying to it, makes its folders;
 * - when the path does not exist as written, each component missing as
 *   written is matched against the folder's entries without regard to case
 *   (ASCII and the Windows-1251 Cyrillic letters): an entry in the
 *   component's own spelling first, else, for a component that is not valid
 *   UTF-8 (read as Windows-1251), one that spells the same letters in UTF-8,
 *   as a folder made on Windows and unpacked here does; a component that is
 *   valid UTF-8 is read as UTF-8 alone; of several alike, the first in byte
 *   order. From the first component that
 *   matches nothing the rest is kept as written (a new file is made under
 *   the bytes given).
 * Writes the result into `out` (`size` bytes) and returns its length, or -1
 * when an argument is NULL or the result does not fit (`out` is then ""). */
BASLO_EXPORT int basloNormalizePath(const char* in, char* out, size_t size);

/* ---- The engine's home folder ----------------------------------------- */

/* The home folder, ending with '/': $BASLO_HOME when set, else the data/
 * folder installed beside the program. NULL when that folder does not exist.
 * The text stays valid until the next call. */
BASLO_EXPORT const char* basloGetHomeDirectory(void);

/* Makes the home folder the current folder: 1 on success, 0 otherwise. */
BASLO_EXPORT int basloGoToHomeDirectory(void);

/* ---- Console ----------------------------------------------------------- */

/* Receives each console line, without a line end. */
typedef void (*BasloConsoleHandler)(const char* line, void* context);

/* With this flag the console writes to the handler only, not to stderr. */
#define BASLO_CONSOLE_HANDLER_ONLY 0x1

/* Installs the console handler; NULL removes it. */
BASLO_EXPORT void basloSetConsoleHandler(BasloConsoleHandler handler, void* context, int flags);

/* Longest console line kept; longer lines are cut to it. */
#define BASLO_CONSOLE_LINE_MAX 2048

/* Formats one diagnostic line (printf-style) and writes it to stderr and to
 * the handler. The handler gets the line's bytes as formatted; stderr gets
 * them in the user's character set, Windows-1251 text converted and names
 * that are valid UTF-8 kept. Returns the length written. */
BASLO_EXPORT int basloConsole(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/* ---- Assertion reports and message boxes ------------------------------ */

/* Message box styles and answers, numbered as the Windows ones. */
#define BASLO_MB_OK 0x0
#define BASLO_MB_OKCANCEL 0x1
#define BASLO_MB_ABORTRETRYIGNORE 0x2
#define BASLO_MB_YESNOCANCEL 0x3
#define BASLO_MB_YESNO 0x4
#define BASLO_MB_RETRYCANCEL 0x5
#define BASLO_MB_CANCELTRYCONTINUE 0x6
#define BASLO_MB_ICONSTOP 0x10
#define BASLO_MB_DEFBUTTON2 0x100
#define BASLO_MB_DEFBUTTON3 0x200
#define BASLO_MB_DEFBUTTON4 0x300

#define BASLO_IDOK 1
#define BASLO_IDCANCEL 2
#define BASLO_IDABORT 3
#define BASLO_IDRETRY 4
#define BASLO_IDIGNORE 5
#define BASLO_IDYES 6
#define BASLO_IDNO 7
#define BASLO_IDTRYAGAIN 10
#define BASLO_IDCONTINUE 11

typedef enum BasloReportKind {
    BASLO_REPORT_ASSERT = 1,     /* a failed internal check; the caller goes on */
    BASLO_REPORT_MESSAGE_BOX = 2 /* a message for the user that wants an answer */
} BasloReportKind;

typedef struct BasloReport {
    BasloReportKind kind;
    const char* text;       /* the checked expression, or the message */
    const char* caption;    /* message boxes; "" for assertions */
    const char* file;       /* assertions; "" for message boxes */
    int line;               /* assertions */
    unsigned int style;     /* message boxes: BASLO_MB_* bits */
    int defaultAnswer;      /* message boxes: the style's default button */
    int reportFlags;        /* the last argument of basloRptMessageBox, else 0 */
} BasloReport;

/* Handles every assertion report and message box. For a message box it
 * returns the answer (BASLO_ID*); for an assertion the result is ignored. */
typedef int (*BasloReportHandler)(const BasloReport* report, void* context);

/* Installs the report handler; NULL restores the default, which writes each
 * report to the console (basloConsole) and answers a message box with its
 * default button. No window is ever opened here. */
BASLO_EXPORT void basloSetReportHandler(BasloReportHandler handler, void* context);

/* Reports a failed check and returns: the caller goes on. */
BASLO_EXPORT void basloAssert(const char* expression, const char* file, int line);

/* Shows a message and returns the answer (BASLO_ID*). */
BASLO_EXPORT int basloMessageBox(const char* text, const char* caption, unsigned int style);

/* The same, for a failure the program may want to record apart; `flags`
 * travels to the handler unread (callers pass 0). */
BASLO_EXPORT int basloRptMessageBox(const char* text, const char* caption, unsigned int style, int flags);

/* ---- Profiles ---------------------------------------------------------- */

/* INI-style profile files with the private-profile rules: sections and keys
 * match without regard to case, every other line of a file survives a write,
 * and a file is replaced through a temporary file and a rename. */

/* Copies the value of `key` in `section` of the profile `path` into `buffer`
 * (*size bytes on entry; on return the length of the text, without its NUL).
 * Returns non-zero when the key was found; otherwise the buffer holds
 * `defaultValue` (NULL: empty) and the result is 0. `flags` is reserved (0). */
BASLO_EXPORT int basloGetProfileString(char* buffer, int* size, const char* path, const char* section,
                                       const char* key, int flags, const char* defaultValue);

/* The key's value as a decimal integer, `defaultValue` when it is missing. */
BASLO_EXPORT int basloGetProfileInt(const char* path, const char* section, const char* key,
                                    int defaultValue, int flags);

/* Writes key=value; NULL value deletes the key. 1 on success, 0 otherwise. */
BASLO_EXPORT int basloSetProfileString(const char* value, const char* path, const char* section,
                                       const char* key, int flags);
BASLO_EXPORT int basloSetProfileInt(int value, const char* path, const char* section, const char* key,
                                    int flags);

/* ---- Russian code pages ------------------------------------------------- */

/* One Windows-1251 character to its code page 866 form; a character that
 * code page lacks comes back unchanged. */
BASLO_EXPORT unsigned char basloAnsiToAscii(unsigned char c);

/* One code page 866 character to its Windows-1251 form, likewise. */
BASLO_EXPORT unsigned char basloAsciiToAnsi(unsigned char c);

/* Recode a NUL-terminated text in place; each returns `text`. */
BASLO_EXPORT char* basloStrAnsiToAscii(char* text);
BASLO_EXPORT char* basloStrAsciiToAnsi(char* text);

#ifdef __cplusplus
}
#endif
