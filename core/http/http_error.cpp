/*
 * Maps transport failures to the client's network errors. classify turns a GLib or libsoup GError,
 * together with the phase the request was in, into a failure kind; handleException turns that kind
 * into a code and a translated message, where only timeouts and cancellation get codes of their
 * own.
 */
#include "orvex/http/http_error.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include "orvex/lang/translation_mgr.hpp"

namespace orvex {

NetError HttpError::handleException(const TransportFailure& failure) {
  // Connect and receive timeouts share the timed-out code; a send timeout falls through to the
  // unknown failure like the other listed kinds.
  switch (failure.kind) {
    case TransportFailureKind::ConnectTimeout:
    case TransportFailureKind::ReceiveTimeout:
      return {kConnectionTimedOut, tr("Connection timed out!")};
    case TransportFailureKind::Cancelled:
      return {kRequestCancelled, tr("cancel the request")};
    case TransportFailureKind::SendTimeout:
    case TransportFailureKind::Refused:
    case TransportFailureKind::NameResolution:
    case TransportFailureKind::Certificate:
    case TransportFailureKind::TooManyRedirects:
    case TransportFailureKind::InvalidUrl:
    case TransportFailureKind::Other:
      break;
  }
  return {kUnknownFailure, tr("Unknown exception")};
}

TransportFailure HttpError::classify(const GError* error, RequestPhase phase) {
  // A missing error still yields a failure, of kind Other.
  if (error == nullptr) return {TransportFailureKind::Other, "no error detail"};
  const std::string detail = error->message != nullptr ? error->message : "";
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED:
        return {TransportFailureKind::Cancelled, detail};
      case G_IO_ERROR_TIMED_OUT:
        // GIO reports one timed-out code; the phase tells which deadline it was, e.g. a timeout
        // while Receiving becomes ReceiveTimeout.
        if (phase == RequestPhase::Connecting) return {TransportFailureKind::ConnectTimeout, detail};
        if (phase == RequestPhase::Sending) return {TransportFailureKind::SendTimeout, detail};
        return {TransportFailureKind::ReceiveTimeout, detail};
      case G_IO_ERROR_CONNECTION_REFUSED:
        return {TransportFailureKind::Refused, detail};
      case G_IO_ERROR_HOST_NOT_FOUND:
        return {TransportFailureKind::NameResolution, detail};
      // Other GIO codes match none of the domain checks below and end as Other.
      default:
        break;
    }
  }
  if (error->domain == G_RESOLVER_ERROR) return {TransportFailureKind::NameResolution, detail};
  if (error->domain == G_TLS_ERROR) return {TransportFailureKind::Certificate, detail};
  if (error->domain == SOUP_SESSION_ERROR && error->code == SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS) {
    return {TransportFailureKind::TooManyRedirects, detail};
  }
  return {TransportFailureKind::Other, detail};
}

}  // namespace orvex
