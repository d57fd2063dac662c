#pragma once
// A throwaway PostgreSQL cluster for the storage tests: made with initdb in a
// temporary folder on first use, reached over a unix socket in that folder
// (no TCP port), stopped and deleted when the test binary ends. initdb refuses
// to run as root, so under root the cluster belongs to the user "nobody".
#include <optional>
#include <string>

namespace services::testing {

// A libpq connection string for a new, empty database of the cluster, or nullopt
// (with the reason in whyNot) when no cluster can be started on this machine.
std::optional<std::string> NewPostgresDatabase(std::string& whyNot);

}  // namespace services::testing
