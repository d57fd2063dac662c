// The documents for client writers are held against the tables the code runs on: every
// operation, error code and chat command is documented, and nothing is documented that does not
// exist, so a client written from the pages talks to the server as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "protocol/BackendErrors.h"
#include "protocol/BackendOperations.h"
#include "protocol/ChatLines.h"

namespace {

std::string ReadDoc(const std::string& name) {
    std::ifstream in(std::string(BACTERIA_TESTS_DIR) + "/../docs/" + name);
    EXPECT_TRUE(in) << "docs/" << name << " cannot be read";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The part of a page from a heading to the next heading of the same level.
std::string Section(const std::string& page, const std::string& heading) {
    const std::size_t start = page.find("\n" + heading + "\n");
    if (start == std::string::npos) return {};
    const std::size_t level = heading.find(' ');
    const std::size_t end = page.find("\n" + heading.substr(0, level + 1), start + heading.size() + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Each row a pattern finds: its groups joined.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        std::string row;
        for (std::size_t group = 1; group < it->size(); ++group) row += (*it)[group].str();
        found.insert(row);
    }
    return found;
}

// Both ways at once, so a failure names every row that is missing on either side.
void ExpectSameRows(const std::set<std::string>& documented, const std::set<std::string>& declared,
                    const std::string& what) {
    std::string undocumented, unknown;
    for (const std::string& row : declared)
        if (!documented.count(row)) undocumented += "\n  " + row;
    for (const std::string& row : documented)
        if (!declared.count(row)) unknown += "\n  " + row;
    EXPECT_TRUE(undocumented.empty()) << what << " missing from the page:" << undocumented;
    EXPECT_TRUE(unknown.empty()) << what << " on the page that the code does not have:" << unknown;
}

TEST(ContractDocs, BackendPageListsEveryErrorCodeWithItsNameAndStatus) {
    const std::string page = ReadDoc("backend-api.md");
    std::set<std::string> declared;
    for (const auto& error : protocol::backend::kErrors)
        declared.insert(std::to_string(static_cast<int>(error.code)) + " " + std::string(error.name) + " " +
                        std::to_string(error.httpStatus));
    const std::regex row(R"(\n\| (\d+ )\| (\w+ )\| (\d+) \|)");
    ExpectSameRows(Matches(page, row), declared, "error codes");
}

TEST(ContractDocs, BackendPageHasASectionForEveryOperationSayingWhetherItNeedsATicket) {
    const std::string page = ReadDoc("backend-api.md");
    std::set<std::string> declared;
    for (const auto& operation : protocol::backend::kOperations)
        declared.insert(std::string(operation.name) + (operation.needsTicket ? "" : " (no ticket)"));
    // An operation's section is headed by its name alone, a word of several capitals.
    const std::regex heading(R"(\n### ([A-Z][a-z]+(?:[A-Z][a-z]*)+)( \(no ticket\))?\n)");
    ExpectSameRows(Matches(page, heading), declared, "operations");
}

TEST(ContractDocs, ChatPageListsTheCommandsOfEachSide) {
    using protocol::chat::Sender;
    const std::string page = ReadDoc("chat-protocol.md");
    const struct {
        const char* heading;
        Sender sender;
    } sides[] = {{"## Client to server", Sender::Client}, {"## Server to client", Sender::Server}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.heading);
        const std::string section = Section(page, side.heading);
        ASSERT_FALSE(section.empty()) << "the page has no section \"" << side.heading << "\"";
        std::set<std::string> declared;
        for (const auto& rule : protocol::chat::kCommands)
            if (rule.sentBy == side.sender) declared.insert(std::to_string(static_cast<int>(rule.type)));
        const std::regex row(R"(\n\| `\[(\d+)[:\]])");
        ExpectSameRows(Matches(section, row), declared, std::string("commands under ") + side.heading);
    }
}

}  // namespace
