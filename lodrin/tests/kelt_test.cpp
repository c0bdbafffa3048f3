// The client database: the fixture is built with the sqlite3 command in a
// home folder of the test's own, and its seven stored queries run through
// the query layer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <engine_testing/tool_run.h>
#include <lodrin/lodrin_kelt.h>

#include "kelt_db.h"
#include "lodrin_testing.h"

namespace fs = std::filesystem;
using lodrin_testing::W;

namespace {

// Exercises the stored-query layer against a real SQLite file in the scratch folder. Each test
// starts with the layer closed and no database; BuildFixture makes the file,
// LodrinKeltCliInitialize then opens it, and the queries are judged both by their return value and
// by what they leave in their output arguments. The file has to be in place before the layer is
// initialised, and a test that changes it later closes the layer first and initialises it again.
class KeltDatabase : public lodrin_testing::VocTest {
protected:
    void SetUp() override
    {
        VocTest::SetUp();
        // The layer's state lives outside this object, so it is closed here as well: the queries
        // must fail until a test initialises the layer itself.
        LodrinKeltClose();
    }
    void TearDown() override
    {
        // Closed while the scratch folder still exists and before the base class restores
        // BASLO_HOME.
        LodrinKeltClose();
        VocTest::TearDown();
    }

    fs::path Database() const { return scratch() / "VOCS" / "kelt" / "kelt_cln.mdb"; }

    // Runs SQL on the database file with the sqlite3 command.
    void Sql(const std::string& sql)
    {
        // With -bail the command stops at the first failing statement and exits with an error, so
        // a script that ran only in part is caught below.
        const engine_testing::ToolRun run = engine_testing::runTool({"sqlite3", "-bail", Database().string()}, sql);
        // A fatal assertion leaves only this helper; the calling test goes on, so later failures
        // may merely follow from this one.
        ASSERT_EQ(run.status, 0) << run.err;
    }

