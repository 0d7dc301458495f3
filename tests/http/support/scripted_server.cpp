/*
 * Runs a scripted HTTP server on its own thread and main context. The constructor starts run() and
 * waits until it publishes port_, startError_ and context_ under mutex_. The handler copies each
 * request into a RecordedRequest, and decide() records it and picks the script for its path, else
 * the fallback, else a 404; delayed answers are sent from a timer. The destructor posts a quit to
 * the server's loop and joins the thread, which then tears everything down.
 */
#include "scripted_server.hpp"

#include <libsoup/soup.h>

namespace orvex::testing {

// Lives on run()'s stack; context_ points to it only while the loop runs, which lets the
// destructor reach the loop from the test thread.
struct ScriptedServer::Context {
  GMainContext* mainContext = nullptr;
  GMainLoop* loop = nullptr;
};

// Compares names ASCII case-insensitively and returns the first match in arrival order, so a
// repeated header only yields its earliest value.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (g_ascii_strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return std::nullopt;
}

// Example: "a=1&b&c=x%20y" gives (a,1), (b,""), (c,"x y"); a '+' is not turned into a space, and
// an invalid escape yields "<bad escape>".
HeaderPairs RecordedRequest::form() const {
  HeaderPairs fields;
  auto unescape = [](const std::string& text) {
    gchar* plain = g_uri_unescape_string(text.c_str(), nullptr);
    std::string out = plain != nullptr ? plain : "<bad escape>";
    g_free(plain);
    return out;
  };
  if (body.empty()) return fields;
  std::size_t start = 0;
  // The <= lets a trailing "&" produce a final empty part, so "a=1&" gives (a,1) then ("","");
  // after the last part start becomes size()+1 and the loop ends.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string part = body.substr(start, end - start);
    const std::size_t equals = part.find('=');
    if (equals == std::string::npos) {
      fields.emplace_back(unescape(part), "");
    } else {
      fields.emplace_back(unescape(part.substr(0, equals)), unescape(part.substr(equals + 1)));
    }
    start = end + 1;
  }
  return fields;
}

// Waits until run() sets ready_, so ok(), port() and startError() are final when construction
// ends, even on failure, when run() returns without running its loop.
ScriptedServer::ScriptedServer(Transport transport, const TestPki* pki) {
  tls_ = transport == Transport::Tls;
  thread_ = std::thread([this, transport, pki] { run(transport, pki); });
  std::unique_lock lock(mutex_);
  started_.wait(lock, [this] { return ready_; });
}

// context_ is null when run() never reached its loop; then only the join is needed.
ScriptedServer::~ScriptedServer() {
  if (context_ != nullptr) {
    // Our own reference: the quit lets the server thread drop its reference
    // while invoke is still releasing its idle source, which locks the context.
    GMainContext* mainContext = g_main_context_ref(context_->mainContext);
    g_main_context_invoke(
        mainContext,
        +[](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        context_->loop);
    g_main_context_unref(mainContext);
  }
  if (thread_.joinable()) thread_.join();
}

std::string ScriptedServer::baseUrl() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// Keyed on the exact path the handler receives; a later call for the same path replaces the
// earlier script.
void ScriptedServer::answer(const std::string& path, ScriptedAnswer scripted) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(scripted);
}

void ScriptedServer::answerEnvelope(const std::string& path, const nlohmann::ordered_json& envelope) {
  ScriptedAnswer scripted;
  scripted.body = envelope.dump();
  answer(path, std::move(scripted));
}

// The fallback is called from decide() on the server thread while mutex_ is held, so it must not
// call this object's locking methods such as requests(), which would block forever.
void ScriptedServer::setFallback(std::function<ScriptedAnswer(const RecordedRequest&)> fallback) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(fallback);
}

std::vector<RecordedRequest> ScriptedServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t ScriptedServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::optional<RecordedRequest> ScriptedServer::lastRequestTo(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
    if (it->path == path) return *it;
  }
  return std::nullopt;
}

// Every request is recorded before an answer is chosen, so unscripted ones still count in
// requestCount().
ScriptedAnswer ScriptedServer::decide(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  if (auto found = answers_.find(request.path); found != answers_.end()) return found->second;
  if (fallback_) return fallback_(request);
  ScriptedAnswer missing;
  missing.status = 404;
  missing.contentType = "text/plain";
  missing.body = "no script for " + request.path;
  return missing;
}

namespace {

// The body is copied into the message, so the ScriptedAnswer may be destroyed once this returns;
// an empty location sends no Location header.
void respond(SoupServerMessage* message, const ScriptedAnswer& scripted) {
  soup_server_message_set_status(message, scripted.status, nullptr);
  if (!scripted.location.empty()) {
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Location",
                                 scripted.location.c_str());
  }
  soup_server_message_set_response(message, scripted.contentType.c_str(), SOUP_MEMORY_COPY, scripted.body.data(),
                                   scripted.body.size());
}

