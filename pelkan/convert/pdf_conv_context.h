#pragma once
// The state of one PDF conversion. The document writer holds it; the page
// conversion, the font and picture code, the fields, the widgets and the
// scripts all receive a pointer to it and read and advance it directly.
//
// Document members keep their value for the whole conversion; page members
// are rewritten for every page. Object pointers are non-owning except
// Transform and ScriptFactory: what they point at belongs to the object table
// (Objects) or to the composite that holds it.

#include <fonts/font_services.h>
#include <korvat/korvat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/pdf_dictionary.h"
#include "objects/pdf_page_transform.h"
#include "objects/pdf_paths.h"

class CPdfAcroFormDictionary;
class CPdfCompressedObject;
class CPdfImg;
class CPdfNameDictionary;
class CPdfObject;
class CPdfPageTreeObj;
class CPdfResorceDictionary;
class CPdfRootNameDictionary;
class JScriptFactory;

// A font made for the document: its resource name ("ZaDb", "F1", ...) and
// the object number of its dictionary.
struct tagPdfFontRef {
    std::string Name;
    int Number = 0;
};

class CPdfConvContext {
public:
    // Mode 1, NextNumber 0 (the writer starts numbering at 1), and a display
    // context for text metrics; DisplayDC stays null when none can be made.
    CPdfConvContext();
    // Deletes whatever is still in the object table: a conversion cut short
    // leaves its objects there.
    ~CPdfConvContext();
    CPdfConvContext(const CPdfConvContext&) = delete;
    CPdfConvContext& operator=(const CPdfConvContext&) = delete;

    std::string FileName;                         // output file
    std::string FormPath;                         // form to open when no handle is given
    std::string PageName;                         // page ID of the current form, "_" when empty
    int NextNumber = 0;                           // next free object number
    int PageIndex = 0;                            // 0-based, raised after each page
    int PageObjectNumber = 0;                     // the current page dictionary
    uint8_t EmbedFonts = 0;                       // the form asks for embedded fonts
    KorvatHandle FormHandle = 0;                  // the form of the current page
    std::unique_ptr<CPdfPageTransform> Transform; // form pixels to points, current page
    CPPdfRect PageRect;                           // the page box (MediaBox) in points
    std::map<std::string, tagPdfFontRef> FontTable; // font key -> the font made for it
    std::vector<std::string> PageFontKeys;        // fonts of the current page, first use first
    std::map<int, INumPdfObject*> Objects;        // top-level objects, written in number order
    std::vector<int> PageAnnots;                  // annotations of the current page
    std::vector<int> PageFields;                  // top-level fields of the current page
    std::vector<int> DocumentFields;              // the page root fields, in page order
    std::map<KorvatHandle, int> ConvertedForms;   // every form converted (value always 0)
    std::vector<KorvatHandle> PageForms;          // the form of each page, in page order
    int Mode = 1;                                 // bit 1 white-out pass, bit 2 error lamps, either: scripts
    std::vector<std::string> HiddenNames;         // names of the hidden page fields
    std::map<std::string, CPdfImg*> PictureCache; // one image object per picture name
    std::map<std::string, int> PagePictures;      // pictures placed on the current page
    CPdfDictionary FormFonts;                     // resource name -> reference, every font made
    CPdfResorceDictionary* PageResources = nullptr; // resources of the page being built
    CPdfDictionary DefaultResources;              // the AcroForm's /DR
    std::unique_ptr<JScriptFactory> ScriptFactory;
    CPdfCompressedObject* Contents = nullptr;     // content stream of the current page
    CPdfPageTreeObj* PageTree = nullptr;
    CPdfNameDictionary* NameDictionary = nullptr; // the JavaScript name tree
    CPdfRootNameDictionary* RootNames = nullptr;  // the document's /Names
    CPdfAcroFormDictionary* AcroForm = nullptr;
    CPdfObject* Catalog = nullptr;
    int RootNumber = 0;                           // trailer /Root
    int InfoNumber = 0;                           // trailer /Info
    CPdfObject* PageNode = nullptr;               // parent of the current page's fields
    fonts::HDC DisplayDC = nullptr;               // text metrics
    CPdfObject* LampXObject = nullptr;            // the error lamp's Form XObject once made
    std::map<std::string, int> PatternCache;      // hatch pattern name -> object, whole document
    std::map<std::string, int> PagePatterns;      // patterns a page lists; never cleared
};
