#pragma once
// The document writer: one interactive PDF 1.4 file from one or more open
// forms, one page each. Every object is built and numbered first, through
// the context; the last document step writes them all in ascending number,
// and the cross-reference table and the trailer follow.
//
// The bytes go to a temporary file beside the target, which replaces the
// target only when every step succeeded and the whole file reached the disk;
// otherwise the target stays as it was and the temporary file is removed.
// A target without any write bit is never replaced, whoever writes.
//
// Each step returns whether it succeeded, and each is to be called whatever
// the earlier ones returned, so that a caller can AND their results.

#include <common/replace_file.h>
#include <korvat/korvat.h>

#include <cstdint>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "convert/pdf_conv_context.h"

class CPdfDocumentWriter {
public:
    // `mode`: bit 1 the page white-out pass, bit 2 the error lamps; either
    // of them the document and field scripts.
    CPdfDocumentWriter(KorvatHandle form, const std::string& fileName, int mode);
    CPdfDocumentWriter(const CPdfDocumentWriter&) = delete;
    CPdfDocumentWriter& operator=(const CPdfDocumentWriter&) = delete;
    // A file never closed is abandoned: the target stays as it was.
    ~CPdfDocumentWriter();

    bool Open();
    // "%PDF-1.4", CR, "%" and four high bytes, CR LF.
    bool WriteHeader();
    // Catalog, AcroForm, document /Names, JavaScript name tree and page tree
    // become objects 1 to 5.
    bool WriteRootObjects();
    // One page; false when the form gives no header record.
    bool ConvertPage(KorvatHandle form);
    // The document's scripts and information dictionary, then every object;
    // false when their numbers do not run from 1 without gaps, since the
    // cross-reference table would then point astray.
    bool WriteDocumentScripts();
    bool WriteXref();
    bool WriteTrailer();
    // Puts the file in place of the target when every step succeeded and
    // every byte was written and flushed; true when it did.
    bool Close();
    // Every step for the writer's form; what Close returned.
    bool Run();

    CPdfConvContext Context;

private:
    bool Step(bool succeeded);
    template <typename Object>
    Object* Enter(Object* object);

    // The temporary file, as the replacement opened it again for the writer.
    int file_ = -1;
    // The document as it is written; the file gets it whole on Close, so
    // that the many small writes of the objects make no system calls.
    std::ostringstream document_;
    std::unique_ptr<common::FileReplacement> replacement_;
    int32_t xrefOffset_ = 0;
    std::vector<int32_t> offsets_;
    bool failed_ = false;
};