    void BuildFixture()
    {
        const char* source = std::getenv("ENGINE_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        // The sqlite3 command creates a missing database file but not its folders.
        fs::create_directories(Database().parent_path());
        Sql(lodrin_testing::ReadFile(fs::path(source) / "lodrin/tests/fixtures/kelt_cln.sql"));
    }

    // Every query, each giving 0 when the database cannot serve it.
    static void ExpectEveryQueryFails()
    {
        std::vector<tagLodrinKeltProduct> products;
        std::vector<std::string> texts;
        std::vector<int32_t> codes;
        std::string agent = "unchanged";
        // Neither 0 nor 1, so a failing query that still wrote its answer would show.
        int32_t exists = -7;
        EXPECT_EQ(LodrinKeltQuery(products, W("Д-17").c_str(), nullptr), 0);
        EXPECT_EQ(LodrinKeltQuery(products, W("Д-17").c_str(), "1"), 0);
        EXPECT_EQ(LodrinKeltQ_DogExist(&exists, W("Д-17").c_str()), 0);
        EXPECT_EQ(exists, -7);
        EXPECT_EQ(LodrinKeltQ_PrilByDog(texts, W("Д-17").c_str()), 0);
        EXPECT_EQ(LodrinKeltQ_StanKodByName(codes, W("МОСКВА").c_str()), 0);
        EXPECT_EQ(LodrinKeltQ_StanNameByKod(texts, 2000), 0);
        EXPECT_EQ(LodrinKeltQ_AgentNameByDogNo(agent, W("Д-17").c_str()), 0);
        EXPECT_EQ(agent, "unchanged");
        EXPECT_TRUE(products.empty() && texts.empty() && codes.empty());
    }
};

TEST_F(KeltDatabase, QueriesGiveTheFixtureRows)
{
    BuildFixture();
    ExpectEveryQueryFails(); // not opened yet
    ASSERT_EQ(LodrinKeltCliInitialize(), 1);

    const std::string contract = W("Д-17");
    std::vector<tagLodrinKeltProduct> products;
    // This query returns its number of rows, while the others return 1 for having run; its 0 can
    // therefore mean no rows or a failure.
    ASSERT_EQ(LodrinKeltQuery(products, contract.c_str(), nullptr), 3);
    EXPECT_EQ(products[0].names, (std::vector<std::string>{W("Уголь каменный"), W("уголь")}));
    EXPECT_EQ(products[0].value, 120);
    EXPECT_EQ(products[0].number, "13");
    EXPECT_EQ(products[1].number, "3");
    EXPECT_EQ(products[2].number, "1000");
    // The same list again holds one result; an appendix narrows it, and an
    // empty appendix is an appendix too.
    ASSERT_EQ(LodrinKeltQuery(products, contract.c_str(), "1"), 2);
    EXPECT_EQ(products.size(), 2u);
    EXPECT_EQ(products[1].names[0], W("Щебень"));
    EXPECT_EQ(LodrinKeltQuery(products, contract.c_str(), ""), 0);
    EXPECT_TRUE(products.empty());

    int32_t exists = -1;
    EXPECT_EQ(LodrinKeltQ_DogExist(&exists, contract.c_str()), 1);
    EXPECT_EQ(exists, 1);
    // A value is bound, never part of the SQL.
    EXPECT_EQ(LodrinKeltQ_DogExist(&exists, "x' OR '1'='1"), 1);
    // Spliced into the SQL, the OR would have matched every row and left the earlier 1 in place.
    EXPECT_EQ(exists, 0);

    std::vector<std::string> appendices;
    EXPECT_EQ(LodrinKeltQ_PrilByDog(appendices, contract.c_str()), 1);
    // This query appends, so two calls leave "1", "2" twice, whereas LodrinKeltQuery replaces the
    // list.
    EXPECT_EQ(LodrinKeltQ_PrilByDog(appendices, contract.c_str()), 1);
    EXPECT_EQ(appendices, (std::vector<std::string>{"1", "2", "1", "2"}));

    struct Station {
        const char* name;
        std::vector<int32_t> codes;
    };
    // Case is ignored, but the whole name must match: "москва" gives 2000 and not also 2001. An
    // unknown station is a success with no codes.
    const Station stations[] = {
        {"москва", {2000}}, {"МОСКВА", {2000}}, {"москва-товарная", {2001}}, {"Тверь", {}}};
    for (const Station& station : stations) {
        std::vector<int32_t> codes;
        EXPECT_EQ(LodrinKeltQ_StanKodByName(codes, W(station.name).c_str()), 1) << station.name;
        EXPECT_EQ(codes, station.codes) << station.name;
    }

    std::vector<std::string> names;
    EXPECT_EQ(LodrinKeltQ_StanNameByKod(names, 2004), 1);
    EXPECT_EQ(names, (std::vector<std::string>{W("САНКТ-ПЕТЕРБУРГ")}));

    std::string agent = "before";
    // An unknown contract also returns 1 and leaves the string alone, so the return value does not
    // tell whether an agent was found.
    EXPECT_EQ(LodrinKeltQ_AgentNameByDogNo(agent, "none"), 1);
    EXPECT_EQ(agent, "before");
    EXPECT_EQ(LodrinKeltQ_AgentNameByDogNo(agent, contract.c_str()), 1);
    EXPECT_EQ(agent, W("ООО \"Северный путь\""));
}

TEST_F(KeltDatabase, AMissingFileOpensNothing)
{
    // Initialising reports 1 even without a file; only the queries reveal that nothing is open.
    EXPECT_EQ(LodrinKeltCliInitialize(), 1);
    ExpectEveryQueryFails();
    EXPECT_FALSE(fs::exists(Database())) << "opening read-only creates no file";
}

TEST_F(KeltDatabase, StoredTextsThatAreNotOneSelectAreRefused)
{
    BuildFixture();
    // Besides writes, second statements and other kinds of statement, the list has SELECTs whose
    // parameters do not fit: none, one too many, or one without a name.
    const char* refused[] = {
        "DELETE FROM contracts WHERE dog_no = :dog_no",
        "SELECT agent FROM contracts WHERE dog_no = :dog_no; DELETE FROM contracts",
        "SELECT agent FROM contracts WHERE dog_no = :dog_no; SELECT 1",
        "ATTACH DATABASE 'other.db' AS other",
        "PRAGMA table_info(contracts)",
        "EXPLAIN SELECT agent FROM contracts WHERE dog_no = :dog_no",
        "SELECT agent FROM contracts",
        "SELECT agent FROM contracts WHERE dog_no = :dog_no OR dog_no = :other",
        "SELECT agent FROM contracts WHERE dog_no = ?",
        "not sql at all",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        LodrinKeltClose();
        // Quotes are doubled to fit inside an SQL literal: 'other.db' is written as ''other.db''.
        std::string quoted;
        for (const char* p = sql; *p; ++p)
            quoted += *p == '\'' ? std::string("''") : std::string(1, *p);
        Sql("UPDATE stored_queries SET sql = '" + quoted + "' WHERE name = 'Q_AGENT_BY_DOG_NO';");
        ASSERT_EQ(LodrinKeltCliInitialize(), 1);
        std::string agent = "unchanged";
        EXPECT_EQ(LodrinKeltQ_AgentNameByDogNo(agent, W("Д-17").c_str()), 0);
        EXPECT_EQ(agent, "unchanged");
        int32_t exists = 0;
        // A refused text disables only its own query, and this one also proves that neither DELETE
        // ran.
        EXPECT_EQ(LodrinKeltQ_DogExist(&exists, W("Д-17").c_str()), 1);
        EXPECT_EQ(exists, 1) << "the contract is still there";
    }
    // A query that is not stored at all.
    LodrinKeltClose();
    Sql("DELETE FROM stored_queries WHERE name = 'Q_PRIL_NO';");
    ASSERT_EQ(LodrinKeltCliInitialize(), 1);
    std::vector<std::string> appendices;
    EXPECT_EQ(LodrinKeltQ_PrilByDog(appendices, W("Д-17").c_str()), 0);
}

} // namespace
