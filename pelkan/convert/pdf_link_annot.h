#pragma once
// A clickable area of the page over a label or a picture that carries a link
// text: a link annotation whose action opens a web or mail address, or
// launches the file of a "file://" link.

#include <cstdint>
#include <string>

#include "objects/pdf_composite.h"

class CPdfConvContext;
struct tagKorvatAtom;

class CPdfLinkAnnot : public CPdfCompositObject {
public:
    explicit CPdfLinkAnnot(int number) : CPdfCompositObject(number) {}

    // The annotation at the composite's number and its action at the next,
    // listed among the page's annotations: 2. Nothing made, 0, for an atom
    // without a link text, a link that is no address, or a failed build.
    int32_t CreateLinkAnnot(CPdfConvContext* context, const tagKorvatAtom* atom);
};

namespace pelkan {

// What a link text asks for: a web or mail address to open, or a file to
// launch; neither when it is no address.
struct LinkTarget {
    std::string uri;
    std::string file;
};

// A "file://" link names the file after those seven characters. Any other
// text is a mail address when it holds "@" and otherwise a web address that
// keeps its whole path and query, "http://" put in front when missing; a
// text that does not split as an address, or an address over the longest
// the system writes, gives neither.
LinkTarget ClassifyLink(const std::string& text);

} // namespace pelkan
