#include "Modules/Chat/ChatParser.h"

#include <climits>

namespace Tessil::Modules::Chat {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsWord(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

struct Match {
    std::size_t begin = 0, length = 0;
    std::string_view type;
    std::optional<std::string_view> args;
};

std::size_t WordEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && IsWord(text[from])) ++from;
    return from;
}

// The first "[word]" anywhere in text.
std::optional<Match> FindBare(std::string_view text) {
    for (std::size_t open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
        const std::size_t end = WordEnd(text, open + 1);
        if (end > open + 1 && end < text.size() && text[end] == ']')
            return Match{open, end - open + 1, text.substr(open + 1, end - open - 1), std::nullopt};
    }
    return std::nullopt;
}

// The first "[word:arguments]", the arguments running to the first "]" and not across a line end.
std::optional<Match> FindWithArgs(std::string_view text) {
    for (std::size_t open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
        const std::size_t colon = WordEnd(text, open + 1);
        if (colon == open + 1 || colon >= text.size() || text[colon] != ':') continue;
        const std::size_t close = text.find_first_of("]\n", colon + 1);
        if (close == std::string_view::npos || text[close] != ']') continue;
        return Match{open, close - open + 1, text.substr(open + 1, colon - open - 1),
                     text.substr(colon + 1, close - colon - 1)};
    }
    return std::nullopt;
}

// A decimal int; none for letters, an empty text or a number beyond int.
std::optional<int> TypeOf(std::string_view word) {
    if (word.empty()) return std::nullopt;
    long long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(value);
}

// A command still open at the end: from the last "[" when no "]" follows it.
std::string_view OpenTail(std::string_view text) {
    const std::size_t open = text.rfind('[');
    if (open == std::string_view::npos || text.find(']', open) != std::string_view::npos) return {};
    return text.substr(open);
}

}  // namespace

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

ChatParser::Result ChatParser::Feed(std::string_view chunk, const std::function<void(const Command&)>& handle) {
    Result result;
    std::string data = std::move(tail_);
    tail_.clear();
    data.append(chunk);
    // White space at the very end may be inside a command that is still open: it goes back on
    // the kept tail.
    std::size_t end = data.size();
    while (end > 0 && IsSpace(data[end - 1])) --end;
    const std::string trailing = data.substr(end);
    data = std::string(Trim(data));
    // Three characters are enough for the shortest command, "[4]".
    while (data.size() >= 3 && data.front() == '[') {
        std::optional<Match> match = FindBare(data);
        if (!match) match = FindWithArgs(data);
        if (!match) break;  // what is left can only be an open command, kept below
        const std::optional<int> type = TypeOf(match->type);
        if (!type) {
            result.ok = false;
            return result;
        }
        Command command{*type, match->args ? std::optional<std::string>(std::string(*match->args)) : std::nullopt};
        data.erase(match->begin, match->length);
        data = std::string(Trim(data));
        if (handle) handle(command);
    }
    const std::string_view open = OpenTail(data);
    if (open.size() > kMaxTail) result.droppedTail = true;
    else if (!open.empty()) tail_ = std::string(open) + trailing;
    return result;
}

}  // namespace Tessil::Modules::Chat
