#pragma once
// Tests see what the library reports instead of letting it reach standard
// error: a recording console handler and a recording assertion handler,
// installed for one test and removed after it, with the shared error code
// left clear so that one test's failure does not leak into the next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grulen/assert_report.h"
#include "grulen/console.h"
#include "grulen/grulen_object.h"

namespace grulen_testing {

struct Reports {
    static inline std::vector<std::string> asserts;  // expressions, in order
    static inline std::vector<std::string> messages; // the full report texts
    static inline std::vector<std::string> console;  // texts as the handler got them

    static int recordAssert(const char* expression, const char*, int, const char* message)
    {
        asserts.emplace_back(expression);
        messages.emplace_back(message);
        return GRULEN_ASSERT_CONTINUE;
    }
    static int recordConsole(const char* text)
    {
        console.emplace_back(text);
        return 0;
    }
    static void clear()
    {
        asserts.clear();
        messages.clear();
        console.clear();
    }
};

// Base fixture of the library's tests.
class GrulenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reports::clear();
        grulenSetAssertHandler(Reports::recordAssert);
        grulenSetConsoleHandler(Reports::recordConsole);
        ASSERT_EQ(GrulenObject::GetError(), ER_NONE) << "a code was left pending before the test";
    }
    void TearDown() override
    {
        GrulenObject::GetError();
        SetConsoleFile("");
        grulenSetConsoleHandler(nullptr);
        grulenSetAssertHandler(nullptr);
    }

    static short pendingCode()
    {
        // GetError clears; put the code straight back so the test sees no change.
        const short code = GrulenObject::GetError();
        GrulenObject::SetError(code);
        return code;
    }
};

} // namespace grulen_testing
