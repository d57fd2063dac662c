// The back-end over HTTPS: the server loads the operator's certificate and
// key, says it listens on https, and answers a client that trusts that
// certificate; a plain-HTTP client, or one that does not trust it, gets no
// answer and leaves the server serving.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Process.h"
#include "TestBackend.h"
#include "TestCertificate.h"

namespace services::testing {
namespace {

class HttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bacteria-https-XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "";
        ASSERT_FALSE(dir.empty());
        identity = MakeTestCertificate(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> ServerArgs(const std::string& cert, const std::string& key) const {
        return {"--data-dir", dir + "/data", "--port", "0", "--tls-cert", cert, "--tls-key", key};
    }

    std::string dir;
    TestCertificate identity;
};

int PortOf(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0 ? std::atoi(line.c_str() + prefix.size()) : 0;
}

template <class Client>
httplib::Result SignIn(Client& client) {
    const nlohmann::json body = {{"deviceId", DeviceId(1)}, {"createAccount", true}};
    return client.Post("/api/LoginWithDevice", body.dump(), "application/json");
}

TEST_F(HttpsTest, ServesOnlyOverTlsToClientsThatTrustItsCertificate) {
    ServerProcess server(ServerArgs(identity.certificatePath, identity.keyPath), dir + "/stderr.log");
    const int port = PortOf(server.firstLine(), "backend listening on https://127.0.0.1:");
    ASSERT_GT(port, 0) << server.firstLine();

    // Plain HTTP to the TLS port: the handshake fails and the client hears no answer.
    httplib::Client plain("127.0.0.1", port);
    plain.set_read_timeout(10, 0);
    const auto refused = SignIn(plain);
    EXPECT_FALSE(refused && refused->status == 200);

    // A client that trusts only the system's authorities refuses the self-signed certificate.
    httplib::SSLClient doubting("127.0.0.1", port);
    doubting.enable_server_certificate_verification(true);
    const auto distrusted = SignIn(doubting);
    EXPECT_FALSE(distrusted);
    EXPECT_EQ(distrusted.error(), httplib::Error::SSLServerVerification);

    // One that trusts exactly this certificate signs in and calls an operation with its ticket.
    httplib::SSLClient trusting("127.0.0.1", port);
    trusting.set_ca_cert_path(identity.certificatePath.c_str());
    trusting.enable_server_certificate_verification(true);
    const auto signedIn = SignIn(trusting);
    ASSERT_TRUE(signedIn) << httplib::to_string(signedIn.error());
    ASSERT_EQ(signedIn->status, 200) << signedIn->body;
    const auto ticket = nlohmann::json::parse(signedIn->body)["data"]["sessionTicket"].get<std::string>();
    const auto inventory = trusting.Post("/api/GetUserInventory", {{"X-Session-Ticket", ticket}}, "{}", "application/json");
    ASSERT_TRUE(inventory);
    EXPECT_EQ(nlohmann::json::parse(inventory->body)["data"]["virtualCurrency"]["CO"], 500);
    // Addresses the server hands out keep the client on TLS.
    std::ofstream(dir + "/data/content/picture.png") << "png";
    const auto url = trusting.Post("/api/GetContentDownloadUrl", {{"X-Session-Ticket", ticket}},
                                   R"({"key":"picture.png"})", "application/json");
    ASSERT_TRUE(url);
    EXPECT_EQ(nlohmann::json::parse(url->body)["data"]["url"], "https://127.0.0.1:" + std::to_string(port) + "/content/picture.png")
        << url->body;
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(HttpsTest, UnusableCertificateOrKeyStopsTheStartWithTheReason) {
    const std::string garbage = dir + "/garbage.pem";
    std::ofstream(garbage) << "not a certificate\n";
    std::filesystem::create_directory(dir + "/other");
    const std::string otherKey = MakeTestCertificate(dir + "/other").keyPath;  // the key of another certificate
    const struct {
        const char* what;
        std::string cert, key, said;
    } cases[] = {
        {"a missing certificate", dir + "/none.pem", identity.keyPath, "cannot read the TLS certificate"},
        {"a missing key", identity.certificatePath, dir + "/none.pem", "cannot read the TLS key"},
        {"a certificate that is not PEM", garbage, identity.keyPath, "is not PEM"},
        {"the key of another certificate", identity.certificatePath, otherKey, "is not the certificate's"},
    };
    for (const auto& c : cases) {
        const Finished run = RunServerBinary(ServerArgs(c.cert, c.key));
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.what;
    }
}

}  // namespace
}  // namespace services::testing
