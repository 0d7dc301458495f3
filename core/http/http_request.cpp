#include "orvex/http/http_request.hpp"

#include <libsoup/soup.h>

#include <deque>
#include <exception>
#include <thread>

#include "orvex/http/http_error.hpp"
#include "orvex/http/trust_database.hpp"

namespace orvex {
namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded;charset=utf-8";
constexpr const char* kLogDomain = "orvex-http";

// A callback must never unwind into the C library that called us.
template <typename Call>
void guarded(const char* what, const std::string& url, Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const std::exception& e) {
    g_log(kLogDomain, G_LOG_LEVEL_WARNING, "%s of %s threw: %s", what, url.c_str(), e.what());
  } catch (...) {
    g_log(kLogDomain, G_LOG_LEVEL_WARNING, "%s of %s threw a non-standard exception", what, url.c_str());
  }
}

bool isSafeHeaderValue(const std::string& value) {
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// A URL the client may talk to: http or https with a host.
bool isUsableUrl(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return false;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const bool usable = scheme != nullptr && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0) &&
                      host != nullptr && *host != '\0';
  g_uri_unref(uri);
  return usable;
}

// One request from sending to its single completion. Owns the client, the
// message and the deadline timer; deletes itself after the callbacks ran.
class InFlight {
 public:
  InFlight(const HttpOptions& options, std::string url, HttpRequest::ErrorCallback onError,
           HttpRequest::SuccessCallback onSuccess, HttpRequest::Completion done)
      : options_(options), url_(std::move(url)), onError_(std::move(onError)), onSuccess_(std::move(onSuccess)),
        done_(std::move(done)), cancellable_(g_cancellable_new()) {}

  ~InFlight() {
    stopDeadline();
    if (callerCancellable_ != nullptr) {
      g_cancellable_disconnect(callerCancellable_, callerHandler_);
      g_object_unref(callerCancellable_);
    }
    if (message_ != nullptr) {
      g_signal_handlers_disconnect_by_data(message_, this);
      g_object_unref(message_);
    }
    if (session_ != nullptr) g_object_unref(session_);
    g_object_unref(cancellable_);
  }

  // Returns false when the request ended at once (its callbacks have run);
  // the caller then deletes it.
  bool start(Method method, const HeaderList& headers, const std::string& body, GCancellable* callerCancellable) {
    if (isUsableUrl(url_)) message_ = soup_message_new(methodVerb(method), url_.c_str());
    if (message_ == nullptr) {
      fail({TransportFailureKind::InvalidUrl, "not an http(s) URL: " + url_});
      return false;
    }
    SoupMessageHeaders* requestHeaders = soup_message_get_request_headers(message_);
    for (const auto& [name, value] : headers) {
      if (!isSafeHeaderValue(value)) {
        // A stored value with line breaks would let it forge headers.
        g_log(kLogDomain, G_LOG_LEVEL_WARNING, "header %s left out: control characters in its value", name.c_str());
        continue;
      }
      soup_message_headers_append(requestHeaders, name.c_str(), value.c_str());
    }
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(message_, kFormContentType, bytes);
    g_bytes_unref(bytes);

    session_ = newSession();
    g_signal_connect_swapped(message_, "starting", G_CALLBACK(+[](InFlight* self) { self->enter(RequestPhase::Sending); }), this);
    g_signal_connect_swapped(message_, "wrote-body", G_CALLBACK(+[](InFlight* self) { self->enter(RequestPhase::Receiving); }), this);
    g_signal_connect_swapped(message_, "restarted", G_CALLBACK(+[](InFlight* self) { self->onRestarted(); }), this);

    if (callerCancellable != nullptr) {
      callerCancellable_ = G_CANCELLABLE(g_object_ref(callerCancellable));
      // Runs at once when the caller had already cancelled.
      callerHandler_ = g_cancellable_connect(
          callerCancellable_, G_CALLBACK(+[](GCancellable*, InFlight* self) { self->abort(TransportFailureKind::Cancelled); }),
          this, nullptr);
    }
    enter(RequestPhase::Connecting);
    soup_session_send_and_read_async(session_, message_, G_PRIORITY_DEFAULT, cancellable_,
                                     reinterpret_cast<GAsyncReadyCallback>(&InFlight::onFinished), this);
    return true;
  }

