/*
 * Holds the standard vocabularies as global objects and loads and frees them as one set, counted
 * by gOpenCount. The first LodrinOpenVoc starts the tracer, synchronises the files and loads each
 * row of kStandardSet; further opens only raise the count. The LodrinCloseAllVoc that brings the
 * count back to 0 frees the contents by kind, closes the client database and the tracer, deletes
 * what clients left registered and resets the handle map. The global objects themselves outlive
 * this, so the set can be opened again.
 */
#include "lodrin/lodrin_std.h"

#include <string>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>

#include "dmelk.h"
#include "home_path.h"
#include "kelt_db.h"
#include "trace.h"
#include "voc_sync_list.h"

using namespace common::literals;

// The objects from here to vsKrai have static storage and must not be deleted. A new one also
// needs a row in kStandardSet, since the loading and freeing here go through that table alone.
CVocTxtRead oblasti;
CVocTxtRead obl_krai;
CVocTxtRead towns3;
CVocTxtRead raioni;
CVocTxtRead ssr;
CVocTxtRead krai;
CVocTxtRead otdelen;
CVocTxtRead otdabr;
CVocTxtRead KeyWords;
CVocTxtRead KWZags;
CVocTxtRead KWAddrLong;
CVocTxtRead KWAddrShort;
CVocTxtRead KWAddr;
CVocTxtRead Streets;
CVocTxtRead poselki;
CVocTxtRead munits;
CVocTxtRead gorodc;
CVocTxtRead goroda;
// Reads the same st_type.di1 as streettype_seq, so a change to that file reaches both objects.
CVocTxtRead streettype;
CVocTxtRead street_attrib;
CVocTxtRead month;
CVocTxtRead bank_abbr;
CVocTxtRead bank_name;
CVocTxtRead bank_word;
CVocTxtRead extra_attr;
CVocTxtRead nas_punkt;
// From here on the word lists, which unlike the text vocabularies are loaded under a name. Clients
// ask for that name and not for the variable.
CVocSearch NdsWord;
CVocSearch PlatWord;
// Loaded under the name "Month"; the list named "Month_Im" is month_im.
CVocSearch month_sh;
CVocSearch month_im;
CVocSearch vidoplat;
CVocSearch kodstrah;
// Shares bankname.di1 with bank_name, as bankabbr_seq shares bankabbr.di1 with bank_abbr: the same
// words, once as a text vocabulary and once as a named list.
CVocSearch bankname_seq;
CVocSearch bankabbr_seq;
CVocSearch gorod_seq;
CVocSearch nam_seq;
CVocSearch fam_seq;
CVocSearch secnam_seq;
// Reads otdelen.di1 from the std folder, while the text vocabulary otdelen reads a file of the
// same name under vopa\rec\psp_otd. A change to one does not reach the other.
CVocSearch OtdName;
CVocSearch street_seq;
CVocSearch streettype_seq;
CVocSearch TerrUs;
CVocSearch TerrUs4;
CVocSearch OsobUs;
CVocSearch TrudSt;
CVocSearch TrudSt4;
CVocSearch VslLet;
CVocSearch VslLet4;
CVocSearch KodPos1;
CVocSearch KodPos2;
CVocSearch DopSvd;
CVocSearch VidDeyt;
CVocSearch NumSot;
CVocSearch NumDec;
CVocSearch NumUno;
CVocSearch KopWd;
CVocSearch RubWd;
CVocSearch TisWd;
CVocSearch MilWd;
CVocSearch vsFacultet;
CVocSearch vsVuzName;
CVocSearch vsOtprKod;
CVocSearch vsStanKod;
CVocSearch vsGrKod;
CVocSearch vsVagTip;
CVocSearch vsVidPlatega;
CVocSearch vsNameMen;
CVocSearch vsNameWomen;
CVocSearch vsCountry;
CVocSearch vsTownPos;
CVocSearch vsSurnFrnR;
CVocSearch vsSurnFrnE;
CVocSearch vsNameFrnR;
CVocSearch vsNameFrnE;
CVocSearch vsTselVisita;
CVocSearch vsCityCons;
CVocSearch vsVagTsis;
CVocSearch vsTovar;
CVocSearch vsPril;
CVocSearch vsKatPlat;
CVocSearch vsProfession;
CVocSearch vsVidDeyat;
// Loaded as "Ovd", a name that cannot be told from the variable; the table below is the place to
// look such names up.
CVocSearch vsMpfKemVydan;
CVocSearch vsMpfCntr;
CVocSearch vsStations;
// The one file table of the set. It is loaded with separators and a line end in place of a name,
// and emptied by Clear.
CFileTable ftPlatStrVzn;
CVocSearch vsVidValut;
CVocSearch vsKodTekstil;
CVocSearch vsKodGelezn;
CVocSearch vsKodLesoZag;
CVocSearch vsKodOsugd;
CVocSearch vsKodPogarn;
CVocSearch vsKodGorn;
CVocSearch vsKemVidKW;
CVocSearch vsDistricts;
CVocSearch vsDocType;
CVocSearch vsDocTypeEx;
CVocSearch vsPsp3000;
CVocSearch vsRaion;
CVocSearch vsOblast;
CVocSearch vsKrai;
namespace {

// One member of the set: exactly one of the three objects is given.
struct StdVoc {
    // LoadSet tests `text`, then `list`, and takes `table` for granted when both are null, so a
    // row without any object would dereference a null pointer.
    CVocTxtRead* text;
    CVocSearch* list;
    CFileTable* table;
    const char* path;
    // The key LodrinGetVoc and LodrinLoadVoc search for. A client that loads a vocabulary under a
    // name already registered shares that object, whatever path it gave.
    const char* name; // word lists only
};

// Rows are loaded from top to bottom, and each pass of the closing walks them in the same order. A
// file may serve two rows: goroda.di1 fills goroda as text and gorod_seq as the list "Gorod".
const StdVoc kStandardSet[] = {
    {&oblasti, nullptr, nullptr, "..\\VOCS\\std\\oblasti.di1", nullptr},
    {&obl_krai, nullptr, nullptr, "..\\VOCS\\std\\oblkrai.di1", nullptr},
    {&towns3, nullptr, nullptr, "..\\VOCS\\std\\towns.di1", nullptr},
    {&raioni, nullptr, nullptr, "..\\VOCS\\std\\raioni.di1", nullptr},
    {&ssr, nullptr, nullptr, "..\\VOCS\\std\\ssr.di1", nullptr},
    {&krai, nullptr, nullptr, "..\\VOCS\\std\\krai.di1", nullptr},
    {&otdelen, nullptr, nullptr, "..\\VOCS\\vopa\\rec\\psp_otd\\otdelen.di1", nullptr},
    {&otdabr, nullptr, nullptr, "..\\VOCS\\vopa\\rec\\psp_otd\\otdabr.di1", nullptr},
    {&KeyWords, nullptr, nullptr, "..\\VOCS\\vopa\\rec\\psp_otd\\keywords.di1", nullptr},
    {&KWZags, nullptr, nullptr, "..\\VOCS\\vopa\\rec\\psp_otd\\kwzags.di1", nullptr},
    {&KWAddrLong, nullptr, nullptr, "..\\VOCS\\std\\address\\kwaddr_l.di1", nullptr},
    {&KWAddrShort, nullptr, nullptr, "..\\VOCS\\std\\address\\kwaddr_s.di1", nullptr},
    {&KWAddr, nullptr, nullptr, "..\\VOCS\\std\\address\\kwaddr.di1", nullptr},
    {&Streets, nullptr, nullptr, "..\\VOCS\\std\\streets.di1", nullptr},
    {&poselki, nullptr, nullptr, "..\\VOCS\\std\\poselki.di1", nullptr},
    {&munits, nullptr, nullptr, "..\\VOCS\\std\\munits.di1", nullptr},
    {&gorodc, nullptr, nullptr, "..\\VOCS\\std\\gorodc.di1", nullptr},
    {&goroda, nullptr, nullptr, "..\\VOCS\\std\\goroda.di1", nullptr},
    {&streettype, nullptr, nullptr, "..\\VOCS\\std\\address\\st_type.di1", nullptr},
    {&street_attrib, nullptr, nullptr, "..\\VOCS\\std\\address\\st_attr.di1", nullptr},
    {&month, nullptr, nullptr, "..\\VOCS\\std\\month.di1", nullptr},
    {&bank_abbr, nullptr, nullptr, "..\\VOCS\\semo\\rec\\bnk_name\\bankabbr.di1", nullptr},
    {&bank_name, nullptr, nullptr, "..\\VOCS\\semo\\rec\\bnk_name\\bankname.di1", nullptr},
    {&bank_word, nullptr, nullptr, "..\\VOCS\\semo\\rec\\bnk_name\\bankword.di1", nullptr},
    {&extra_attr, nullptr, nullptr, "..\\VOCS\\semo\\rec\\bnk_name\\extrattr.di1", nullptr},
    {&nas_punkt, nullptr, nullptr, "..\\VOCS\\std\\naspunkt.di1", nullptr},
    {nullptr, &NdsWord, nullptr, "..\\VOCS\\semo\\rec\\nds\\NdsWord.txt", "NdsWord"},
    {nullptr, &PlatWord, nullptr, "..\\VOCS\\semo\\rec\\cli_name\\PlatWord.txt", "PlatWord"},
    {nullptr, &month_sh, nullptr, "..\\VOCS\\std\\month_sh.di1", "Month"},
    {nullptr, &month_im, nullptr, "..\\VOCS\\std\\month_im.di1", "Month_Im"},
    {nullptr, &vidoplat, nullptr, "..\\VOCS\\vopa\\vidoplat.di1", "VidOplat"},
    {nullptr, &kodstrah, nullptr, "..\\VOCS\\vopa\\kodstrah.di1", "KodStrah"},
    {nullptr, &bankname_seq, nullptr, "..\\VOCS\\semo\\rec\\bnk_name\\bankname.di1", "BankName"},
    {nullptr, &bankabbr_seq, nullptr, "..\\VOCS\\semo\\rec\\bnk_name\\bankabbr.di1", "BankAbbr"},
    {nullptr, &gorod_seq, nullptr, "..\\VOCS\\std\\goroda.di1", "Gorod"},
    {nullptr, &nam_seq, nullptr, "..\\VOCS\\std\\name.di1", "Name"},
    {nullptr, &fam_seq, nullptr, "..\\VOCS\\std\\surname.di1", "SurName"},
    {nullptr, &secnam_seq, nullptr, "..\\VOCS\\std\\secname.di1", "SecName"},
    {nullptr, &OtdName, nullptr, "..\\VOCS\\std\\otdelen.di1", "OtdName"},
    {nullptr, &street_seq, nullptr, "..\\VOCS\\std\\streets.di1", "Street"},
    {nullptr, &streettype_seq, nullptr, "..\\VOCS\\std\\address\\st_type.di1", "Street_Type"},
    {nullptr, &TerrUs, nullptr, "..\\VOCS\\vopa\\TerrUs.di1", "TerrUs"},
    {nullptr, &TerrUs4, nullptr, "..\\VOCS\\vopa\\TerrUs4.di1", "TerrUs4"},
    {nullptr, &OsobUs, nullptr, "..\\VOCS\\vopa\\OsobUs.di1", "OsobUs"},
    {nullptr, &TrudSt, nullptr, "..\\VOCS\\vopa\\TrudSt.di1", "TrudSt"},
    {nullptr, &TrudSt4, nullptr, "..\\VOCS\\vopa\\TrudSt4.di1", "TrudSt4"},
    {nullptr, &VslLet, nullptr, "..\\VOCS\\vopa\\VslLet.di1", "VslLet"},
    {nullptr, &VslLet4, nullptr, "..\\VOCS\\vopa\\VslLet4.di1", "VslLet4"},
    {nullptr, &KodPos1, nullptr, "..\\VOCS\\vopa\\KodPos1.di1", "KodPos1"},
    {nullptr, &KodPos2, nullptr, "..\\VOCS\\vopa\\KodPos2.di1", "KodPos2"},
    {nullptr, &DopSvd, nullptr, "..\\VOCS\\vopa\\DopSvd.di1", "DopSvd"},
    {nullptr, &VidDeyt, nullptr, ".\\voc\\vopa\\VidDeyt.di1", "VidDeyt"},
    {nullptr, &NumSot, nullptr, "..\\VOCS\\std\\summa\\NumSot.di1", "NumSot"},
    {nullptr, &NumDec, nullptr, "..\\VOCS\\std\\summa\\NumDec.di1", "NumDec"},
    {nullptr, &NumUno, nullptr, "..\\VOCS\\std\\summa\\NumUno.di1", "NumUno"},
    {nullptr, &KopWd, nullptr, "..\\VOCS\\std\\summa\\KopWd.di1", "KopWd"},
    {nullptr, &RubWd, nullptr, "..\\VOCS\\std\\summa\\RubWd.di1", "RubWd"},
    {nullptr, &TisWd, nullptr, "..\\VOCS\\std\\summa\\TisWd.di1", "TisWd"},
    {nullptr, &MilWd, nullptr, "..\\VOCS\\std\\summa\\MilWd.di1", "MilWd"},
    {nullptr, &vsFacultet, nullptr, "..\\VOCS\\tiko\\Facultet.di1", "Facultet"},
    {nullptr, &vsVuzName, nullptr, "..\\VOCS\\tiko\\Vuzname.di1", "VuzName"},
    {nullptr, &vsOtprKod, nullptr, "..\\VOCS\\gurf\\Otpr_Kod.di2", "OtprKod"},
    {nullptr, &vsStanKod, nullptr, "..\\VOCS\\gurf\\Stan_Kod.di2", "StanKod"},
    {nullptr, &vsGrKod, nullptr, "..\\VOCS\\gurf\\Gr_Kod.di2", "GrKod"},
    {nullptr, &vsVagTip, nullptr, "..\\VOCS\\gurf\\Vag_Tip.di2", "VagTip"},
    {nullptr, &vsVidPlatega, nullptr, "..\\VOCS\\semo\\VidPl.di1", "VidPlat"},
    {nullptr, &vsNameMen, nullptr, "..\\VOCS\\std\\NameM.di1", "NameMen"},
    {nullptr, &vsNameWomen, nullptr, "..\\VOCS\\std\\NameW.di1", "NameWomen"},
    {nullptr, &vsCountry, nullptr, "..\\VOCS\\std\\Country.di1", "Country"},
    {nullptr, &vsTownPos, nullptr, "..\\VOCS\\std\\Towns.di1", "TownPos"},
    {nullptr, &vsSurnFrnR, nullptr, "..\\VOCS\\std\\SurnFrnR.di1", "SurnFrnR"},
    {nullptr, &vsSurnFrnE, nullptr, "..\\VOCS\\std\\SurnFrnE.di1", "SurnFrnE"},
    {nullptr, &vsNameFrnR, nullptr, "..\\VOCS\\std\\NameFrnR.di1", "NameFrnR"},
    {nullptr, &vsNameFrnE, nullptr, "..\\VOCS\\std\\NameFrnE.di1", "NameFrnE"},
    {nullptr, &vsTselVisita, nullptr, "..\\VOCS\\zulk\\TsVisit.di1", "TselVisit"},
    {nullptr, &vsCityCons, nullptr, "..\\VOCS\\zulk\\CityCons.di1", "CityCons"},
    {nullptr, &vsVagTsis, nullptr, "..\\VOCS\\kelt\\vag_ts.di1", "VagTsis"},
    {nullptr, &vsTovar, nullptr, "..\\VOCS\\kelt\\tovar.di1", "Tovar"},
    {nullptr, &vsPril, nullptr, "..\\VOCS\\kelt\\pril.di1", "Prilog"},
    {nullptr, &vsKatPlat, nullptr, "..\\VOCS\\wobe\\pl_kat.di1", "KatPlat"},
    {nullptr, &vsProfession, nullptr, "..\\VOCS\\wobe\\prof.di1", "Profess"},
    {nullptr, &vsVidDeyat, nullptr, "..\\VOCS\\wobe\\vid_det.di1", "VidDet"},
    {nullptr, &vsMpfKemVydan, nullptr, "..\\VOCS\\wobe\\ovd.di1", "Ovd"},
    {nullptr, &vsMpfCntr, nullptr, "..\\VOCS\\wobe\\mpf_cntr.di1", "MpfCntr"},
    {nullptr, &vsStations, nullptr, "..\\VOCS\\kelt\\Station.di1", "Stations"},
    {nullptr, nullptr, &ftPlatStrVzn, "..\\VOCS\\vopa\\strahvzn.tbl", nullptr},
    {nullptr, &vsVidValut, nullptr, "..\\VOCS\\vopa\\valut.di1", "VidValut"},
    {nullptr, &vsKodTekstil, nullptr, "..\\VOCS\\vopa\\kodtex.di1", "KodTekstil"},
    {nullptr, &vsKodGelezn, nullptr, "..\\VOCS\\vopa\\kodjelez.di1", "KodGelezn"},
    {nullptr, &vsKodLesoZag, nullptr, "..\\VOCS\\vopa\\kodles.di1", "KodLesoZag"},
    {nullptr, &vsKodOsugd, nullptr, "..\\VOCS\\vopa\\kodosujd.di1", "KodOsugd"},
    {nullptr, &vsKodPogarn, nullptr, "..\\VOCS\\vopa\\kodpojar.di1", "KodPogarn"},
    {nullptr, &vsKodGorn, nullptr, "..\\VOCS\\vopa\\kodgorn.di1", "KodGorn"},
    {nullptr, &vsKemVidKW, nullptr, "..\\VOCS\\vopa\\Rec\\psp_otd\\VidPspKW.di1", "VidPspKW"},
    {nullptr, &vsDistricts, nullptr, "..\\VOCS\\std\\district.di1", "Distr"},
    {nullptr, &vsDocType, nullptr, "..\\VOCS\\vopa\\doctype.di1", "DocType"},
    {nullptr, &vsDocTypeEx, nullptr, "..\\VOCS\\vopa\\rec\\doctypEx.di1", "DocTypeEx"},
    {nullptr, &vsPsp3000, nullptr, "..\\VOCS\\vopa\\psp3000.di1", "Psp3000"},
    {nullptr, &vsRaion, nullptr, "..\\VOCS\\std\\raioni.di1", "Raion"},
    {nullptr, &vsOblast, nullptr, "..\\VOCS\\std\\oblasti.di1", "Obl"},
    {nullptr, &vsKrai, nullptr, "..\\VOCS\\std\\oblasti.di1", "Krai"},};

constexpr const char* kSyncList = "..\\VOCS\\sync_lst.txt";
constexpr const char* kTableSeparators = "\t\n\r ";

// Opens not yet matched by a close; the set is loaded when it goes from 0 to 1 and freed when it
// returns to 0. It is a plain integer, so opens and closes must not run at the same time on
// several threads.
int32_t gOpenCount = 0;

void Synchronise()
{
    // The list file is optional: without it there is nothing to synchronise, and no message is
    // shown.
    if (!basloCheckFile(PathFromHome(kSyncList).c_str()))
        return;
    CVocSyncList list(kSyncList);
    // A failure is only reported. LodrinOpenVoc goes on to load the set from the files as they
    // are.
    if (list.Run() == 0)
        basloRptMessageBox("Unable to synchronize vocabularies. Some vocabularies may be disabled. "
                           "Check ..\\VOCS\\sync_lst.txt file for valid format and file names.",
                           "Lodrin.dll", BASLO_MB_ICONSTOP, 0);
}

void LoadSet()
{
    for (const StdVoc& voc : kStandardSet) {
        if (voc.text) {
            // The mark keeps LodrinCloseVoc and FreeClientVocs from calling delete on a global
            // object, even when a client has released its last reference. It is set before Load,
            // so it already holds once the vocabulary can be found.
            voc.text->MarkOwnedByLibrary();
            voc.text->Load(voc.path);
        } else if (voc.list) {
            voc.list->MarkOwnedByLibrary();
            // The 0 passes no flags; a client's LodrinLoadVoc may pass LODRIN_VOC_FILE_ORDER in
            // this place.
            voc.list->Load(voc.path, voc.name, 0);
        } else {
            // As with the other two kinds, the result is not looked at, and the loop goes on to
            // the next row.
            voc.table->Load(voc.path, kTableSeparators, '\n');
        }
    }
}

// Every vocabulary still registered that a client loaded is freed: its
// registration is about to go, and nothing could reach or free it later.
void FreeClientVocs()
{
    // Handles run from 1 to kMaxEntries inclusive; 0 is what the handle functions return for
    // failure. Numbers without a vocabulary give null and are passed over.
    for (int32_t handle = 1; handle <= CLodrinMapVocHandle::kMaxEntries; ++handle) {
        CLodrinVoc* voc = CLodrinVoc::GiveVoc(handle);
        // Reference counts play no part here: a vocabulary some client still holds is deleted too,
        // and its handle and word pointers must not be used after the last close.
        if (voc && !voc->IsOwnedByLibrary()) {
            // Destroy comes before delete, the same order as in LodrinCloseVoc.
            voc->Destroy();
            delete voc;
        }
    }
}

} // namespace

