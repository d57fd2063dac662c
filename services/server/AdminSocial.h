#pragma once
// The operator's commands on the social network's stand-in, so a fresh machine
// can show the whole social flow:
//   social add-account NAME       the password is read from standard input (its
//                                 first line), never from the command line, where
//                                 other users and the shell's history would see it
//   social befriend NAME NAME     makes two accounts friends
//   social like NAME [PAGE_ID]    NAME likes the page (the game's by default)
#include <iosfwd>
#include <string>
#include <vector>

#include "services/common/Database.h"

namespace services::server {

// words start with "social". Returns the exit code; 2 means a bad command line.
int RunSocialCommand(Database& db, const std::vector<std::string>& words, std::istream& in, std::ostream& out,
                     std::ostream& err);

}  // namespace services::server
