/*
 * Runs tables of strings through ClassifyTarget, which turns a mail or HTTP target into a full
 * address, and SplitUrl, which cuts an HTTP address into port, host, path and query. Each row
 * starts from fresh output variables, so rows share no state, and a failed check prints the row's
 * input. The starting values matter: they show what a call writes and what it leaves alone, also
 * when it refuses its input.
 */
#include "common/target_url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::ClassifyTarget;
using common::kDefaultTargetPath;
using common::SplitUrl;
using common::TargetKind;
using common::UrlParts;

TEST(TargetUrl, ClassifiesMailAndHttpTargets)
{
    struct Case {
        const char* target;
        TargetKind kind;
        const char* address; // nullptr: none
    };
    constexpr TargetKind kNone = TargetKind::None, kMail = TargetKind::Mail, kHttp = TargetKind::Http;
    // The table holds c_str() pointers into these strings, so they must be named locals that
    // outlive it.
    const std::string host259(259, 'h'), path259 = "h/" + std::string(259, 'p');
    const std::string hostLong = host259 + "h", pathLong = path259 + "p";
    // The limit falls on the finished address: 249 characters plus the 7 of "mailto:" make 256 and
    // pass, while 250 would make 257 and are refused.
    const std::string mail249 = std::string(247, 'm') + "@x", mail250 = std::string(248, 'm') + "@x";
    const std::string mailto256 = "mailto:" + mail249;
    // A path may be swapped for the default one: "/abc?x=1" goes, query included, while
    // "/cgi-bin/send.cgi" stays.
    const Case cases[] = {
        {"office@forms.example", kMail, "mailto:office@forms.example"},
        {"mailto:office@forms.example", kMail, "mailto:office@forms.example"},
        {"forms.example", kHttp, "http://forms.example/cgi-bin/getForm.cgi"},
        {"forms.example:8080", kHttp, "http://forms.example:8080/cgi-bin/getForm.cgi"},
        {"forms.example:8080/abc?x=1", kHttp, "http://forms.example:8080/cgi-bin/getForm.cgi"},
        {"forms.example/cgi-bin/send.cgi", kHttp, "http://forms.example/cgi-bin/send.cgi"},
        {"http://forms.example/cgi-bin/send.cgi?a=b/c:d", kHttp, "http://forms.example/cgi-bin/send.cgi?a=b/c:d"},
        {"http://", kHttp, "http:///cgi-bin/getForm.cgi"},
        {"h/a:b", kNone, nullptr},
        {"h:80?x", kNone, nullptr},
        {"h:80:81", kNone, nullptr},
        {"h/p?q?r", kNone, nullptr},
        {"ahttp://forms.example", kNone, nullptr},
        {"", kNone, nullptr},
        {nullptr, kNone, nullptr},
        // Parts and results over their limits give no address.
        {"h:123456789/x.cgi", kHttp, "http://h:123456789/x.cgi"},
        {"h:1234567890", kNone, nullptr},
        {host259.c_str(), kNone, nullptr}, // the address it makes is too long
        {hostLong.c_str(), kNone, nullptr},
        {pathLong.c_str(), kNone, nullptr},
        {mail249.c_str(), kMail, mailto256.c_str()},
        {mail250.c_str(), kNone, nullptr},
    };
    for (const Case& c : cases) {
        const char* shown = c.target ? c.target : "(null)";
        // A refused target must leave the caller's address as it was, yet still set the kind to
        // None, hence a starting kind other than None.
        std::string address = "untouched";
        TargetKind kind = TargetKind::Mail;
        const bool made = ClassifyTarget(c.target, address, kind, kDefaultTargetPath);
        EXPECT_EQ(made, c.address != nullptr) << shown;
        EXPECT_EQ(kind, c.kind) << shown;
        EXPECT_EQ(address, c.address ? c.address : "untouched") << shown;
    }
}

TEST(TargetUrl, WithoutDefaultPathKeepsOnlyHostAndPort)
{
    // With a null default path, "/abc?x=1" is dropped and nothing takes its place; "/send.cgi?a=1"
    // is kept as before.
    const char* cases[][2] = {
        {"forms.example:8080/abc?x=1", "http://forms.example:8080"},
        {"forms.example", "http://forms.example"},
        {"forms.example/send.cgi?a=1", "http://forms.example/send.cgi?a=1"},
    };
    for (const auto& c : cases) {
        std::string address;
        TargetKind kind = TargetKind::None;
        EXPECT_TRUE(ClassifyTarget(c[0], address, kind, nullptr)) << c[0];
        EXPECT_EQ(kind, TargetKind::Http) << c[0];
        EXPECT_EQ(address, c[1]) << c[0];
    }
}

TEST(TargetUrl, SplitsAnHttpAddress)
{
    struct Case {
        const char* address;
        bool ok;
        UrlParts parts;
    };
    // Expected parts stand in the order port, host, path, query. A colon is accepted inside a
    // query ("q=/:") but not in a path ("h/p:").
    const Case cases[] = {
        {"http://h:80/a/b?q=/:", true, {"80", "h", "a/b", "q=/:"}},
        {"h?q", true, {"", "h", "", "q"}},
        {"h:/p", true, {"", "h", "p", ""}},
        {"h/a/b/", true, {"", "h", "a/b/", ""}},
        {"h:8080", true, {"8080", "h", "", ""}},
        {"", true, {"", "", "", ""}},
        {"h/p:", false, {}},
        {"h:1?x", false, {}},
        {"h:1:2", false, {}},
        {"h?a?b", false, {}},
        {"x http://h", false, {}},
    };
    for (const Case& c : cases) {
        // Unlike ClassifyTarget's address, all four parts must be overwritten even on refusal,
        // where the row expects them empty.
        UrlParts parts{"stale", "stale", "stale", "stale"};
        EXPECT_EQ(SplitUrl(c.address, parts), c.ok) << c.address;
        EXPECT_EQ(parts.port, c.parts.port) << c.address;
        EXPECT_EQ(parts.host, c.parts.host) << c.address;
        EXPECT_EQ(parts.path, c.parts.path) << c.address;
        EXPECT_EQ(parts.query, c.parts.query) << c.address;
    }
}

} // namespace
