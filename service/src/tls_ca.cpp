/*
 * Keeps a local test certificate authority, plus a server certificate signed by it, as PEM files
 * under the data directory. ensureTlsFiles creates the tls directory, makes a self-signed P-256 CA
 * when either CA file is missing, and then issues a server certificate from the CA files on disk
 * when either server file is missing. Both creators build the certificate with newCert, add X.509
 * v3 extensions, sign with SHA-256 and write the key, then the certificate, through writePem.
 * Existing files are reused as they are.
 */
#include "tls_ca.hpp"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

namespace orvex::service {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

// Lifetimes in days, turned into seconds by newCert: 825 days is 825 * 24 * 3600 = 71,280,000
// seconds.
constexpr long kCaDays = 3650;
constexpr long kServerDays = 825;

KeyPtr newKey() { return KeyPtr(EVP_EC_gen("P-256"), EVP_PKEY_free); }

// Uses a context without a configuration database; the issuer is passed so that identifier
// extensions such as the authority key identifier can be taken from it.
bool addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

CertPtr newCert(EVP_PKEY* key, const std::string& commonName, long days) {
  CertPtr cert(X509_new(), X509_free);
  if (!cert) return cert;
  // The version value 2 means an X.509 v3 certificate, which the added extensions need.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  // Sixteen random bytes form the serial, so each new certificate gets its own.
  RAND_bytes(serial, sizeof serial);
  serial[0] &= 0x7F;  // positive serial
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Validity starts an hour in the past, so a peer whose clock is slightly behind still accepts a
  // freshly made certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
  // Only the subject is filled in here; the callers set the issuer and sign.
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ORVEX reference service"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  return cert;
}

bool writePem(const std::string& path, bool privateFile, const std::function<int(FILE*)>& write) {
  // The umask is narrowed only around fopen, so a newly created key file gets mode 0600 and a
  // certificate gets 0644; the previous mask is restored right after.
  const mode_t old = umask(privateFile ? 077 : 022);
  FILE* file = std::fopen(path.c_str(), "wb");
  umask(old);
  if (!file) return false;
  // PEM writers return 1 on success. The file is closed in either case, and a failed close also
  // counts as failure.
  const bool ok = write(file) == 1;
  return std::fclose(file) == 0 && ok;
}

KeyPtr readKey(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return KeyPtr(nullptr, EVP_PKEY_free);
  KeyPtr key(PEM_read_PrivateKey(file, nullptr, nullptr, nullptr), EVP_PKEY_free);
  std::fclose(file);
  return key;
}

CertPtr readCert(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return CertPtr(nullptr, X509_free);
  CertPtr cert(PEM_read_X509(file, nullptr, nullptr, nullptr), X509_free);
  std::fclose(file);
  return cert;
}

std::string subjectAltNames(const std::vector<std::string>& extraNames) {
  std::string san = "IP:127.0.0.1,DNS:localhost";
  for (const auto& name : extraNames) {
    // An in6_addr is large enough to hold the result for either address family.
    in6_addr probe{};
    const bool isIp = inet_pton(AF_INET, name.c_str(), &probe) == 1 || inet_pton(AF_INET6, name.c_str(), &probe) == 1;
    san += (isIp ? ",IP:" : ",DNS:") + name;
  }
  return san;
}

bool createCa(const TlsFiles& files, std::string* error) {
  KeyPtr key = newKey();
  // The comma expression stores the message and then yields false, which is returned.
  if (!key) return (*error = "cannot create the CA key", false);
  CertPtr cert = newCert(key.get(), "ORVEX reference service test CA", kCaDays);
  // Issuer equal to subject makes the CA self-signed; pathlen 0 lets it sign only end-entity
  // certificates.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
  const bool extOk = addExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
                     addExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign") &&
                     addExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
  if (!extOk || X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return (*error = "cannot sign the CA certificate", false);
  // The key is written first and the certificate second; if either write fails, the call reports
  // failure and leaves whatever was already written in place.
  if (!writePem(files.caKey, true, [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); }) ||
      !writePem(files.caCert, false, [&](FILE* f) { return PEM_write_X509(f, cert.get()); })) {
    return (*error = "cannot write the CA files", false);
  }
  return true;
}

bool createServerCert(const TlsFiles& files, const std::vector<std::string>& extraNames, std::string* error) {
  // Works only from the CA files on disk, so it also works with a CA kept from an earlier run.
  KeyPtr caKey = readKey(files.caKey);
  CertPtr caCert = readCert(files.caCert);
  if (!caKey || !caCert) return (*error = "cannot read the CA files", false);
  KeyPtr key = newKey();
  if (!key) return (*error = "cannot create the server key", false);
  // The subject CN is always localhost; the extra names go only into the subject alternative
  // names.
  CertPtr cert = newCert(key.get(), "localhost", kServerDays);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(caCert.get()));
  const bool extOk =
      addExtension(cert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE") &&
      addExtension(cert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
      addExtension(cert.get(), caCert.get(), NID_ext_key_usage, "serverAuth") &&
      addExtension(cert.get(), caCert.get(), NID_subject_alt_name, subjectAltNames(extraNames)) &&
      addExtension(cert.get(), caCert.get(), NID_authority_key_identifier, "keyid:always");
  // A failed extension, for example one caused by an unusable extra name, also ends here with this
  // message.
  if (!extOk || X509_sign(cert.get(), caKey.get(), EVP_sha256()) == 0) {
    return (*error = "cannot sign the server certificate (check the extra TLS names)", false);
  }
  if (!writePem(files.serverKey, true, [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); }) ||
      !writePem(files.serverCert, false, [&](FILE* f) { return PEM_write_X509(f, cert.get()); })) {
    return (*error = "cannot write the server certificate files", false);
  }
  return true;
}

}  // namespace

// Only builds path text; nothing is checked or created. The order follows TlsFiles: CA cert, CA
// key, server cert, server key.
TlsFiles tlsFilesIn(const std::string& dataDir) {
  const std::string dir = dataDir + "/tls/";
  return {dir + "ca.pem", dir + "ca-key.pem", dir + "server.pem", dir + "server-key.pem"};
}

bool ensureTlsFiles(const std::string& dataDir, const std::vector<std::string>& extraNames, std::string* error) {
  namespace fs = std::filesystem;
  const TlsFiles files = tlsFilesIn(dataDir);
  std::error_code ec;
  fs::create_directories(dataDir + "/tls", ec);
  if (ec) return (*error = "cannot create " + dataDir + "/tls: " + ec.message(), false);
  // If either the CA cert or the CA key is missing, both are made anew and the one that remained
  // is overwritten.
  if (!fs::exists(files.caCert) || !fs::exists(files.caKey)) {
    if (!createCa(files, error)) return false;
    fs::remove(files.serverCert, ec);  // a new CA needs a new server certificate
  }
  // Extra names only affect a newly issued server certificate; an existing pair is kept even if
  // the names have changed.
  if (!fs::exists(files.serverCert) || !fs::exists(files.serverKey)) return createServerCert(files, extraNames, error);
  return true;
}

}  // namespace orvex::service
