#pragma once
#include <gio/gio.h>

#include <string>

namespace orvex {

// The certificate authorities the client trusts: the system store, plus the
// CAs of `extraCaFile` when it is not empty. A certificate chain is accepted
// when either of the two verifies it completely (name included).
//
// Returns a new reference, or nullptr with `error` set when the extra file
// cannot be read (callers then fall back to the system store alone). Built
// once per file per process: the databases are immutable and loading the
// system bundle for each request would cost more than the request.
GTlsDatabase* trustDatabaseFor(const std::string& extraCaFile, std::string* error);

}  // namespace orvex
