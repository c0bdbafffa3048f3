#pragma once
// The library's standard vocabulary set: 101 objects built empty when the
// library is loaded, loaded together by LodrinOpenVoc and freed by the last
// LodrinCloseAllVoc. Their files lie in the folder "..\VOCS" beside the
// engine's home folder (one, "VidDeyt", inside it).
//
// A whole-text vocabulary registers as "#" and its file's base name, a word
// list under the name the set gives it (sorted by key, cut at TAB); the
// table is not registered. A missing file leaves its vocabulary empty.

#include <cstdint>

#include <lodrin/file_table.h>
#include <lodrin/voc_search.h>
#include <lodrin/voc_txt_read.h>
#include <lodrin_export.h>

extern "C" {

// Opening is counted: the first call brings the files named in
// "..\VOCS\sync_lst.txt" up to date (a failure shows one message box and
// loading goes on), then loads the set; later calls only count. Always 1.
LODRIN_EXPORT int32_t LodrinOpenVoc();

// Counts one opening down; the last one frees every vocabulary of the set,
// closes the client database, and drops every registration: the word lists
// that clients loaded and still hold are freed with them, and their handles
// serve nothing any more. Nothing happens when the set is not open.
LODRIN_EXPORT void LodrinCloseAllVoc();

} // extern "C"

