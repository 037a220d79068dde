#pragma once

#include <glib-object.h>

namespace ivro::shell::gtk {

// A signal handler that lives exactly as long as this owner. The owner must not outlive the
// instance it is connected to: keep it beside a strong reference to that instance.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data) noexcept
      : instance_(instance), id_(g_signal_connect(instance, signal, callback, data)) {}
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&&) = delete;
  SignalConnection& operator=(SignalConnection&&) = delete;
  ~SignalConnection() { disconnect(); }

  void disconnect() noexcept {
    if (id_ != 0 && g_signal_handler_is_connected(instance_, id_)) {
      g_signal_handler_disconnect(instance_, id_);
    }
    id_ = 0;
  }

 private:
  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

}  // namespace ivro::shell::gtk
