/*
 * Answers client lookups from a read-only SQLite database that also holds the SQL text of the
 * queries, in its stored_queries table. Each lookup gives Run a query name, parameters and a row
 * callback; Run has Prepare fetch, check and bind the query, then steps through its rows. All of
 * them share the connection gDatabase, which LodrinKeltCliInitialize opens and LodrinKeltClose
 * closes; without it a lookup gives 0. Text is Windows-1251 on the caller's side and UTF-8 in the
 * database.
 */
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>

#include <baslo/baslo.h>
#include <common/ascii.h>
#include <common/cp1251.h>
#include <common/regular_file.h>
#include <common/utf8.h>

#include "home_path.h"
#include "kelt_db.h"
#include "lodrin/lodrin_kelt.h"

namespace {

constexpr const char* kDatabase = "..\\VOCS\\kelt\\kelt_cln.mdb";

sqlite3* gDatabase = nullptr;

// Capitals of the letters Windows-1251 holds: Latin, and Cyrillic with
// the letters of U+0450 to U+045F and U+0491.
char32_t UpperRu(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    // This block lies 0x50 above its capitals: U+0451 becomes U+0401, where the letters from
    // U+0430 need only 0x20.
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c == 0x491)
        return 0x490;
    return c;
}

// Backs the SQL function upper_ru, needed because SQLite's built-in upper() changes ASCII letters
// only. NULL stays NULL, and bytes that are not valid UTF-8 are copied unchanged.
void UpperRuFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // Asked for after sqlite3_value_text, which may convert the value; the size then belongs to
    // the UTF-8 text.
    const auto size = static_cast<size_t>(sqlite3_value_bytes(values[0]));
    std::string upper;
    upper.reserve(size);
    for (size_t at = 0; at < size;) {
        const common::Utf8Step step = common::decodeUtf8At(text, size, at);
        if (step.valid) {
            char bytes[4];
            upper.append(bytes, common::encodeUtf8(UpperRu(step.codePoint), bytes));
        } else {
            upper.append(text + at, step.length);
        }
        at += step.length;
    }
    sqlite3_result_text(context, upper.data(), static_cast<int>(upper.size()), SQLITE_TRANSIENT);
}

// Stored queries may read and call functions, nothing else: no attaching
// of other files, no pragmas, no writing.
int ReadOnlyAuthorizer(void*, int action, const char*, const char*, const char*, const char*)
{
    // SQLite calls this while it compiles a statement, and a denial makes the prepare fail before
    // anything runs. The lookup in stored_queries passes through it too.
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// Finalizing a null statement does nothing, so every early return may leave the cleanup to the
// destructor. A copy would finalize the same statement twice.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

using Value = std::variant<const char*, int32_t>;
struct Parameter {
    // Includes the colon, as in ":dog_no", because SQLite matches the name with its prefix.
    const char* name;
    Value value;
};

// The stored query `name`, prepared and its parameters bound; false when
// the query or a parameter is missing or the text is not one SELECT.
bool Prepare(Statement& query, const char* name, std::initializer_list<Parameter> parameters)
{
    Statement lookup;
    if (sqlite3_prepare_v2(gDatabase, "SELECT sql FROM stored_queries WHERE name = ?1", -1, &lookup.stmt, nullptr)
            != SQLITE_OK
        || sqlite3_bind_text(lookup.stmt, 1, name, -1, SQLITE_STATIC) != SQLITE_OK
        || sqlite3_step(lookup.stmt) != SQLITE_ROW)
        return false;
    // This text belongs to the current row of `lookup`, and `tail` will point into it, so `lookup`
    // must stay open and unstepped until the checks below are done.
    const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(lookup.stmt, 0));
    const char* tail = nullptr;
    if (!sql || sqlite3_prepare_v2(gDatabase, sql, -1, &query.stmt, &tail) != SQLITE_OK || !query.stmt)
        return false;
    // One statement, which reads and gives rows.
    while (tail && common::asciiIsSpace(*tail))
        ++tail;
    // "SELECT 1;" followed by blanks passes, while "SELECT 1; SELECT 2" is refused for its tail.
    // EXPLAIN is read-only and gives rows as well, so it needs its own test.
    if ((tail && *tail) || !sqlite3_stmt_readonly(query.stmt) || sqlite3_column_count(query.stmt) == 0
        || sqlite3_stmt_isexplain(query.stmt))
        return false;
    // Every parameter of the query is one of ours and gets its value.
    if (sqlite3_bind_parameter_count(query.stmt) != static_cast<int>(parameters.size()))
        return false;
    // With the counts equal and the names given here distinct, finding each name proves that no
    // parameter of the query is left unbound, which SQLite would read as NULL.
    for (const Parameter& parameter : parameters) {
        const int index = sqlite3_bind_parameter_index(query.stmt, parameter.name);
        if (index == 0)
            return false;
        int bound = SQLITE_OK;
        if (const auto* text = std::get_if<const char*>(&parameter.value)) {
            if (!*text)
                return false;
            const std::string utf8 = common::cp1251ToUtf8(*text);
            // SQLite must take its own copy, since `utf8` ends with this block, before the query
            // is stepped.
            bound = sqlite3_bind_text(query.stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        } else {
            bound = sqlite3_bind_int(query.stmt, index, std::get<int32_t>(parameter.value));
        }
        if (bound != SQLITE_OK)
            return false;
    }
    return true;
}

// Runs a stored query, handing each row to `row` (which returns false to
// stop reading): 1, or 0 on any failure.
int32_t Run(const char* name, std::initializer_list<Parameter> parameters,
            const std::function<bool(sqlite3_stmt*)>& row)
{
    if (!gDatabase)
        return 0;
    // Callbacks build strings and grow vectors, which may throw. The exception ends here as 0, and
    // `query` is finalized on the way out.
    try {
        Statement query;
        if (!Prepare(query, name, parameters))
            return 0;
        int step = SQLITE_ROW;
        // A callback that stops the reading counts as success.
        while ((step = sqlite3_step(query.stmt)) == SQLITE_ROW)
            if (!row(query.stmt))
                return 1;
        // Anything but SQLITE_DONE is an error in mid-read; rows handed over before it stay with
        // the caller.
        return step == SQLITE_DONE ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

std::string TextAt(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text)
        return {};
    return common::utf8ToCp1251(std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))).bytes;
}

