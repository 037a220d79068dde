#pragma once

#include <functional>
#include <string_view>

#include <gio/gio.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {

// Asks a host and port once whether they answer plain http: connects straight to them (a proxy
// would answer http whatever the server speaks), sends the least request and reads the start
// of the answer. On the main thread, without blocking it.
class PlainHttpProbe {
 public:
  using Answer = std::function<void(bool answers_http)>;

  PlainHttpProbe() = default;
  PlainHttpProbe(const PlainHttpProbe&) = delete;
  PlainHttpProbe& operator=(const PlainHttpProbe&) = delete;
  PlainHttpProbe(PlainHttpProbe&&) = delete;
  PlainHttpProbe& operator=(PlainHttpProbe&&) = delete;
  ~PlainHttpProbe() { cancel(); }

  // Asks `authority` ("host:port"), dropping a question still open. `answer` is called once,
  // unless the question is dropped first; a server that does not answer in time answers no.
  void ask(std::string_view authority, Answer answer);
  // Drops the open question: its answer is never called.
  void cancel() noexcept;

 private:
  GObjectPtr<GCancellable> open_;
};

}  // namespace ivro::shell::gtk
