/*
 * Builds a throwaway PKI with OpenSSL: makeTestPki generates two P-256 keys, a self-signed CA
 * certificate and a server certificate signed by that CA, and writes both certificates and the
 * server key as PEM. Each helper reports failure by a null or false result, which makeTestPki
 * turns into an empty TestPki and an error text. Keys and certificates are held in unique_ptrs
 * with the matching OpenSSL free function.
 */
#include "test_ca.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace orvex::testing {
namespace {

// Adapts an OpenSSL free function to a unique_ptr deleter.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;

KeyPtr newKey() { return KeyPtr(EVP_EC_gen("P-256")); }

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Issuer and subject are set so "hash" can be computed from the subject's public key and
  // "keyid:always" from the issuer's subject key identifier.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

CertPtr newCert(EVP_PKEY* key, const std::string& commonName, long serial) {
  CertPtr cert(X509_new());
  // Version value 2 marks an X.509 v3 certificate, which the extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from one hour ago to seven days ahead, so small clock differences do not make a fresh
  // certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  return cert;
}

bool writeCert(const std::string& path, X509* cert) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  const bool ok = PEM_write_X509(file, cert) == 1;
  std::fclose(file);
  return ok;
}

bool writeKey(const std::string& path, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  const bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(file);
  return ok;
}

}  // namespace

TestPki makeTestPki(const std::string& dir, const std::string& caName, std::string* error,
                    const std::string& serverNames) {
  auto fail = [&](const char* what) {
    if (error != nullptr) *error = what;
    return TestPki{};
  };
  KeyPtr caKey = newKey();
  KeyPtr serverKey = newKey();
  if (!caKey || !serverKey) return fail("key generation failed");

  CertPtr ca = newCert(caKey.get(), "orvex test CA " + caName, 1);
  X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
  // The subject key identifier is added here so the server certificate's authority key identifier
  // below can copy it.
  if (!addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
      !addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash")) {
    return fail("CA extensions failed");
  }
  // Signing comes after all extensions, since the signature covers them.
  if (X509_sign(ca.get(), caKey.get(), EVP_sha256()) == 0) return fail("CA signing failed");

  // Host matching uses the subjectAltName from serverNames, not this common name.
  CertPtr server = newCert(serverKey.get(), "127.0.0.1", 2);
  X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
  if (!addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE") ||
      !addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment") ||
      !addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth") ||
      !addExtension(server.get(), ca.get(), NID_subject_alt_name, serverNames.c_str()) ||
      !addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always")) {
    return fail("server extensions failed");
  }
  if (X509_sign(server.get(), caKey.get(), EVP_sha256()) == 0) return fail("server signing failed");

  TestPki pki;
  pki.caCertFile = dir + "/" + caName + "-ca.pem";
  pki.serverCertFile = dir + "/" + caName + "-server.pem";
  pki.serverKeyFile = dir + "/" + caName + "-server.key";
  // With caName "served" the files are dir/served-ca.pem, dir/served-server.pem and
  // dir/served-server.key.
  if (!writeCert(pki.caCertFile, ca.get()) || !writeCert(pki.serverCertFile, server.get()) ||
      !writeKey(pki.serverKeyFile, serverKey.get())) {
    return fail("writing PEM files failed");
  }
  return pki;
}

}  // namespace orvex::testing
