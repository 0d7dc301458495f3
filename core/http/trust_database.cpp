/*
 * Provides a GTlsDatabase that accepts a chain when either the system store or an extra CA file
 * accepts it. OrvexDualTrust subclasses GTlsDatabase, holds one reference to each store, and sends
 * chain checks, issuer lookups and issued-by lookups to the system store first, then to the extra
 * one. trustDatabaseFor builds at most one database per CA file path, caches it under a
 * process-wide mutex, and hands each caller its own reference. An empty path yields the system
 * store itself.
 */
#include "orvex/http/trust_database.hpp"

#include <map>
#include <mutex>

// GObject's type macros expand to C casts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wpedantic"

// A database that trusts what either of two databases trusts. GIO offers no
// way to add anchors to the system database, so the extra CA file gets its
// own file database and this one asks both.
struct OrvexDualTrust {
  // The parent instance must stay the first member so that GObject casts between GTlsDatabase and
  // OrvexDualTrust line up.
  GTlsDatabase parent_instance;
  GTlsDatabase* system;  // owned
  GTlsDatabase* extra;   // owned
};
struct OrvexDualTrustClass {
  GTlsDatabaseClass parent_class;
};

// Generates orvex_dual_trust_get_type and orvex_dual_trust_parent_class, and requires the
// class_init and init functions defined below.
G_DEFINE_TYPE(OrvexDualTrust, orvex_dual_trust, G_TYPE_TLS_DATABASE)

#define ORVEX_DUAL_TRUST(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), orvex_dual_trust_get_type(), OrvexDualTrust))

static void orvex_dual_trust_finalize(GObject* object) {
  OrvexDualTrust* self = ORVEX_DUAL_TRUST(object);
  // Drops the store references handed over in trustDatabaseFor before chaining up to the parent
  // finalize.
  g_clear_object(&self->system);
  g_clear_object(&self->extra);
  G_OBJECT_CLASS(orvex_dual_trust_parent_class)->finalize(object);
}

static GTlsCertificateFlags orvex_dual_trust_verify_chain(GTlsDatabase* database, GTlsCertificate* chain,
                                                          const gchar* purpose, GSocketConnectable* identity,
                                                          GTlsInteraction* interaction, GTlsDatabaseVerifyFlags flags,
                                                          GCancellable* cancellable, GError** error) {
  OrvexDualTrust* self = ORVEX_DUAL_TRUST(database);
  GTlsCertificateFlags systemResult = g_tls_database_verify_chain(self->system, chain, purpose, identity, interaction,
                                                                  flags, cancellable, error);
  // A clean system verdict, or an error from the system store, ends the check. The extra store is
  // asked only when the system store reported flags without an error.
  if (systemResult == 0 || (error != nullptr && *error != nullptr)) return systemResult;
  GError* extraError = nullptr;
  // A separate GError lets the extra store's error be propagated only when it actually occurs.
  GTlsCertificateFlags extraResult = g_tls_database_verify_chain(self->extra, chain, purpose, identity, interaction,
                                                                 flags, cancellable, &extraError);
  if (extraError != nullptr) {
    g_propagate_error(error, extraError);
    return extraResult;
  }
  // Report the system store's verdict on failure: it names every problem,
  // while the extra store would only add "unknown authority".
  return extraResult == 0 ? extraResult : systemResult;
}

static GTlsCertificate* orvex_dual_trust_lookup_issuer(GTlsDatabase* database, GTlsCertificate* certificate,
                                                       GTlsInteraction* interaction, GTlsDatabaseLookupFlags flags,
                                                       GCancellable* cancellable, GError** error) {
  OrvexDualTrust* self = ORVEX_DUAL_TRUST(database);
  GTlsCertificate* issuer =
      g_tls_database_lookup_certificate_issuer(self->system, certificate, interaction, flags, cancellable, error);
  // The first store that finds an issuer wins, and an error from the system lookup stops the
  // search there.
  if (issuer != nullptr || (error != nullptr && *error != nullptr)) return issuer;
  return g_tls_database_lookup_certificate_issuer(self->extra, certificate, interaction, flags, cancellable, error);
}

