#pragma once
// A throwaway TLS identity for 127.0.0.1, made at run time with OpenSSL: a
// P-256 key and a self-signed certificate naming the address, valid for a day,
// written as PEM files into a folder for a server to load and a client to trust.
#include <string>

namespace services::testing {

struct TestCertificate {
    std::string certificatePath;
    std::string keyPath;
};

// Writes folder/cert.pem and folder/key.pem; throws std::runtime_error when OpenSSL fails.
TestCertificate MakeTestCertificate(const std::string& folder);

}  // namespace services::testing
