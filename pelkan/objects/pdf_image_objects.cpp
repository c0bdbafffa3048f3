/*
 * Turns a picture into a numbered XObject and prepares the content-stream piece that draws it. The
 * constructor has the image manager write a temporary file, checks that file against the picture's
 * size and fills the dictionary; a failed check switches the object to a placeholder form. Write
 * later streams the body from that file and records how many bytes it gave. The file has to last
 * until then, so it is removed only on a failed check or in the destructor.
 */
#include "objects/pdf_image_objects.h"

#include <udrak/udrak.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "objects/pdf_array.h"
#include "objects/pdf_jpeg_header.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_reference.h"
#include "objects/pdf_separators.h"
#include "objects/pdf_strings.h"
#include "objects/pdf_temp_picture.h"

namespace {

// Image manager format codes.
constexpr uint32_t kFormatJpeg = 21;
constexpr uint32_t kFormatTiff = 40;

// A red square and a blue triangle, stroked in the unit square.
constexpr std::string_view kPlaceholderDrawing =
    "q 1 0 0 RG 0.03 w 0.1 0.3 0.5 0.5 re s 0 0 1 RG 0.4 0.1 m 0.9 0.2 l 0.5 0.5 l 0.4 0.1 l s Q";

constexpr std::size_t kCopyChunk = 4096;

// Rounds up to whole bytes: 16 pixels take 2 bytes, 17 take 3.
int32_t rowBytesOf1Bit(int32_t width)
{
    return width / 8 + (width % 8 != 0 ? 1 : 0);
}

// A loaded copy of a file through the image manager, deleted with it.
class LoadedImage {
public:
    explicit LoadedImage(const char* path) : image_(UdrakNew())
    {
        // Only a result of 1 counts as loaded; otherwise get() gives null, while the handle is
        // still deleted in the destructor.
        loaded_ = image_ && UdrakLoadImage(image_, path) == 1;
    }
    ~LoadedImage() { UdrakDelete(image_); }
    // A copy would delete the same handle a second time.
    LoadedImage(const LoadedImage&) = delete;
    LoadedImage& operator=(const LoadedImage&) = delete;

    UDRAK* get() const { return loaded_ ? image_ : nullptr; }

private:
    UDRAK* image_;
    bool loaded_ = false;
};

} // namespace

CPdfImgPlacement::CPdfImgPlacement(CPPdfRect rect, const CPdfName& name)
{
    CPdfEndl lineEnd;
    CPdfSpace space;
    CPdfName drawn(name.GetText());
    *this << lineEnd << "q 0 w 0 G " << rect << " s Q" << lineEnd;
    *this << "q " << CPdfReal(rect.GetWidth()) << " 0 0 " << CPdfReal(rect.GetHeight()) << space
          << CPdfReal(rect.GetLeft()) << space << CPdfReal(rect.GetBottom()) << " cm " << drawn << " Do Q"
          << lineEnd;
}

CPdfInlineImgObj::CPdfInlineImgObj(int number, CPPdfRect rect, int bitsPerComponent, const CPdfName& name,
                                   const CPdfName& colorSpace, PdfImageMode mode, UDRAK* image,
                                   const std::string& suffix, int filter)
    : CPdfObject(number), mode_(mode)
{
    // An empty path means that there is no file to remove, which is what dropFile tests.
    tempPath_.Clear();
    int32_t size[2] = {0, 0};
    UdrakGetImageSize(image, size);
    width_ = size[0];
    height_ = size[1];

    std::string space = colorSpace.GetText();
    if (mode_ == PdfImageMode::Jpeg || mode_ == PdfImageMode::Rows) {
        // The prepare step runs only once a temporary path exists, because both variants write to
        // it.
        const bool ready = MakeTempPicture(suffix, tempPath_) &&
                           (mode_ == PdfImageMode::Jpeg ? prepareJpeg(image, bitsPerComponent, space)
                                                        : prepareRows(image));
        if (!ready) {
            // Nothing sound to embed: the picture is drawn as a placeholder.
            dropFile();
            // Mode and bit count change together: the mode selects the placeholder body in Write,
            // and 0 bits selects the form entries below.
            mode_ = PdfImageMode::Placeholder;
            bitsPerComponent = 0;
        }
    }
    // The JPEG body is copied as it is, so the DCT filter replaces whatever the caller passed.
    // This comes after the fallback, so a placeholder does not get it.
    if (mode_ == PdfImageMode::Jpeg)
        filter = kPdfFilterDct;

    placement_.Append(CPdfImgPlacement(rect, name));
    if (bitsPerComponent == 0)
        addFormEntries();
    else
        addImageEntries(bitsPerComponent, space, filter);
    // The byte count is known only after Write has copied the body, so the dictionary refers to
    // the next object for it.
    Add(CPdfName("Length"), CPdfReference(number + 1, 0, "R"));
}

CPdfInlineImgObj::~CPdfInlineImgObj()
{
    dropFile();
}

// Clearing the path at the end makes a second call harmless: the destructor still runs after the
// constructor has dropped a bad file.
void CPdfInlineImgObj::dropFile()
{
    jpeg_.close();
    if (tempPath_[0] != '\0')
        ::unlink(tempPath_);
    tempPath_.Clear();
}

