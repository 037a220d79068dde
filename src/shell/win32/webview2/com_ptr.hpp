#pragma once

#include <unknwn.h>

#include <cstddef>
#include <utility>

#include "webview2_interfaces.hpp"

namespace ivro::webview2 {

// One counted reference to a COM object, given back when it ends.
template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): a null pointer reads as one
  // Takes a reference of its own to `object`.
  explicit ComPtr(Interface* object) : object_(object) {
    if (object_ != nullptr) object_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference someone else counted (an out parameter's, a new object's).
  [[nodiscard]] static ComPtr adopt(Interface* object) {
    ComPtr result;
    result.object_ = object;
    return result;
  }

  [[nodiscard]] Interface* get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // For an out parameter: the reference written there becomes this one's.
  [[nodiscard]] Interface** put() {
    reset();
    return &object_;
  }

  void reset() {
    if (Interface* object = std::exchange(object_, nullptr)) object->Release();
  }

  // The same object seen through another of its interfaces, or null when it has none such.
  template <class Other>
  [[nodiscard]] ComPtr<Other> as() const {
    ComPtr<Other> other;
    if (object_ != nullptr) {
      (void)object_->QueryInterface(InterfaceId<Other>::get(), reinterpret_cast<void**>(other.put()));
    }
    return other;
  }

 private:
  Interface* object_ = nullptr;
};

}  // namespace ivro::webview2