// The set, in the order of loading.
extern LODRIN_EXPORT CVocTxtRead oblasti;
extern LODRIN_EXPORT CVocTxtRead obl_krai;
extern LODRIN_EXPORT CVocTxtRead towns3;
extern LODRIN_EXPORT CVocTxtRead raioni;
extern LODRIN_EXPORT CVocTxtRead ssr;
extern LODRIN_EXPORT CVocTxtRead krai;
extern LODRIN_EXPORT CVocTxtRead otdelen;
extern LODRIN_EXPORT CVocTxtRead otdabr;
extern LODRIN_EXPORT CVocTxtRead KeyWords;
extern LODRIN_EXPORT CVocTxtRead KWZags;
extern LODRIN_EXPORT CVocTxtRead KWAddrLong;
extern LODRIN_EXPORT CVocTxtRead KWAddrShort;
extern LODRIN_EXPORT CVocTxtRead KWAddr;
extern LODRIN_EXPORT CVocTxtRead Streets;
extern LODRIN_EXPORT CVocTxtRead poselki;
extern LODRIN_EXPORT CVocTxtRead munits;
extern LODRIN_EXPORT CVocTxtRead gorodc;
extern LODRIN_EXPORT CVocTxtRead goroda;
extern LODRIN_EXPORT CVocTxtRead streettype;
extern LODRIN_EXPORT CVocTxtRead street_attrib;
extern LODRIN_EXPORT CVocTxtRead month;
extern LODRIN_EXPORT CVocTxtRead bank_abbr;
extern LODRIN_EXPORT CVocTxtRead bank_name;
extern LODRIN_EXPORT CVocTxtRead bank_word;
extern LODRIN_EXPORT CVocTxtRead extra_attr;
extern LODRIN_EXPORT CVocTxtRead nas_punkt;
extern LODRIN_EXPORT CVocSearch NdsWord;
extern LODRIN_EXPORT CVocSearch PlatWord;
extern LODRIN_EXPORT CVocSearch month_sh;
extern LODRIN_EXPORT CVocSearch month_im;
extern LODRIN_EXPORT CVocSearch vidoplat;
extern LODRIN_EXPORT CVocSearch kodstrah;
extern LODRIN_EXPORT CVocSearch bankname_seq;
extern LODRIN_EXPORT CVocSearch bankabbr_seq;
extern LODRIN_EXPORT CVocSearch gorod_seq;
extern LODRIN_EXPORT CVocSearch nam_seq;
extern LODRIN_EXPORT CVocSearch fam_seq;
extern LODRIN_EXPORT CVocSearch secnam_seq;
extern LODRIN_EXPORT CVocSearch OtdName;
extern LODRIN_EXPORT CVocSearch street_seq;
extern LODRIN_EXPORT CVocSearch streettype_seq;
extern LODRIN_EXPORT CVocSearch TerrUs;
extern LODRIN_EXPORT CVocSearch TerrUs4;
extern LODRIN_EXPORT CVocSearch OsobUs;
extern LODRIN_EXPORT CVocSearch TrudSt;
extern LODRIN_EXPORT CVocSearch TrudSt4;
extern LODRIN_EXPORT CVocSearch VslLet;
extern LODRIN_EXPORT CVocSearch VslLet4;
extern LODRIN_EXPORT CVocSearch KodPos1;
extern LODRIN_EXPORT CVocSearch KodPos2;
extern LODRIN_EXPORT CVocSearch DopSvd;
extern LODRIN_EXPORT CVocSearch VidDeyt;
extern LODRIN_EXPORT CVocSearch NumSot;
extern LODRIN_EXPORT CVocSearch NumDec;
extern LODRIN_EXPORT CVocSearch NumUno;
extern LODRIN_EXPORT CVocSearch KopWd;
extern LODRIN_EXPORT CVocSearch RubWd;
extern LODRIN_EXPORT CVocSearch TisWd;
extern LODRIN_EXPORT CVocSearch MilWd;
extern LODRIN_EXPORT CVocSearch vsFacultet;
extern LODRIN_EXPORT CVocSearch vsVuzName;
extern LODRIN_EXPORT CVocSearch vsOtprKod;
extern LODRIN_EXPORT CVocSearch vsStanKod;
extern LODRIN_EXPORT CVocSearch vsGrKod;
extern LODRIN_EXPORT CVocSearch vsVagTip;
extern LODRIN_EXPORT CVocSearch vsVidPlatega;
extern LODRIN_EXPORT CVocSearch vsNameMen;
extern LODRIN_EXPORT CVocSearch vsNameWomen;
extern LODRIN_EXPORT CVocSearch vsCountry;
extern LODRIN_EXPORT CVocSearch vsTownPos;
extern LODRIN_EXPORT CVocSearch vsSurnFrnR;
extern LODRIN_EXPORT CVocSearch vsSurnFrnE;
extern LODRIN_EXPORT CVocSearch vsNameFrnR;
extern LODRIN_EXPORT CVocSearch vsNameFrnE;
extern LODRIN_EXPORT CVocSearch vsTselVisita;
extern LODRIN_EXPORT CVocSearch vsCityCons;
extern LODRIN_EXPORT CVocSearch vsVagTsis;
extern LODRIN_EXPORT CVocSearch vsTovar;
extern LODRIN_EXPORT CVocSearch vsPril;
extern LODRIN_EXPORT CVocSearch vsKatPlat;
extern LODRIN_EXPORT CVocSearch vsProfession;
extern LODRIN_EXPORT CVocSearch vsVidDeyat;
extern LODRIN_EXPORT CVocSearch vsMpfKemVydan;
extern LODRIN_EXPORT CVocSearch vsMpfCntr;
extern LODRIN_EXPORT CVocSearch vsStations;
extern LODRIN_EXPORT CFileTable ftPlatStrVzn;
extern LODRIN_EXPORT CVocSearch vsVidValut;
extern LODRIN_EXPORT CVocSearch vsKodTekstil;
extern LODRIN_EXPORT CVocSearch vsKodGelezn;
extern LODRIN_EXPORT CVocSearch vsKodLesoZag;
extern LODRIN_EXPORT CVocSearch vsKodOsugd;
extern LODRIN_EXPORT CVocSearch vsKodPogarn;
extern LODRIN_EXPORT CVocSearch vsKodGorn;
extern LODRIN_EXPORT CVocSearch vsKemVidKW;
extern LODRIN_EXPORT CVocSearch vsDistricts;
extern LODRIN_EXPORT CVocSearch vsDocType;
extern LODRIN_EXPORT CVocSearch vsDocTypeEx;
extern LODRIN_EXPORT CVocSearch vsPsp3000;
extern LODRIN_EXPORT CVocSearch vsRaion;
extern LODRIN_EXPORT CVocSearch vsOblast;
extern LODRIN_EXPORT CVocSearch vsKrai;