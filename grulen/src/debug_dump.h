#pragma once
// A debugging aid, internal to the library, for checking that a computation
// gives the same bytes from one run to the next. On a first run, when no dump
// file exists, every buffer handed to ChkDump is appended to the dump file;
// on later runs each buffer is instead compared with the bytes recorded at
// the same place in the sequence, and the number of differing bytes is
// reported. The dump file is "dump.tmp" in the engine's scratch folder
// ("tmp/" under its home) unless ChkDumpSetFile names another.

// Names the dump file (NULL: the default) and starts a new sequence, as a
// new run would: the next ChkDump decides afresh whether to record or to
// compare, and comparing starts at the file's first byte.
void ChkDumpSetFile(const char* path);
const char* ChkDumpGetFile();

// 1 when the dump file exists.
int ChkDumpExists();
// Appends len bytes to the dump file; 1/0.
int ChkDumpWrite(const unsigned char* buf, unsigned short len);
// Reads the next len bytes of the dump; the read position moves only after
// a whole read. 1/0.
int ChkDumpRead(unsigned char* buf, unsigned short len);
// Records buf, or compares it with the dump and puts the number of differing
// bytes in *diffs (0 while recording). 1, or 0 after an assertion report.
int ChkDump(const unsigned char* buf, unsigned short len, unsigned short* diffs);
// The number of positions where a and b differ.
unsigned short ChkDumpDiff(const unsigned char* a, const unsigned char* b, unsigned short len);
