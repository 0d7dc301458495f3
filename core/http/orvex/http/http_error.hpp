#pragma once
#include <glib.h>

#include <string>

#include "orvex/http/net_error.hpp"

namespace orvex {

// Why a request ended without an answer. The transport classifies the GError
// it got (by domain and code) together with the phase the request was in.
enum class TransportFailureKind {
  ConnectTimeout,   // no connection (TCP and TLS handshake) within the connect time-out
  SendTimeout,      // the request could not be written within the send time-out
  ReceiveTimeout,   // no complete answer within the receive time-out
  Cancelled,        // the caller cancelled the request
  Refused,          // nobody listens at the address
  NameResolution,   // the host name did not resolve
  Certificate,      // the peer's certificate was not trusted
  TooManyRedirects, // more redirects than allowed
  InvalidUrl,       // base URL and path do not form a URL
  Other,            // broken connection and everything else
};

struct TransportFailure {
  TransportFailureKind kind = TransportFailureKind::Other;
  std::string detail;  // the library's message, for diagnostics only
};

// The phase a request is in; a time-out means different things per phase.
enum class RequestPhase { Connecting, Sending, Receiving };

class HttpError {
 public:
  // Maps a transport failure to the code and the translated message callers
  // see: connect or receive time-out 1004, cancellation 1005, anything else 9999.
  static NetError handleException(const TransportFailure& failure);

  // Classifies a GError from the HTTP library, branching on domain and code.
  static TransportFailure classify(const GError* error, RequestPhase phase);
};

}  // namespace orvex
