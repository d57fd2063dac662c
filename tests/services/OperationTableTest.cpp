// The server registers a handler under every operation the game may call, each asking for a
// session ticket exactly when the contract says the call carries one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "protocol/BackendOperations.h"
#include "services/backend/BackendService.h"

namespace {

TEST(OperationTable, ServesExactlyTheContractsOperationsWithTheirTicketRule) {
    const services::backend::OperationTable served = services::backend::AllOperations();
    std::set<std::string> declared;
    for (const auto& operation : protocol::backend::kOperations) {
        declared.insert(std::string(operation.name));
        const auto found = served.find(operation.name);
        if (found == served.end()) {
            ADD_FAILURE() << operation.name << " has no handler";
            continue;
        }
        EXPECT_EQ(found->second.needsTicket, operation.needsTicket) << operation.name;
    }
    for (const auto& [name, operation] : served) EXPECT_TRUE(declared.count(name)) << name << " is not in the contract";
}

}  // namespace
