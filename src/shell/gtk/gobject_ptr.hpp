#pragma once

#include <memory>

#include <glib-object.h>

namespace ivro::shell::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

// One strong reference to a GObject, dropped when the owner goes.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" return value).
template <typename T>
[[nodiscard]] GObjectPtr<T> adopt_ref(T* object) noexcept {
  return GObjectPtr<T>(object);
}

// Takes a reference of our own; a floating reference (fresh widgets) is sunk instead.
template <typename T>
[[nodiscard]] GObjectPtr<T> take_ref(T* object) noexcept {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

struct GErrorFree {
  void operator()(GError* error) const noexcept { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
  void operator()(gpointer memory) const noexcept { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace ivro::shell::gtk
