/*
 * Builds a P-256 key and an X.509 certificate in the constructor: first the fields and the public
 * key, then the extensions, and last the signature, which covers all that came before. The object
 * owns both handles. cert() and key() only lend them, and WritePem saves the certificate without
 * the key.
 */
#pragma once
// A key and a self-signed certificate for 127.0.0.1 and localhost, made when the test runs (no
// private key is kept in the repository). Its PEM file serves the client as its only CA.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace net_test {

class TestCertificate {
public:
    TestCertificate() {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        if (!key_ || !cert_) throw std::runtime_error("cannot make a test key");
        // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 24 * 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert_, name);
        Extend(NID_basic_constraints, "critical,CA:TRUE");
        Extend(NID_key_usage, "critical,keyCertSign,digitalSignature");
        Extend(NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        // "hash" derives the identifier from the certificate's public key, so X509_set_pubkey must
        // have run before.
        Extend(NID_subject_key_identifier, "hash");
        if (X509_sign(cert_, key_, EVP_sha256()) <= 0)
            throw std::runtime_error("cannot sign the test certificate");
    }
    ~TestCertificate() {
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    // A copy would hold the same two pointers and free them a second time.
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    X509* cert() const { return cert_; }
    EVP_PKEY* key() const { return key_; }

    void WritePem(const std::filesystem::path& file) const {
        std::FILE* f = std::fopen(file.c_str(), "w");
        if (!f || PEM_write_X509(f, cert_) != 1) throw std::runtime_error("cannot write the CA");
        std::fclose(f);
    }

private:
    void Extend(int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext) throw std::runtime_error("cannot add a certificate extension");
        // The certificate takes its own copy, at the end of its list for -1, so `ext` is still
        // ours to free.
        X509_add_ext(cert_, ext, -1);
        X509_EXTENSION_free(ext);
    }

    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
};

} // namespace net_test
