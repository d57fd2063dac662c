/*
 * Checks an announcement's text against the chat's default length limit and stores it with the
 * current time, for the chat servers to pick up.
 */
#include "services/server/AdminChat.h"

#include <ostream>

#include "protocol/ChatLines.h"
#include "services/chat/ChatServer.h"
#include "services/chat/ChatStore.h"
#include "services/common/Clock.h"

namespace services::server {

int AnnounceCommand(Database& db, const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    // RunAdmin admits announce only with exactly 2 words; at() throws if another caller passes
    // fewer.
    const std::string& text = words.at(1);
    if (const auto problem = protocol::chat::AnnouncementProblem(text, chat::ChatSettings{}.maxTextCharacters)) {
        err << "refused: " << *problem << '\n';
        return 1;
    }
    const auto id = db.InTransaction([&](soci::session& sql) { return chat::AddAnnouncement(sql, text, NowSeconds()); });
    out << "announcement " << id << " queued: the chat servers send it within a second\n";
    return 0;
}

}  // namespace services::server
