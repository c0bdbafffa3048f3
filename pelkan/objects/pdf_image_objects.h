#pragma once
// A picture of a form as a numbered XObject, and the content-stream piece
// that draws it.
//
// The image manager writes the picture into a temporary file when the object
// is made: as JPEG, embedded as it is under the DCT filter (Jpeg), or for
// 1-bit pictures as TIFF, whose rows are read back when the object is
// written and embedded without a filter (Rows). A picture without an image,
// or one whose file could not be written or read back, becomes a small Form
// XObject with a placeholder drawing (Placeholder). The body is copied from
// the file while the object is written, so no picture is held whole in
// memory.
//
// The stream's Length is an indirect object, number + 1, which the owner
// writes after this one from GetStreamLength.

#include <hh/pathrecord.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "objects/pdf_name.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_paths.h"
#include "objects/pdf_stream.h"

class UDRAK;

// The filter code of a DCT (JPEG) body.
inline constexpr int kPdfFilterDct = 7;

// How an image object's body is embedded.
enum class PdfImageMode : int { Placeholder = 0, Jpeg = 1, Rows = 2 };

// "CR q 0 w 0 G <rect> re s Q CR q W 0 0 H X Y cm /name Do Q CR": a thin
// black frame around the picture's box, then the XObject's unit square
// mapped onto the box.
class CPdfImgPlacement : public CPdfStream {
public:
    CPdfImgPlacement(CPPdfRect rect, const CPdfName& name);
};

class CPdfInlineImgObj : public CPdfObject {
public:
    // `bitsPerComponent` 0 makes the placeholder Form XObject whatever the
    // mode. A JPEG is declared from its own frame header: 8 bits and the
    // colour space of its component count, whatever `colorSpace` says.
    // `suffix` is the picture's file name with its extension.
    CPdfInlineImgObj(int number, CPPdfRect rect, int bitsPerComponent, const CPdfName& name,
                     const CPdfName& colorSpace, PdfImageMode mode, UDRAK* image, const std::string& suffix,
                     int filter);
    ~CPdfInlineImgObj() override;

    std::ostream& Write(std::ostream& os) override;

    // Body bytes of the last write; 0 before the first.
    int32_t GetStreamLength() const { return streamLength_; }
    const CPdfStream& GetPlacement() const { return placement_; }
    PdfImageMode GetMode() const { return mode_; }
    // The temporary file; empty for a placeholder.
    const char* GetTempPath() const { return tempPath_; }

private:
    bool prepareJpeg(UDRAK* image, int& bitsPerComponent, std::string& colorSpace);
    bool prepareRows(UDRAK* image);
    void dropFile();
    void addImageEntries(int bitsPerComponent, const std::string& colorSpace, int filter);
    void addFormEntries();
    int64_t writeJpeg(std::ostream& os);
    int64_t writeRows(std::ostream& os);

    CPdfStream placement_;
    PdfImageMode mode_;
    PathRecord tempPath_;
    std::ifstream jpeg_; // open from construction, so the bytes cannot go missing
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t streamLength_ = 0;
};
