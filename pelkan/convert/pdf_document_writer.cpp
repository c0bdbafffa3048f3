#include "convert/pdf_document_writer.h"

#include <baslo/baslo.h>
#include <common/protected_file.h>
#include <korvat/fixed_text.h>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <locale>
#include <optional>
#include <string_view>
#include <utility>

#include "convert/js_script_factory.h"
#include "convert/pdf_page_fields_scripts.h"
#include "convert/pdf_document_dictionaries.h"
#include "convert/pdf_page_conversion.h"
#include "objects/pdf_array.h"
#include "objects/pdf_hatch_pattern.h"
#include "objects/pdf_javascript.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_object_dictionary.h"
#include "objects/pdf_page.h"

namespace {

// The high bytes of the comment tell transfer programs that the file is binary.
constexpr std::string_view kHeader = "%PDF-1.4\r%\xE2\xE3\xCF\xD3\r\n";

// The document's open action sets up the script context and reads each
// page's ID back from the name of the first field under its root field
// "P<n>", named "P<n>.<page ID>.<field>". The ID is taken by splitting the
// name at its dots rather than by a \w pattern, which a page ID with a '-'
// or a Cyrillic letter would not match: the script would then stop before
// turning the field checks on.
constexpr std::string_view kOpenScriptHead =
    "if ( LumbrixTCTX == undefined )  LumbrixTCTX = new Object;\r"
    "LumbrixTCTX.Logic = false;\r"
    "LumbrixTCTX.PagesId = new Array();\r"
    "LumbrixTCTX.P_Val = new Array();\r"
    "LumbrixTCTX.P_Ebl = new Array();\r"
    "for ( var i=0; i<this.numPages; i++ )\r"
    "{\r"
    "  LumbrixTCTX.PagesId[i] = this.getField(\"P\"+i).getArray()[0].name.split(\".\")[1];\r"
    "}\r";
constexpr std::string_view kOpenScriptTail = "\nLumbrixTCTX.Logic = true;";

CPdfReference referenceTo(int number)
{
    return CPdfReference(number, 0, "R");
}

} // namespace

CPdfDocumentWriter::CPdfDocumentWriter(KorvatHandle form, const std::string& fileName, int mode)
{
    Context.FormHandle = form;
    Context.FileName = fileName;
    Context.Mode = mode;
}

CPdfDocumentWriter::~CPdfDocumentWriter()
{
    if (file_ >= 0)
        ::close(file_);
}

bool CPdfDocumentWriter::Step(bool succeeded)
{
    if (!succeeded)
        failed_ = true;
    return succeeded;
}

template <typename Object>
Object* CPdfDocumentWriter::Enter(Object* object)
{
    Context.NextNumber = object->GetNextNumber();
    Context.Objects[object->GetNumber()] = object;
    return object;
}

bool CPdfDocumentWriter::Open()
{
    // A file the user made read-only stays, whoever writes: the rename
    // would replace it for any user who may write in its folder.
    const std::optional<common::ReplaceOptions> options = common::replacementOptions(Context.FileName.c_str());
    if (!options) {
        basloConsole("PDF %s: the file is read-only; not written", Context.FileName.c_str());
        return Step(false);
    }
    try {
        replacement_ = std::make_unique<common::FileReplacement>(Context.FileName, *options);
        if (replacement_->error() != 0)
            return Step(false);
        // Positions and numbers are PDF syntax, whatever locale the program chose.
        document_.imbue(std::locale::classic());
        file_ = replacement_->reopen();
        return Step(file_ >= 0);
    } catch (const std::exception&) {
        return Step(false);
    }
}

bool CPdfDocumentWriter::WriteHeader()
{
    document_.write(kHeader.data(), static_cast<std::streamsize>(kHeader.size()));
    return Step(true);
}

bool CPdfDocumentWriter::WriteRootObjects()
{
    CStandartPattern::FillHatchTable();
    Context.NextNumber = 1;
    Context.ScriptFactory = std::make_unique<JScriptFactory>(&Context);

    CPdfObject* catalog = Enter(new CPdfObject(Context.NextNumber, "", "Catalog"));
    Context.Catalog = catalog;
    Context.RootNumber = catalog->GetNumber();
    Context.AcroForm = Enter(new CPdfAcroFormDictionary(Context.NextNumber));
    catalog->Add(CPdfName("AcroForm"), Context.AcroForm->GetReference());
    Context.RootNames = Enter(new CPdfRootNameDictionary(Context.NextNumber));
    catalog->Add(CPdfName("Names"), Context.RootNames->GetReference());
    Context.NameDictionary = Enter(new CPdfNameDictionary(Context.NextNumber));
    Context.PageTree = Enter(new CPdfPageTreeObj(Context.NextNumber));
    catalog->Add(CPdfName("Pages"), Context.PageTree->GetReference());

    // The document-level scripts are named in the JavaScript name tree.
    if (Context.Mode != 0 && Context.ScriptFactory->MakeStdScript())
        for (const auto& [name, number] : Context.ScriptFactory->GetScriptMap())
            Context.NameDictionary->Add(name, referenceTo(number));
    return Step(true);
}

