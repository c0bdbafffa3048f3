#pragma once
// One record of a form's dependency file in memory: a rule over several
// fields with its flags, logic, message number and events. Texts are
// NUL-terminated in their fixed arrays. About 3.4 KB: records live in the
// file object's list or on the heap, never on the stack.

#include <cstdint>

inline constexpr int kGpdIdSize = 48;
inline constexpr int kGpdFieldsSize = 512;
inline constexpr int kGpdTextSize = 256; // Parameters, Comment and a message
inline constexpr int kGpdFuncNameSize = 48;
inline constexpr int kGpdMaxFields = 64; // fields, and event fields, of a record
// Lines are read up to 511 characters, so a DepsOnDeps line names at most
// 256 records ("a,b,..."), and DepsOnStd has one entry per field.
inline constexpr int kGpdLineSize = 512;
inline constexpr int kGpdMaxDeps = kGpdLineSize / 2;
// Each record takes its full size in memory however short its block is, so
// a file's record count is bounded: a real form has a few dozen.
inline constexpr int kGpdMaxRecords = 1024;

// Field-flag letters (Flags and EvFlgs).
inline constexpr uint32_t GPD_E = 0x1;  // error mark when the check fails
inline constexpr uint32_t GPD_W = 0x2;  // warning mark when the check fails
inline constexpr uint32_t GPD_F = 0x10;
inline constexpr uint32_t GPD_M = 0x20;
inline constexpr uint32_t GPD_A = 0x100; // event: the field loses the focus
inline constexpr uint32_t GPD_B = 0x200; // event: the field gets the focus
inline constexpr uint32_t GPD_D = 0x400; // event: the field's value changes
inline constexpr uint32_t GPD_G = 0x800;
inline constexpr uint32_t GPD_C = 0x1000;  // the focus returns after a failed check
inline constexpr uint32_t GPD_Z = 0x2000;  // the form of that return
inline constexpr uint32_t GPD_T = 0x10000; // the field's name is a parameter
inline constexpr uint32_t GPD_H = 0x80000000;

// Logic words.
inline constexpr uint32_t GPD_LOGIC_ADD = 0x1;
inline constexpr uint32_t GPD_LOGIC_PAINT_STOP = 0x2;
inline constexpr uint32_t GPD_LOGIC_CHECK = 0x10;
inline constexpr uint32_t GPD_LOGIC_CONVERT = 0x20;
inline constexpr uint32_t GPD_LOGIC_FILLING = 0x40;
inline constexpr uint32_t GPD_LOGIC_ON_SUBMIT = 0x100;
inline constexpr uint32_t GPD_LOGIC_ON_OPEN = 0x200;
// No word of the file sets these; the rule makers read them.
inline constexpr uint32_t GPD_LOGIC_ON_CLOSE = 0x400;
inline constexpr uint32_t GPD_LOGIC_ON_CLEAR = 0x800;

inline constexpr uint32_t GPD_STATUS_DISABLED = 0x1;

struct tagGpdRecord {
    char Id[kGpdIdSize];
    char Fields[kGpdFieldsSize];
    uint32_t Flags[kGpdMaxFields];
    int32_t Error; // message number, 1-based; 0 for none
    char Parameters[kGpdTextSize];
    uint32_t Logic;
    int32_t FieldsCount;
    int32_t EvFldsCount;
    char Comment[kGpdTextSize];
    uint32_t Status;
    uint32_t DepsOnStd[kGpdMaxFields]; // letters A L F E V R per field
    int32_t DepsOnDeps[kGpdMaxDeps]; // record indexes
    int32_t DepsOnDepsCount;
    char EvFlds[kGpdFieldsSize];
    uint32_t EvFlgs[kGpdMaxFields];
    char FuncName[kGpdFuncNameSize];
};

// A message of the [Errors] section.
struct tagGpdMessage {
    char text[kGpdTextSize];
};
