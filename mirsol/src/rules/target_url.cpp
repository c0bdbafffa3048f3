/*
 * Turns a bare target text into a full mail or http address. An "@" chooses mail; otherwise
 * MakeTargetUrl adds the scheme if needed, has ParseHttpUrl split the address into host, port,
 * path and query, and may rebuild it from host and port. Both functions collect their result in a
 * local and hand it over at the end, so a refused text gives no half-made result.
 */
#include "rules/target_url.h"

namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kMailto = "mailto:";

bool Holds(std::string_view text, std::string_view what)
{
    return text.find(what) != std::string_view::npos;
}

enum class UrlState { Host, Path, Query, Port };

} // namespace

bool ParseHttpUrl(std::string_view address, HttpUrlParts& parts)
{
    parts = {};
    if (const std::size_t at = address.find(kHttp); at != std::string_view::npos) {
        // The scheme must stand at the start when it occurs.
        if (at != 0)
            return false;
        address.remove_prefix(kHttp.size());
    }

    HttpUrlParts found;
    UrlState state = UrlState::Host;
    std::size_t begin = 0;
    // The token from `begin` up to `end` goes to the part of the state.
    auto endToken = [&](std::size_t end) {
        std::string* part = state == UrlState::Host   ? &found.host
                            : state == UrlState::Path ? &found.path
                            : state == UrlState::Port ? &found.port
                                                      : &found.query;
        // The delimiter at `end` goes to no part: "h:80/a.cgi?x=1" gives host "h", port "80", path
        // "a.cgi" without its slash, and query "x=1".
        part->assign(address.substr(begin, end - begin));
        begin = end + 1;
    };
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char ch = address[i];
        switch (state) {
        case UrlState::Host:
            if (ch == '/' || ch == ':' || ch == '?') {
                endToken(i);
                state = ch == '/' ? UrlState::Path : ch == ':' ? UrlState::Port : UrlState::Query;
            }
            break;
        case UrlState::Path:
            if (ch == ':')
                return false;
            if (ch == '?') {
                endToken(i);
                state = UrlState::Query;
            }
            break;
        case UrlState::Query:
            if (ch == '?')
                return false;
            break;
        case UrlState::Port:
            if (ch == ':' || ch == '?')
                return false;
            if (ch == '/') {
                endToken(i);
                state = UrlState::Path;
            }
            break;
        }
    }
    // The last token has no delimiter after it. `begin` is at most the address size here, so
    // substr cannot throw, and "h/" gives an empty path.
    endToken(address.size());

    if (found.port.size() > kUrlPortMax || found.host.size() > kUrlPartMax || found.path.size() > kUrlPartMax ||
        found.query.size() > kUrlPartMax)
        return false;
    parts = std::move(found);
    return true;
}

bool MakeTargetUrl(const char* target, std::string& result, const char* defaultPath)
{
    if (!target || !*target)
        return false;
    const std::string_view text(target);
    std::string address;
    if (Holds(text, "@")) {
        address = Holds(text, kMailto) ? std::string(text) : std::string(kMailto) + std::string(text);
    } else {
        address = Holds(text, kHttp) ? std::string(text) : std::string(kHttp) + std::string(text);
        HttpUrlParts parts;
        if (!ParseHttpUrl(address, parts))
            return false;
        if (parts.path.empty() || !Holds(parts.path, ".cgi")) {
            address = std::string(kHttp) + parts.host;
            if (!parts.port.empty())
                address += ":" + parts.port;
            address += defaultPath ? defaultPath : "";
        }
    }
    if (address.size() > kTargetUrlMax)
        return false;
    result = std::move(address);
    return true;
}