bool CPdfDocumentWriter::ConvertPage(KorvatHandle form)
{
    Context.FormHandle = form;
    bool opened = false;
    if (form == 0 && !Context.FormPath.empty()) {
        Context.FormHandle = KorvatOpen(Context.FormPath.c_str());
        opened = Context.FormHandle != 0;
    }
    // A page without its form's header record would be built from nothing.
    tagKorvatInfo info{};
    if (Context.FormHandle == 0 || KorvatGetInfo(Context.FormHandle, &info) == nullptr)
        return Step(false);
    Context.PageName = std::string(korvat::FixedText(info.pageId));
    if (Context.PageName.empty())
        Context.PageName = "_";
    Context.ConvertedForms[form] = 0;
    Context.PageForms.push_back(form);
    Context.PageFields.clear();

    auto* page = new CPdfPage(Context.NextNumber);
    Context.Objects[page->GetNumber()] = page;
    page->Convert(&Context);
    Context.NextNumber = page->GetNextNumber();

    if (opened)
        KorvatClose(&Context.FormHandle);
    return Step(true);
}

bool CPdfDocumentWriter::WriteDocumentScripts()
{
    // The compiled rules of every converted form; no number is used when
    // the forms have none.
    auto* rules = new CPdfPageFieldsScripts(Context.NextNumber);
    if (rules->AddCompiledRules(&Context) != 0) {
        Context.NextNumber = rules->GetNextNumber();
        Context.Objects[rules->GetNumber()] = rules;
    } else {
        delete rules;
    }

    if ((Context.Mode & 3) != 0) {
        std::string script(kOpenScriptHead);
        // Each converted form's word-list script, in handle order.
        for (const auto& [form, unused] : Context.ConvertedForms) {
            std::string lists;
            Context.ScriptFactory->MakeComboListsScript(form, lists);
            script += lists;
        }
        script += kOpenScriptTail;
        AScript text(script);
        auto* action = Enter(new CPdfJavaScript(Context.NextNumber, &text));
        Context.Catalog->Add(CPdfName("OpenAction"), action->GetReference());
    }

    Context.DefaultResources.Add(CPdfName("Font"), Context.FormFonts);
    Context.DefaultResources.Add(CPdfName("Encoding"), CPdfName("Win1251Encoding"));
    CPdfArray fields;
    for (const int number : Context.DocumentFields)
        fields.Add(referenceTo(number));
    Context.AcroForm->Fill(Context.DefaultResources, fields);
    Context.RootNames->SetJavaScript(Context.NameDictionary);
    Context.NameDictionary->Fill();
    Context.PageTree->Fill();
    CPdfDocumentInfoObj* info = Enter(new CPdfDocumentInfoObj(Context.NextNumber));
    info->Fill();
    Context.InfoNumber = info->GetNumber();

    // Each object leaves the table as it is written.
    bool numbered = true;
    int expected = 1;
    for (auto entry = Context.Objects.begin(); entry != Context.Objects.end();
         entry = Context.Objects.erase(entry)) {
        INumPdfObject* object = entry->second;
        object->Write(document_);
        const std::vector<int32_t>& written = object->GetOffsets();
        numbered = numbered && entry->first == expected &&
                   static_cast<int>(written.size()) == object->GetObjectCount();
        offsets_.insert(offsets_.end(), written.begin(), written.end());
        expected = object->GetNextNumber();
        if (!object->IsUnused())
            object->Release();
        delete object;
    }
    if (!numbered || expected != Context.NextNumber) {
        basloConsole("PDF %s: the object numbers do not run from 1 to %d without gaps", Context.FileName.c_str(),
                     Context.NextNumber - 1);
        return Step(false);
    }
    return Step(true);
}

bool CPdfDocumentWriter::WriteXref()
{
    xrefOffset_ = static_cast<int32_t>(static_cast<std::streamoff>(document_.tellp()));
    document_ << "xref\r0 " << offsets_.size() + 1 << '\r';
    document_ << "0000000000 65535 f\r\n";
    for (const int32_t offset : offsets_) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010i 00000 n\r\n", static_cast<int>(offset));
        document_ << entry;
    }
    return Step(true);
}

bool CPdfDocumentWriter::WriteTrailer()
{
    document_ << "trailer\r";
    CPdfObjectDictionary trailer;
    trailer.Add(CPdfName("Size"), CPdfInteger(Context.NextNumber));
    trailer.Add(CPdfName("Root"), referenceTo(Context.RootNumber));
    trailer.Add(CPdfName("Info"), referenceTo(Context.InfoNumber));
    trailer.Write(document_);
    document_ << "startxref\r" << xrefOffset_ << "\r%%EOF";
    return Step(true);
}

bool CPdfDocumentWriter::Close()
{
    if (!replacement_)
        return false;
    // The document reaches the file in one piece.
    const std::string_view bytes = document_.view();
    const bool written = file_ >= 0 && common::writeAll(file_, bytes.data(), bytes.size()) && document_.good();
    const bool closed = file_ < 0 || ::close(std::exchange(file_, -1)) == 0;
    const bool whole = written && closed && !failed_;
    std::unique_ptr<common::FileReplacement> replacement = std::move(replacement_);
    if (!whole) {
        basloConsole("PDF %s: not written", Context.FileName.c_str());
        replacement->abandon();
        return false;
    }
    if (const int error = replacement->commit()) {
        basloConsole("PDF %s: not put in place (errno %d)", Context.FileName.c_str(), error);
        return false;
    }
    return true;
}

bool CPdfDocumentWriter::Run()
{
    Open();
    WriteHeader();
    WriteRootObjects();
    ConvertPage(Context.FormHandle);
    WriteDocumentScripts();
    WriteXref();
    WriteTrailer();
    return Close();
}
