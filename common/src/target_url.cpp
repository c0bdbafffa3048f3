/*
 * Sorts an address into a mail or an http target and brings it to its full form. An @ anywhere
 * makes it mail; other text gets the http prefix where it lacks it, is split in one pass by a
 * state machine, and loses its path and query unless the path contains .cgi. The result is built
 * in a local, so a failed classification leaves the caller's target as it was, with the kind set
 * to None.
 */
#include "common/target_url.h"

namespace common {
namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kMailto = "mailto:";

bool Holds(std::string_view text, std::string_view what)
{
    return text.find(what) != std::string_view::npos;
}

enum class UrlState { Host, Path, Query, Port };

bool WithinLimits(const UrlParts& parts)
{
    return parts.port.size() <= kUrlPortMax && parts.host.size() <= kUrlPartMax &&
           parts.path.size() <= kUrlPartMax && parts.query.size() <= kUrlPartMax;
}

// The http target of a text that is not a mail address; false when it does
// not split.
bool HttpTarget(std::string_view text, const char* defaultPath, std::string& address)
{
    address = Holds(text, kHttp) ? std::string(text) : std::string(kHttp) + std::string(text);
    UrlParts parts;
    if (!SplitUrl(address, parts))
        return false;
    // Only host and port survive here: h:8080/x?y with the default path /d becomes h:8080/d behind
    // the prefix. The default path is appended as given, so it has to bring its own slash.
    if (parts.path.empty() || !Holds(parts.path, ".cgi")) {
        address = std::string(kHttp) + parts.host;
        if (!parts.port.empty())
            address += ":" + parts.port;
        if (defaultPath)
            address += defaultPath;
    }
    return true;
}

} // namespace

bool SplitUrl(std::string_view address, UrlParts& parts)
{
    // Cleared first, so a failed split leaves empty parts, not those of an earlier address.
    parts = {};
    if (const std::size_t at = address.find(kHttp); at != std::string_view::npos) {
        if (at != 0)
            return false;
        address.remove_prefix(kHttp.size());
    }

    UrlParts found;
    UrlState state = UrlState::Host;
    std::size_t begin = 0;
    // The token from `begin` up to `end` goes to the part of the state.
    auto endToken = [&](std::size_t end) {
        std::string* part = state == UrlState::Host   ? &found.host
                            : state == UrlState::Path ? &found.path
                            : state == UrlState::Port ? &found.port
                                                      : &found.query;
        part->assign(address.substr(begin, end - begin));
        begin = end + 1;
    };
    // h:80/p?q yields host h, port 80, path p and query q, without the separators. A colon in the
    // path or a second ? fails the split, while colons and slashes in the query are plain text.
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
    // The last token has no separator to end it. After a trailing separator, begin equals the
    // size, where substr still gives an empty string.
    endToken(address.size());

    if (!WithinLimits(found))
        return false;
    parts = std::move(found);
    return true;
}

bool ClassifyTarget(const char* text, std::string& target, TargetKind& kind, const char* defaultPath)
{
    kind = TargetKind::None;
    if (!text || !*text)
        return false;
    const std::string_view view(text);
    std::string address;
    TargetKind found = TargetKind::Mail;
    if (Holds(view, "@")) {
        address = Holds(view, kMailto) ? std::string(view) : std::string(kMailto) + std::string(view);
    } else {
        found = TargetKind::Http;
        if (!HttpTarget(view, defaultPath, address))
            return false;
    }
    // Measured with the prefix and default path added, so the limit holds for the finished target.
    if (address.size() > kTargetUrlMax)
        return false;
    target = std::move(address);
    kind = found;
    return true;
}

} // namespace common
