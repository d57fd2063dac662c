#pragma once
// The answer of the server's scripts that spend coins: whether the coins
// were taken, and the balance after the attempt. JSON {"status", "balance"}.
namespace Tessil::CloudScript {

struct VirtualPurchaseState {
    bool status = false;
    int balance = 0;

    bool Status() const { return status; }
    int Balance() const { return balance; }
};

}  // namespace Tessil::CloudScript
