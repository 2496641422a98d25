// Checking and building addresses for the system browser.
#include "engine/services/url.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// Judges finished addresses and builds mail links. urlProblem() splits off the scheme, checks web
// addresses itself and hands mail links to mailtoProblem(); the answer is a reason in words, with
// an empty string meaning no objection. mailtoLink() works the other way, from raw parts to an
// encoded link. Both directions test the recipient with plainAddress(), so they agree on what an
// address is.
bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// Exactly one @ with something on both sides: "a@b" passes, "@b" and "a@b@c" don't. Commas and
// percent signs are refused too, so neither a list nor an encoded character gets in.
bool plainAddress(std::string_view a) {
    auto at = a.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == a.size() || a.find('@', at + 1) != std::string_view::npos)
        return false;
    return std::all_of(a.begin(), a.end(), [](unsigned char c) { return unreserved(c) || c == '@' || c == '+'; });
}

// A mail link opened from data names one plain address and may carry a subject and a
// body, nothing else: no second recipient, no attachment, no header of the mail program.
std::string mailtoProblem(std::string_view rest) {
    if (rest.empty()) return "a mail link without an address";
    const auto query = rest.find('?');
    // Without a '?' query is npos, and substr takes the whole text as the address.
    if (!plainAddress(rest.substr(0, query))) return "a mail link to anything but one plain e-mail address";
    if (query == std::string_view::npos) return {};
    std::string_view fields = rest.substr(query + 1);
    while (true) {
        const auto amp = fields.find('&');
        const std::string_view field = fields.substr(0, amp);
        // rfind from position 0 tests only the start of the field. The match is case-sensitive,
        // and an empty field, as after a bare '?' or a trailing '&', is refused.
        if (field.rfind("subject=", 0) != 0 && field.rfind("body=", 0) != 0)
            return "a mail link may carry only a subject and a body";
        if (amp == std::string_view::npos) return {};
        fields = fields.substr(amp + 1);
    }
}

}  // namespace

// Works on bytes, high four bits first: '&' is 0x26 and becomes %26, so it can't start a new field
// in a mail link.
std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string urlProblem(std::string_view url) {
    if (url.empty()) return "an empty address";
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
        return "an address with spaces or control characters";
    auto colon = url.find(':');
    // Without a colon the scheme stays empty and the address falls through to the last return.
    std::string scheme(url.substr(0, colon == std::string_view::npos ? 0 : colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string_view rest = colon == std::string_view::npos ? std::string_view{} : url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return "a web address without a host";
        return {};
    }
    if (scheme == "mailto") return mailtoProblem(rest);
    return "only http, https and mailto addresses are opened";
}

std::optional<std::string> mailtoLink(std::string_view address, std::string_view subject, std::string_view body) {
    if (!plainAddress(address)) return std::nullopt;
    std::string link = "mailto:" + std::string(address);
    // The first field present takes '?' and a following one '&', so a body without a subject still
    // begins with "?body=".
    char sep = '?';
    if (!subject.empty()) {
        link += sep + std::string("subject=") + percentEncode(subject);
        sep = '&';
    }
    if (!body.empty()) link += sep + std::string("body=") + percentEncode(body);
    return link;
}

}  // namespace engine