 private:
  SoupSession* newSession() const {
    std::string trustError;
    GTlsDatabase* trust = trustDatabaseFor(options_.extraCaFile, &trustError);
    if (trust == nullptr) {
      g_log(kLogDomain, G_LOG_LEVEL_WARNING, "%s; trusting the system store only", trustError.c_str());
    }
    // Time-outs are kept by this class per phase, so the library's own are
    // off. No proxy: the service is reached directly, and a desktop proxy
    // setting pointing at this application's own local ports would loop.
    SoupSession* session = soup_session_new_with_options("timeout", 0u, "idle-timeout", 0u, "proxy-resolver",
                                                          nullptr, nullptr);
    if (trust != nullptr) {
      soup_session_set_tls_database(session, trust);
      g_object_unref(trust);
    }
    return session;
  }

  void enter(RequestPhase phase) {
    phase_ = phase;
    const auto timeout = phase == RequestPhase::Connecting ? options_.connectTimeout
                         : phase == RequestPhase::Sending  ? options_.sendTimeout
                                                           : options_.receiveTimeout;
    stopDeadline();
    deadline_ = g_timeout_add(static_cast<guint>(timeout.count()), &InFlight::onDeadline, this);
  }

  void stopDeadline() {
    if (deadline_ != 0) g_source_remove(deadline_);
    deadline_ = 0;
  }

  static gboolean onDeadline(gpointer data) {
    auto* self = static_cast<InFlight*>(data);
    self->deadline_ = 0;
    self->abort(self->phase_ == RequestPhase::Connecting ? TransportFailureKind::ConnectTimeout
                : self->phase_ == RequestPhase::Sending  ? TransportFailureKind::SendTimeout
                                                         : TransportFailureKind::ReceiveTimeout);
    return G_SOURCE_REMOVE;
  }

  void onRestarted() {
    ++restarts_;
    if (restarts_ > options_.maxRedirects) {
      abort(TransportFailureKind::TooManyRedirects);
      return;
    }
    enter(RequestPhase::Connecting);
  }

  // The first reason wins; the library then ends the request as cancelled.
  void abort(TransportFailureKind reason) {
    if (!abortReason_) abortReason_ = reason;
    g_cancellable_cancel(cancellable_);
  }

  static void onFinished(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<InFlight*>(data);
    self->stopDeadline();
    GError* error = nullptr;
    GBytes* bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
    if (bytes == nullptr) {
      TransportFailure failure = HttpError::classify(error, self->phase_);
      if (self->abortReason_ && failure.kind == TransportFailureKind::Cancelled) failure.kind = *self->abortReason_;
      g_clear_error(&error);
      self->fail(failure);
    } else {
      self->succeed(bytes);
      g_bytes_unref(bytes);
    }
    delete self;
  }

  void succeed(GBytes* bytes) {
    HttpAnswer answer;
    answer.status = soup_message_get_status(message_);
    const char* type = soup_message_headers_get_content_type(soup_message_get_response_headers(message_), nullptr);
    answer.contentType = type != nullptr ? type : "";
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    answer.text.assign(data != nullptr ? data : "", size);
    answer.body = decodeBody(answer.contentType, answer.text);
    if (onSuccess_) guarded("success callback", url_, [&] { onSuccess_(answer); });
    if (done_) guarded("completion", url_, [&] { done_(answer); });
  }

