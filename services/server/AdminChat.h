#pragma once
// The operator's chat commands:
//   announce TEXT   every chat server on this storage sends TEXT to everyone connected
//
// The command line is another process, possibly on another machine sharing
// the PostgreSQL database, so it writes the announcement as a row and the
// chat servers poll for rows newer than those they have seen: nothing more to
// listen on or to secure than the database the operator can already reach,
// and every chat server of the storage gets it.
#include <iosfwd>
#include <string>
#include <vector>

#include "services/common/Database.h"

namespace services::server {

// words: "announce" TEXT. Returns the command's exit code.
int AnnounceCommand(Database& db, const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace services::server
