/*
 * Builds a self-signed P-256 certificate and private key in memory for the HTTPS listener, and can
 * write the certificate to a file. MakeSelfSigned generates the key, then fills in a random
 * serial, the validity, a subject that is also the issuer, and extensions added through
 * AddExtension. It signs with SHA-256 and writes both objects as PEM into memory BIOs, which
 * BioText copies out. The deleter structs let unique_ptr free the OpenSSL objects on every exit
 * path, including the throws.
 */
#include "loopback_server/loopback_server.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>

namespace vendral::loopback {
namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

// Copies the memory BIO's contents; an empty or unwritten BIO gives an empty string.
std::string BioText(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  return length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

// Builds the extension from a config string; X509_add_ext stores a copy, so the extension is freed
// here whether or not the add succeeded.
bool AddExtension(X509* cert, X509V3_CTX* context, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
  if (!extension) return false;
  const bool added = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

}  // namespace

TlsIdentity TlsIdentity::MakeSelfSigned() {
  std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, X509Free> cert(X509_new());
  if (!key || !cert) throw std::runtime_error("cannot create a key or certificate");

  // Version 2 (zero-based) means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  // A random serial, so two identities made in one run never look like the same certificate.
  BIGNUM* serial = BN_new();
  // 63 random bits keep the serial positive and within eight bytes.
  BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
  BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
  BN_free(serial);
  // notBefore is set an hour back to tolerate clock skew; notAfter is ten years ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);

  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Vendral loopback"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  X509_set_pubkey(cert.get(), key.get());

  // The certificate is its own trust anchor, so it is marked as a CA as well as a server identity.
  X509V3_CTX context;
  // Passing the certificate as both issuer and subject lets keyid:always resolve to its own
  // subject key identifier, which must therefore be added before it.
  X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
  const bool extended = AddExtension(cert.get(), &context, NID_basic_constraints, "critical,CA:TRUE") &&
                        AddExtension(cert.get(), &context, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
                        AddExtension(cert.get(), &context, NID_ext_key_usage, "serverAuth") &&
                        AddExtension(cert.get(), &context, NID_subject_key_identifier, "hash") &&
                        AddExtension(cert.get(), &context, NID_authority_key_identifier, "keyid:always") &&
                        AddExtension(cert.get(), &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  if (!extended || X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
    throw std::runtime_error("cannot sign the loopback certificate");

  std::unique_ptr<BIO, BioFree> certBio(BIO_new(BIO_s_mem()));
  std::unique_ptr<BIO, BioFree> keyBio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(certBio.get(), cert.get());
  // The key is written without encryption, so the server loads it with no passphrase.
  PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  return TlsIdentity{BioText(certBio.get()), BioText(keyBio.get())};
}

// Truncates any existing file; the result reflects the stream state after close, so a failure to
// open, write or flush returns false.
bool TlsIdentity::WriteCertificate(const std::string& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << certificatePem;
  file.close();
  return static_cast<bool>(file);
}

}  // namespace vendral::loopback
