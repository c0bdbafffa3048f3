/*
 * Checks how a form's target becomes a mail or http address, and how an http address falls into
 * port, host, path and query. The two functions treat their output differently on failure:
 * MakeTargetUrl leaves it as it was, ParseHttpUrl empties it. Both tests fill the output with a
 * marker beforehand to tell these apart.
 */
#include "rules/target_url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TargetUrl, MailAndHttpAddresses)
{
    struct Case {
        const char* target;
        const char* address; // nullptr: none
    };
    // The rows below keep pointers into these strings, so they must outlive the table. The mail
    // pair straddles the limit: "mailto:" is 7 characters, and 7 + 249 = 256 still fits while 257
    // does not.
    const std::string host259(259, 'h'), path259 = "h/" + std::string(259, 'p');
    const std::string hostLong = host259 + "h", pathLong = path259 + "p";
    const std::string mail249 = std::string(247, 'm') + "@x", mail250 = std::string(248, 'm') + "@x";
    const std::string mailto256 = "mailto:" + mail249;
    const Case cases[] = {
        {"office@forms.example", "mailto:office@forms.example"},
        {"mailto:office@forms.example", "mailto:office@forms.example"},
        {"forms.example", "http://forms.example/cgi-bin/getForm.cgi"},
        {"forms.example:8080", "http://forms.example:8080/cgi-bin/getForm.cgi"},
        {"forms.example:8080/abc?x=1", "http://forms.example:8080/cgi-bin/getForm.cgi"},
        {"forms.example/cgi-bin/send.cgi", "http://forms.example/cgi-bin/send.cgi"},
        {"http://forms.example/cgi-bin/send.cgi?a=b/c:d", "http://forms.example/cgi-bin/send.cgi?a=b/c:d"},
        {"http://", "http:///cgi-bin/getForm.cgi"},
        {"h/a:b", nullptr},
        {"h:80?x", nullptr},
        {"h:80:81", nullptr},
        {"h/p?q?r", nullptr},
        {"ahttp://forms.example", nullptr},
        {"", nullptr},
        // Parts and results over their limits give no address.
        {"h:123456789/x.cgi", "http://h:123456789/x.cgi"},
        {"h:1234567890", nullptr},
        {host259.c_str(), nullptr}, // the address it makes is too long
        {hostLong.c_str(), nullptr},
        {pathLong.c_str(), nullptr},
        {mail249.c_str(), mailto256.c_str()},
        {mail250.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        std::string address = "untouched";
        const bool made = MakeTargetUrl(c.target, address, kDefaultTargetPath);
        EXPECT_EQ(made, c.address != nullptr) << c.target;
        EXPECT_EQ(address, c.address ? c.address : "untouched") << c.target;
    }
    std::string address = "untouched";
    EXPECT_FALSE(MakeTargetUrl(nullptr, address, kDefaultTargetPath));
    EXPECT_EQ(address, "untouched");
}

TEST(TargetUrl, SplitsAnHttpAddress)
{
    struct Case {
        const char* address;
        bool ok;
        HttpUrlParts parts;
    };
    // After the question mark, slashes and colons are plain query text. An empty port or an empty
    // address still parses; a colon in the path does not.
    const Case cases[] = {
        {"http://h:80/a/b?q=/:", true, {"80", "h", "a/b", "q=/:"}},
        {"h?q", true, {"", "h", "", "q"}},
        {"h:/p", true, {"", "h", "p", ""}},
        {"", true, {"", "", "", ""}},
        {"h/p:", false, {}},
        {"x http://h", false, {}},
    };
    for (const Case& c : cases) {
        HttpUrlParts parts{"stale", "stale", "stale", "stale"};
        EXPECT_EQ(ParseHttpUrl(c.address, parts), c.ok) << c.address;
        EXPECT_EQ(parts.port, c.parts.port) << c.address;
        EXPECT_EQ(parts.host, c.parts.host) << c.address;
        EXPECT_EQ(parts.path, c.parts.path) << c.address;
        EXPECT_EQ(parts.query, c.parts.query) << c.address;
    }
}

} // namespace