std::string WholeNumber(double value)
{
    // The largest double has 309 digits before the point, so the text fits with its sign. 12.6
    // gives "13".
    char text[512];
    std::snprintf(text, sizeof(text), "%.0f", value);
    return text;
}

} // namespace

void LodrinKeltClose()
{
    if (gDatabase) {
        sqlite3_close_v2(gDatabase);
        gDatabase = nullptr;
    }
}

int32_t LodrinKeltCliInitialize()
{
    if (gDatabase)
        return 1;
    char path[BASLO_FIND_BUFFER];
    if (basloNormalizePath(PathFromHome(kDatabase).c_str(), path, sizeof(path)) < 0)
        return 1;
    // The database's own open would wait for ever on a FIFO; it is given
    // only a regular file (or nothing, which it refuses itself).
    const common::FileKind kind = common::fileKindAt(path);
    if (kind != common::FileKind::Regular && kind != common::FileKind::Missing)
        return 1;
    sqlite3* db = nullptr;
    // The handle is closed on failure too, since SQLite usually gives one even when the open
    // fails. It reaches gDatabase only after the function and the authorizer are in place, so no
    // stored query is prepared without them.
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(db, "upper_ru", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      UpperRuFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_set_authorizer(db, ReadOnlyAuthorizer, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return 1;
    }
    gDatabase = db;
    return 1;
}

int32_t LodrinKeltQuery(std::vector<tagLodrinKeltProduct>& products, const char* contract, const char* appendix)
{
    try {
        products.clear();
    } catch (...) {
        return 0;
    }
    const auto take = [&products](sqlite3_stmt* stmt) {
        products.push_back({{TextAt(stmt, 0), TextAt(stmt, 1)}, sqlite3_column_int(stmt, 2),
                            WholeNumber(sqlite3_column_double(stmt, 3))});
        return true;
    };
    // Only a null appendix selects the query by contract alone; an empty string is still bound as
    // :pril_no.
    const int32_t ran = appendix
        ? Run("Q_PRODNAME_BY_DOG_AND_PRIL", {{":dog_no", contract}, {":pril_no", appendix}}, take)
        : Run("Q_PRODNAME_BY_DOGNO", {{":dog_no", contract}}, take);
    return ran ? static_cast<int32_t>(products.size()) : 0;
}

int32_t LodrinKeltQ_DogExist(int32_t* exists, const char* contract)
{
    if (!exists)
        return 0;
    bool found = false;
    // One row settles the question, so the callback stops at once. `exists` is written only after
    // a successful run.
    if (!Run("Q_DOG_NO", {{":dog_no", contract}}, [&found](sqlite3_stmt*) {
            found = true;
            return false;
        }))
        return 0;
    *exists = found ? 1 : 0;
    return 1;
}

int32_t LodrinKeltQ_PrilByDog(std::vector<std::string>& appendices, const char* contract)
{
    // Rows are added behind what the vector already holds; unlike LodrinKeltQuery, nothing is
    // cleared first.
    return Run("Q_PRIL_NO", {{":dog_no", contract}}, [&appendices](sqlite3_stmt* stmt) {
        appendices.push_back(TextAt(stmt, 0));
        return true;
    });
}

int32_t LodrinKeltQ_StanKodByName(std::vector<int32_t>& codes, const char* station)
{
    return Run("Q_STAN_KOD_BY_NAME", {{":st_name", station}}, [&codes](sqlite3_stmt* stmt) {
        codes.push_back(sqlite3_column_int(stmt, 0));
        return true;
    });
}

int32_t LodrinKeltQ_StanNameByKod(std::vector<std::string>& names, int32_t code)
{
    return Run("Q_STAN_NAME_BY_KOD", {{":st_kod", code}}, [&names](sqlite3_stmt* stmt) {
        names.push_back(TextAt(stmt, 0));
        return true;
    });
}

int32_t LodrinKeltQ_AgentNameByDogNo(std::string& agent, const char* contract)
{
    // Takes the first row only. When there is none the result is still 1 and `agent` keeps its old
    // text.
    return Run("Q_AGENT_BY_DOG_NO", {{":dog_no", contract}}, [&agent](sqlite3_stmt* stmt) {
        agent = TextAt(stmt, 0);
        return false;
    });
}