// Writes the JPEG, then reads its frame header back and compares it with the image. The two
// reference arguments change only after every header check has passed.
bool CPdfInlineImgObj::prepareJpeg(UDRAK* image, int& bitsPerComponent, std::string& colorSpace)
{
    if (UdrakWriteImage(image, tempPath_, nullptr, kFormatJpeg) != 1)
        return false;
    jpeg_.open(static_cast<const char*>(tempPath_), std::ios::binary);
    tagJpegHeader header;
    if (!jpeg_ || !ReadJpegHeader(jpeg_, header))
        return false;
    const std::string space = JpegColorSpace(header.components);
    // A component count without a PDF colour space, such as 2, gives an empty name and is refused
    // here.
    if (header.precision != 8 || space.empty() || header.width != width_ || header.height != height_)
        return false;
    // Seeking fails on a stream whose fail bit is set, so the flags are cleared before going back
    // to the first byte.
    jpeg_.clear();
    jpeg_.seekg(0);
    bitsPerComponent = 8;
    colorSpace = space;
    return static_cast<bool>(jpeg_);
}

bool CPdfInlineImgObj::prepareRows(UDRAK* image)
{
    if (UdrakWriteImage(image, tempPath_, nullptr, kFormatTiff) != 1)
        return false;
    // The file must read back as the same 1-bit picture.
    const LoadedImage check(tempPath_);
    int32_t size[2] = {0, 0};
    UdrakGetImageSize(check.get(), size);
    return check.get() && UdrakGetBitsPerPixel(check.get()) == 1 && size[0] == width_ && size[1] == height_;
}

void CPdfInlineImgObj::addFormEntries()
{
    AddName("Type", "XObject");
    AddName("Subtype", "Form");
    // An image XObject fills the unit square, so with this box the same placement matrix fits the
    // form too.
    Add(CPdfName("BBox"), CPdfArray(CPPdfRect(0, 0, 1, 1)));
    Add(CPdfName("Resources"), CPdfString("<< /ProcSet [ /PDF ] >>"));
}

void CPdfInlineImgObj::addImageEntries(int bitsPerComponent, const std::string& colorSpace, int filter)
{
    AddName("Type", "XObject");
    AddName("Subtype", "Image");
    Add(CPdfName("Width"), CPdfInteger(width_));
    Add(CPdfName("Height"), CPdfInteger(height_));
    Add(CPdfName("ColorSpace"), CPdfName(colorSpace));
    Add(CPdfName("BitsPerComponent"), CPdfInteger(bitsPerComponent));
    if (filter != 0) {
        CPdfArray filters;
        if (filter == kPdfFilterDct)
            filters.Add(CPdfName("DCTDecode"));
        Add(CPdfName("Filter"), filters);
    }
}

std::ostream& CPdfInlineImgObj::Write(std::ostream& os)
{
    WriteHeader(os);
    CPdfObjectDictionary::Write(os);
    os << "stream\r\n";
    int64_t length = 0;
    switch (mode_) {
    case PdfImageMode::Placeholder:
        os << kPlaceholderDrawing;
        length = static_cast<int64_t>(kPlaceholderDrawing.size());
        break;
    case PdfImageMode::Jpeg:
        length = writeJpeg(os);
        break;
    case PdfImageMode::Rows:
        length = writeRows(os);
        break;
    }
    // Owners must read the length after this point; the CR written before "endstream" is not part
    // of it.
    streamLength_ = static_cast<int32_t>(length);
    os << "\rendstream\r";
    WriteTrailer(os);
    return os;
}

int64_t CPdfInlineImgObj::writeJpeg(std::ostream& os)
{
    // The previous copy ended with the end-of-file flag set; clearing and rewinding lets the
    // object be written again.
    jpeg_.clear();
    jpeg_.seekg(0);
    std::array<char, kCopyChunk> chunk{};
    int64_t written = 0;
    // The last read comes up short and ends the loop, but its bytes are still written through
    // gcount. A file of 10000 bytes goes out as 4096, 4096 and 1808.
    while (jpeg_) {
        jpeg_.read(chunk.data(), chunk.size());
        const std::streamsize came = jpeg_.gcount();
        os.write(chunk.data(), came);
        written += came;
    }
    return written;
}

int64_t CPdfInlineImgObj::writeRows(std::ostream& os)
{
    // Rows are cut to this length whatever padding the reader adds: at width 100 it is 13 bytes,
    // even if a stored row takes 16.
    const int32_t rowLength = rowBytesOf1Bit(width_);
    const LoadedImage loaded(tempPath_);
    IImxs* rows = loaded.get() ? UdrakGetIImxs(loaded.get()) : nullptr;
    tagImxsInfo info;
    const bool readable = rows && rows->Open(IMXS_READ);
    const bool fits = readable && rows->GetInfo(info) && info.bitsPerPixel == 1 && info.width == width_ &&
                      info.height == height_ && info.rowBytes >= static_cast<uint32_t>(rowLength);
    // A file gone bad since it was checked still gives the rows the
    // dictionary promised: white ones.
    std::vector<uint8_t> row(fits ? info.rowBytes : static_cast<uint32_t>(rowLength), 0xFF);
    for (int32_t y = 0; y < height_; ++y) {
        // A failed read may leave an earlier row or part of one in the buffer, so it is whitened
        // again.
        if (fits && rows->Read(row.data(), y, 1) != 1)
            std::fill(row.begin(), row.end(), 0xFF);
        os.write(reinterpret_cast<const char*>(row.data()), rowLength);
    }
    // Closing is tied to a successful Open, not to whether the picture's measures fitted.
    if (readable)
        rows->Close();
    // Widened before multiplying, so the product is not formed in 32 bits. Each pass of the loop
    // writes rowLength bytes, whichever way the row was obtained.
    return static_cast<int64_t>(rowLength) * height_;
}
