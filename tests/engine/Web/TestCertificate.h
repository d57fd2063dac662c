/*
 * Builds a key and certificate that a test's TLS server can present and that its client can accept
 * by way of a file. The constructor fills in the certificate, signs it and writes it to the
 * temporary directory; the destructor removes the file and frees both objects. Keep the object
 * alive until the client has read the file at pemPath.
 */
#pragma once
// A throwaway TLS identity for 127.0.0.1, made in memory: a P-256 key and a
// self-signed certificate naming the address, valid for a day. The
// certificate is also written as PEM, for a client told to trust it.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace engine::testing {

class TestCertificate {
public:
    TestCertificate() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (!key || !cert) throw std::runtime_error("cannot make a test certificate");
        // X.509 counts versions from 0, so 2 means version 3, which extensions need.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Starting a minute in the past allows for clocks that differ slightly.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            // X509_add_ext stores a copy, so the extension made here is freed on each pass.
            X509_add_ext(cert, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // The signature covers the fields and extensions set above, so signing comes after them.
        X509_sign(cert, key, EVP_sha256());

        pemPath = (std::filesystem::temp_directory_path() / ("web-test-ca-" + std::to_string(::getpid()) + ".pem")).string();
        FILE* out = std::fopen(pemPath.c_str(), "w");
        if (!out) throw std::runtime_error("cannot write " + pemPath);
        PEM_write_X509(out, cert);
        std::fclose(out);
    }
    ~TestCertificate() {
        std::filesystem::remove(pemPath);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // A copy would free the same key and certificate twice.
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string pemPath;
};

}  // namespace engine::testing