// Carries a delayed reply to its timer: an extra reference to the message and a copy of the
// answer, both freed by the source's destroy notify.
struct Delayed {
  SoupServerMessage* message;
  ScriptedAnswer answer;
};


// Like soup_server_listen_local, but with a backlog that holds a burst of
// simultaneous connections (the library's default of 10 would reset some).
bool listenOnLoopback(SoupServer* server, SoupServerListenOptions flags, GError** error) {
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, error);
  if (socket == nullptr) return false;
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  g_object_unref(loopback);
  // Set before listening, since g_socket_listen passes this backlog to the kernel; port 0 lets the
  // kernel pick a free port.
  g_socket_set_listen_backlog(socket, 1024);
  const bool ok = g_socket_bind(socket, address, TRUE, error) && g_socket_listen(socket, error) &&
                  soup_server_listen_socket(server, socket, flags, error);
  g_object_unref(address);
  g_object_unref(socket);
  return ok;
}

}  // namespace

void ScriptedServer::run(Transport transport, const TestPki* pki) {
  Context context;
  context.mainContext = g_main_context_new();
  // Made thread default so the soup server's sources attach to this context and
  // g_main_context_get_thread_default() in the handler finds it.
  g_main_context_push_thread_default(context.mainContext);
  context.loop = g_main_loop_new(context.mainContext, FALSE);

  SoupServer* server = nullptr;
  GError* error = nullptr;
  // TLS needs pki; with no pki or unreadable PEM files server stays null, and startError_ later
  // gets the load error or "server not created".
  if (transport == Transport::Tls) {
    GTlsCertificate* certificate =
        pki != nullptr ? g_tls_certificate_new_from_files(pki->serverCertFile.c_str(), pki->serverKeyFile.c_str(), &error)
                       : nullptr;
    if (certificate != nullptr) {
      server = soup_server_new("tls-certificate", certificate, nullptr);
      g_object_unref(certificate);
    }
  } else {
    server = soup_server_new(nullptr, nullptr);
  }
  if (server != nullptr) {
    soup_server_add_handler(
        server, nullptr,
        +[](SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
          auto* self = static_cast<ScriptedServer*>(data);
          RecordedRequest request;
          request.method = soup_server_message_get_method(message);
          request.path = path;
          SoupMessageHeadersIter iter;
          soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(message));
          const char* name = nullptr;
          const char* value = nullptr;
          while (soup_message_headers_iter_next(&iter, &name, &value)) request.headers.emplace_back(name, value);
          SoupMessageBody* body = soup_server_message_get_request_body(message);
          if (body != nullptr && body->data != nullptr) request.body.assign(body->data, body->length);
          ScriptedAnswer scripted = self->decide(request);
          if (scripted.delay.count() <= 0) {
            respond(message, scripted);
            return;
          }
          // Pausing keeps libsoup from sending a response when the handler returns; the timer
          // fills in the reply and unpauses, e.g. 250 ms later for a delay of 250.
          soup_server_message_pause(message);
          auto* delayed = new Delayed{SOUP_SERVER_MESSAGE(g_object_ref(message)), scripted};
          GSource* timer = g_timeout_source_new(static_cast<guint>(scripted.delay.count()));
          g_source_set_callback(
              timer,
              +[](gpointer pending) -> gboolean {
                auto* late = static_cast<Delayed*>(pending);
                respond(late->message, late->answer);
                soup_server_message_unpause(late->message);
                return G_SOURCE_REMOVE;
              },
              delayed,
              +[](gpointer pending) {
                auto* late = static_cast<Delayed*>(pending);
                g_object_unref(late->message);
                delete late;
              });
          // Attached to the server thread's context so the reply happens on that thread; the
          // context holds its own reference, so ours is dropped.
          g_source_attach(timer, g_main_context_get_thread_default());
          g_source_unref(timer);
        },
        this, nullptr);
    const auto flags = static_cast<SoupServerListenOptions>(transport == Transport::Tls ? SOUP_SERVER_LISTEN_HTTPS : 0);
    if (listenOnLoopback(server, flags, &error)) {
      GSList* uris = soup_server_get_uris(server);
      if (uris != nullptr) port_ = static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data)));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
  }
  {
    // Publishes the outcome under mutex_ before waking the constructor; context_ is set only when
    // the loop will run, so the destructor never posts a quit to a loop that never starts.
    std::lock_guard lock(mutex_);
    if (port_ == 0) startError_ = error != nullptr ? error->message : "server not created";
    context_ = port_ != 0 ? &context : nullptr;
    ready_ = true;
  }
  g_clear_error(&error);
  started_.notify_all();

  if (port_ != 0) g_main_loop_run(context.loop);

  if (server != nullptr) {
    soup_server_disconnect(server);
    g_object_unref(server);
  }
  // Drop pending delayed answers before the context goes away.
  while (g_main_context_iteration(context.mainContext, FALSE)) {
  }
  g_main_loop_unref(context.loop);
  g_main_context_pop_thread_default(context.mainContext);
  g_main_context_unref(context.mainContext);
}

}  // namespace orvex::testing
