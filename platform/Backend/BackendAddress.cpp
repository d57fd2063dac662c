/*
 * Splits a typed address into scheme, host and port, and writes it back as a full URL.
 * ParseBackendAddress works from the outside in: scheme, one trailing slash, then the host in its
 * bracketed or plain form, and last the port. Whatever does not fit ends in Refuse, which gives
 * the reason and the empty result together.
 */
#include "platform/Backend/BackendAddress.h"

#include <cctype>
#include <charconv>

namespace platform {

namespace {

std::optional<BackendAddress> Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsHostCharacter(char c) {
    // The cast matters: isalnum is undefined for a negative char, such as a byte of UTF-8 text.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

}  // namespace

std::string BackendAddress::Url() const {
    // Only an IPv6 host can hold a colon after parsing, and without brackets the port could not be
    // told apart from it.
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(https ? "https://" : "http://") + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<BackendAddress> ParseBackendAddress(std::string_view text, std::string* error) {
    BackendAddress address;
    if (StartsWithNoCase(text, "https://")) {
        address.https = true;
        text.remove_prefix(8);
    } else if (StartsWithNoCase(text, "http://")) {
        text.remove_prefix(7);
    } else if (text.find("://") != std::string_view::npos) {
        return Refuse(error, "only http:// and https:// addresses are served");
    }
    if (!text.empty() && text.back() == '/') text.remove_suffix(1);  // a pasted address often ends so
    if (text.find('/') != std::string_view::npos) return Refuse(error, "the address takes no path");

    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return Refuse(error, "an IPv6 address needs its closing ]");
        address.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return Refuse(error, "only :PORT may follow the host");
        if (!rest.empty()) port = rest.substr(1);
        for (char c : address.host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return Refuse(error, "not an IPv6 address: " + address.host);
        if (rest.size() == 1) return Refuse(error, "a port number is missing after :");
    } else {
        // The first colon ends the host, so an IPv6 address without brackets fails: it leaves an
        // empty host or a port with a colon in it.
        const size_t colon = text.find(':');
        address.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = text.substr(colon + 1);
            if (port.empty()) return Refuse(error, "a port number is missing after :");
        }
        for (char c : address.host)
            if (!IsHostCharacter(c)) return Refuse(error, "not a host name: " + address.host);
    }
    if (address.host.empty()) return Refuse(error, "the address has no host");
    if (!port.empty()) {
        int number = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
        // from_chars stops at the first character that is no digit, so "80x" fails on end; -1 and
        // 0 parse but are below 1, and a number too big for int sets ec.
        if (ec != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
            return Refuse(error, "the port must be a number from 1 to 65535");
        address.port = number;
    }
    return address;
}

}  // namespace platform