extern "C" {

int32_t LodrinOpenVoc()
{
    // The count goes up before any work and stays up whatever the loading meets, so each open
    // needs its own close. After two opens the first close only brings the count from 2 to 1, and
    // the second frees the set.
    if (++gOpenCount > 1)
        return 1;
    // Comes first so that the tracer and its nodes are there while the files are synchronised and
    // loaded. The result is ignored, because a missing tracer must not stop the opening.
    LDMelk_Init(0, 0);
    LDMelk_RegisterNode(kNodeVocs, "Словари (Lodrin.dll)"_cp1251.c_str(), nullptr);
    // Names kNodeVocs as its parent, so that node has to be registered before it.
    LDMelk_RegisterNode(kNodeRegVoc, "Регистрация"_cp1251.c_str(), kNodeVocs);
    // Must come before LoadSet, which would otherwise read the files as they were before the
    // synchronising.
    Synchronise();
    LoadSet();
    return 1;
}

void LodrinCloseAllVoc()
{
    // A close without an open returns before the decrement, so the count cannot fall below 0 and
    // the next open still loads the set.
    if (gOpenCount <= 0 || --gOpenCount > 0)
        return;
    // Each kind gets its own pass over the table. The objects stay in place and only their
    // contents go, which lets a later LodrinOpenVoc fill them again.
    for (const StdVoc& voc : kStandardSet)
        if (voc.text)
            voc.text->FreeText();
    for (const StdVoc& voc : kStandardSet)
        if (voc.list)
            voc.list->Free();
    // The client database closes with the set, though LodrinOpenVoc does not open it: after a new
    // open a client has to call LodrinKeltCliInitialize again before its queries give rows.
    LodrinKeltClose();
    for (const StdVoc& voc : kStandardSet)
        if (voc.table)
            voc.table->Clear();
    // Once the tracer is unloaded its table is empty, so a hook reached from the steps below
    // returns its default.
    LDMelk_Done();
    FreeClientVocs();
    // Has to be last: FreeClientVocs finds the clients' objects through their handles, and with
    // the map reset first they would stay allocated with no way to reach them.
    CLodrinVoc::resetHndlMap();
}

} // extern "C"
