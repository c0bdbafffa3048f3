#pragma once
// A JavaScript action: one numbered object "<< /S /JavaScript /JS (text) >>",
// built from a script text holder.

#include <sstream>
#include <string>

#include "objects/pdf_composite.h"

// A script text that derived script classes go on appending to.
class AScript {
public:
    explicit AScript(const std::string& text);
    AScript(const AScript&) = delete;
    AScript& operator=(const AScript&) = delete;
    virtual ~AScript() = default;

    // Replaces `text` with everything the holder has received so far.
    virtual void GetText(std::string& text);

protected:
    std::stringstream& Text() { return text_; }

private:
    std::stringstream text_;
};

// A composite of one object, numbered as the composite, so that N 0 R points
// at the action. The script holder stays the caller's; its text is copied
// now, and a null holder gives an empty script.
class CPdfJavaScript : public CPdfCompositObject {
public:
    CPdfJavaScript(int number, AScript* script);

    // The form for long document-level scripts: the action at `number`, its
    // /JS pointing at object number + 1, a stream of the script as a PDF text
    // string, zlib-compressed. The next number is number + 2.
    struct Compressed {};
    CPdfJavaScript(int number, AScript* script, Compressed);
};
