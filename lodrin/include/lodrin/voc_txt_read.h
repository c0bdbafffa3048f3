#pragma once
// A whole-text vocabulary (vocabulary type 2): a text file held in memory
// and read line by line. It registers under "#" followed by its file's base
// name ("..\VOCS\std\oblasti.di1" registers as "#oblasti").

#include <cstdint>
#include <string>

#include <lodrin/lodrin_voc.h>
#include <lodrin_export.h>
#include <mirsol/xtxtread.h>

class LODRIN_EXPORT CVocTxtRead : public CLodrinVoc {
public:
    // Empty and unregistered.
    CVocTxtRead();
    // Frees the text; the registry entry is released by the base.
    ~CVocTxtRead() override;
    CVocTxtRead(const CVocTxtRead&) = delete;
    CVocTxtRead& operator=(const CVocTxtRead&) = delete;

    // Registers, then reads the whole file (relative: from the home folder).
    // 0 when the registration or the read fails; the registration stays
    // when only the read failed.
    int32_t Load(const char* path);

    // The text's reader: its lines, in place.
    XTxtRead& Text() { return text; }
    // The next non-empty line, null at the end; Rewind starts again.
    char* NextLine();
    bool Rewind();
    // Forgets the text; the registration stays.
    void FreeText();

    // "#" and the base name of a path: without drive, folders and extension.
    static std::string RegistrationName(const char* path);

private:
    XTxtRead text;
};
