#include "platform/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <string>
#include <thread>

extern char** environ;

namespace platform {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    if (StartsWithNoCase(url, "mailto:")) return url.size() > 7;
    if (StartsWithNoCase(url, "https://")) return url.size() > 8;
    // Plain http only to this machine: the game's own services (the social network's page) have no TLS.
    for (std::string_view loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"})
        if (StartsWithNoCase(url, loopback)) return true;
    return false;
}

bool OpenLink(std::string_view url) {
    if (!IsOpenableLink(url)) return false;
    const std::string link(url);
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(link.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    // Reaped on a thread of its own so no zombie is left; the game does not wait for the opener.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace platform
