#pragma once
// Queries of one client's database: contracts, their appendices and
// products, and railway stations. The database is the file
// "..\VOCS\kelt\kelt_cln.mdb" beside the engine's home folder, an SQLite
// file opened read-only. Its named queries are kept in the table
// stored_queries(name, sql), one SELECT each, whose parameters (":dog_no",
// ":pril_no", ":st_name", ":st_kod") are bound by name. Texts are UTF-8 in
// the file and Windows-1251 here; the SQL function upper_ru(text) gives the
// capitals of Cyrillic and Latin letters, for names that match without
// regard to case.
//
// Every function gives 0 when the database is not open, the query or one of
// its parameters is missing, the stored text is not a single SELECT, or the
// database reports an error; results appended before an error stay. None
// throws. One thread.

#include <cstdint>
#include <string>
#include <vector>

#include <lodrin_export.h>

// One row of the product queries.
struct tagLodrinKeltProduct {
    std::vector<std::string> names; // fields 0 and 1
    int32_t value;                  // field 2
    std::string number;             // field 3, rounded to a whole number
};

// Opens the database when it is not open. 1 always: a database that did not
// open shows in the 0 of every query.
LODRIN_EXPORT int32_t LodrinKeltCliInitialize();

// Empties the list, then fills it with the products of the contract, of one
// appendix when `appendix` is not null (an empty text is an appendix too).
// The number of products.
LODRIN_EXPORT int32_t LodrinKeltQuery(std::vector<tagLodrinKeltProduct>& products, const char* contract,
                                      const char* appendix);

// *exists becomes 1 when the contract is there, else 0; it is written only
// when the query succeeded (1).
LODRIN_EXPORT int32_t LodrinKeltQ_DogExist(int32_t* exists, const char* contract);

// Appends the contract's appendix numbers.
LODRIN_EXPORT int32_t LodrinKeltQ_PrilByDog(std::vector<std::string>& appendices, const char* contract);

// Appends the codes of the stations of that name.
LODRIN_EXPORT int32_t LodrinKeltQ_StanKodByName(std::vector<int32_t>& codes, const char* station);

// Appends the names of the stations of that code.
LODRIN_EXPORT int32_t LodrinKeltQ_StanNameByKod(std::vector<std::string>& names, int32_t code);

// The contract's agent, when there is one, replaces `agent`.
LODRIN_EXPORT int32_t LodrinKeltQ_AgentNameByDogNo(std::string& agent, const char* contract);