static GList* orvex_dual_trust_lookup_issued_by(GTlsDatabase* database, GByteArray* issuerRawDn,
                                                GTlsInteraction* interaction, GTlsDatabaseLookupFlags flags,
                                                GCancellable* cancellable, GError** error) {
  OrvexDualTrust* self = ORVEX_DUAL_TRUST(database);
  GList* fromSystem =
      g_tls_database_lookup_certificates_issued_by(self->system, issuerRawDn, interaction, flags, cancellable, error);
  if (error != nullptr && *error != nullptr) return fromSystem;
  GList* fromExtra =
      g_tls_database_lookup_certificates_issued_by(self->extra, issuerRawDn, interaction, flags, cancellable, error);
  // g_list_concat takes ownership of both lists, either of which may be NULL. The result holds the
  // system matches first.
  return g_list_concat(fromSystem, fromExtra);
}

static void orvex_dual_trust_class_init(OrvexDualTrustClass* klass) {
  // Only these three virtuals are overridden; every other GTlsDatabase method stays with the
  // parent class.
  G_OBJECT_CLASS(klass)->finalize = orvex_dual_trust_finalize;
  GTlsDatabaseClass* databaseClass = G_TLS_DATABASE_CLASS(klass);
  databaseClass->verify_chain = orvex_dual_trust_verify_chain;
  databaseClass->lookup_certificate_issuer = orvex_dual_trust_lookup_issuer;
  databaseClass->lookup_certificates_issued_by = orvex_dual_trust_lookup_issued_by;
}

static void orvex_dual_trust_init(OrvexDualTrust* self) {
  // g_clear_object accepts NULL, so finalize also works on an object whose stores were never set.
  self->system = nullptr;
  self->extra = nullptr;
}

namespace orvex {

GTlsDatabase* trustDatabaseFor(const std::string& extraCaFile, std::string* error) {
  // Kept for the whole run and never destroyed: a warm-up worker may still
  // be inside when the process exits.
  static auto* mutex = new std::mutex;
  static auto* cache = new std::map<std::string, GTlsDatabase*>;
  // Lookup and creation happen under one lock, so two threads asking for the same path get the
  // same object.
  std::lock_guard lock(*mutex);
  if (auto found = cache->find(extraCaFile); found != cache->end()) {
    // Each hit returns a fresh reference that the caller must unref. The cached reference stays
    // with the cache.
    return found->second != nullptr ? G_TLS_DATABASE(g_object_ref(found->second)) : nullptr;
  }
  // This returns a new reference. It either goes into the cache, goes into the dual database, or
  // is released on the error path below.
  GTlsDatabase* system = g_tls_backend_get_default_database(g_tls_backend_get_default());
  if (system == nullptr) {
    if (error != nullptr) *error = "no system certificate store";
    return nullptr;
  }
  if (extraCaFile.empty()) {
    // The cache keeps the reference from g_tls_backend_get_default_database, and the caller
    // receives an extra one.
    cache->emplace(extraCaFile, system);
    return G_TLS_DATABASE(g_object_ref(system));
  }
  GError* loadError = nullptr;
  GTlsDatabase* extra = g_tls_file_database_new(extraCaFile.c_str(), &loadError);
  if (extra == nullptr) {
    if (error != nullptr) {
      *error = "cannot read CA file " + extraCaFile + ": " + (loadError != nullptr ? loadError->message : "?");
    }
    g_clear_error(&loadError);
    // Nothing took over the system reference on this path, so it is released here.
    g_object_unref(system);
    return nullptr;  // not cached: the file may appear later
  }
  auto* dual = static_cast<OrvexDualTrust*>(g_object_new(orvex_dual_trust_get_type(), nullptr));
  // The dual database takes over both references, and its finalize releases them.
  dual->system = system;
  dual->extra = extra;
  GTlsDatabase* database = G_TLS_DATABASE(dual);
  // The cache keeps the reference from g_object_new and never releases it, so the database lives
  // for the whole run.
  cache->emplace(extraCaFile, database);
  return G_TLS_DATABASE(g_object_ref(database));
}

}  // namespace orvex

#pragma GCC diagnostic pop