  void fail(const TransportFailure& failure) {
    g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "%s failed: %s", url_.c_str(), failure.detail.c_str());
    const NetError error = HttpError::handleException(failure);
    if (onError_) guarded("error callback", url_, [&] { onError_(error.code, error.message); });
    if (done_) guarded("completion", url_, [&] { done_(std::nullopt); });
  }

  HttpOptions options_;
  std::string url_;
  HttpRequest::ErrorCallback onError_;
  HttpRequest::SuccessCallback onSuccess_;
  HttpRequest::Completion done_;
  GCancellable* cancellable_;  // ours: cancelled on time-outs and on the caller's cancel
  GCancellable* callerCancellable_ = nullptr;
  gulong callerHandler_ = 0;
  SoupSession* session_ = nullptr;
  SoupMessage* message_ = nullptr;
  guint deadline_ = 0;
  RequestPhase phase_ = RequestPhase::Connecting;
  std::optional<TransportFailureKind> abortReason_;
  int restarts_ = 0;
};

// Requests start a few per main-loop turn. Setting up a TLS connection costs
// several milliseconds on the calling thread (the TLS library loads the
// system trust store for every connection); a burst of requests started at
// once would otherwise freeze the window for the whole burst.
constexpr std::size_t kStartsPerTurn = 4;

struct PendingStart {
  InFlight* inFlight;
  Method method;
  HeaderList headers;
  std::string body;
  GCancellable* cancellable;  // owned reference or null
};

// One queue per thread: requests start on the main context of the thread
// that made them.
struct StartQueue {
  std::deque<PendingStart> pending;
  guint idle = 0;
};
thread_local StartQueue startQueue;

gboolean drainStartQueue(gpointer) {
  for (std::size_t started = 0; started < kStartsPerTurn && !startQueue.pending.empty(); ++started) {
    PendingStart next = std::move(startQueue.pending.front());
    startQueue.pending.pop_front();
    if (!next.inFlight->start(next.method, next.headers, next.body, next.cancellable)) delete next.inFlight;
    if (next.cancellable != nullptr) g_object_unref(next.cancellable);
  }
  if (!startQueue.pending.empty()) return G_SOURCE_CONTINUE;
  startQueue.idle = 0;
  return G_SOURCE_REMOVE;
}

void startPaced(InFlight* inFlight, Method method, HeaderList headers, std::string body, GCancellable* cancellable) {
  startQueue.pending.push_back({inFlight, method, std::move(headers), std::move(body),
                                cancellable != nullptr ? G_CANCELLABLE(g_object_ref(cancellable)) : nullptr});
  if (startQueue.idle == 0) {
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, drainStartQueue, nullptr, nullptr);
    startQueue.idle = g_source_attach(source, g_main_context_get_thread_default());
    g_source_unref(source);
  }
}

}  // namespace

HttpRequest::HttpRequest(std::shared_ptr<RequestContext> context, HttpOptions options)
    : context_(std::move(context)), options_(std::move(options)) {
  // Load the trust store on a worker now, so the first secure request does
  // not wait for it on the UI thread.
  std::thread([extraCaFile = options_.extraCaFile] {
    std::string ignored;
    if (GTlsDatabase* trust = trustDatabaseFor(extraCaFile, &ignored)) g_object_unref(trust);
  }).detach();
}

void HttpRequest::request(const std::string& path, const FormParams& params, const std::string& baseUrl,
                          ErrorCallback onError, SuccessCallback onSuccess, Completion done,
                          const Glib::RefPtr<Gio::Cancellable>& cancellable, Method method) const {
  RequestContextValues values;
  if (context_) {
    try {
      values = context_->current();
    } catch (const std::exception& e) {
      // Without its context the request still goes out, with the headers
      // that need no stored value.
      g_log(kLogDomain, G_LOG_LEVEL_WARNING, "request context for %s unavailable: %s", path.c_str(), e.what());
    }
  }
  auto* inFlight = new InFlight(options_, baseUrl + path, std::move(onError), std::move(onSuccess), std::move(done));
  startPaced(inFlight, method, buildCommonHeaders(values), encodeForm(params),
             cancellable ? cancellable->gobj() : nullptr);
}

}  // namespace orvex
