#pragma once
// ToGTif writes an 8-bit grey image as an uncompressed single-strip
// little-endian TIFF file: the header and tag table at construction, then
// the rows, top to bottom, in portions.
//
// The file is written under a temporary name in the same folder and put in
// place by Close (or the destructor) once every row has arrived; a writer
// that fails or is given too few rows leaves an existing file as it was.

#include <cstdint>
#include <memory>

#include "grulen/bin_file.h"
#include "grulen/image_info.h"
#include "grulen_export.h"

namespace common {
class FileReplacement;
}

class GRULEN_EXPORT ToGTif : public BinFile {
public:
    // Refuses (ER_WRONGCALL, nothing written) a description that is not one
    // 8-bit plane of rows exactly width bytes long, is empty, or names a
    // photometric value other than 0 or 1. ER_OPEN when the file cannot be
    // created, ER_WRITE when the header cannot be written. Test isOk().
    ToGTif(const char* path, const ImageInfo& info);
    // Close; rows still missing are reported as "LinesToWrite == 0".
    ~ToGTif() override;

    // Writes the next n rows of width bytes each. 1, or 0 with ER_WRITE
    // (the writer is then spent), ER_WRONGCALL for more rows than are left
    // or no rows pointer (nothing written), ER_NOTREADY for a writer that
    // did not open or has failed.
    int AddPortion(const unsigned char* rows, short n);

    // Rows still expected.
    uint16_t GetLinesToWrite() const { return LinesToWrite; }

    // Ends the writing: with every row written the file goes in place of
    // the target and the result is 1 (ER_WRITE and 0 when it cannot);
    // otherwise the partial file is dropped and the result is 0. Later
    // calls repeat the result.
    int Close();

private:
    uint16_t LinesToWrite = 0;
    uint16_t rowLength = 0;
    std::unique_ptr<common::FileReplacement> replacement; // none once closed
    bool failed = false;
    int closed = 0;   // the result of the first Close

};
