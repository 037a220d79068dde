#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "handler.hpp"

namespace ivro::webview2 {

// A handler added to one of the engine's events, removed again when this ends.
class EventRegistration {
 public:
  EventRegistration() = default;
  explicit EventRegistration(std::function<void()> remove) : remove_(std::move(remove)) {}
  EventRegistration(EventRegistration&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
  EventRegistration& operator=(EventRegistration&& other) noexcept {
    if (this != &other) {
      end();
      remove_ = std::exchange(other.remove_, nullptr);
    }
    return *this;
  }
  EventRegistration(const EventRegistration&) = delete;
  EventRegistration& operator=(const EventRegistration&) = delete;
  ~EventRegistration() { end(); }

 private:
  void end() {
    if (auto remove = std::exchange(remove_, nullptr)) remove();
  }

  std::function<void()> remove_;
};

// Adds `function` to the event of `source` that `add` and `remove` stand for; an empty
// registration when the engine refuses it.
template <class Source, class HandlerInterface, class Function>
[[nodiscard]] EventRegistration subscribe(
    const ComPtr<Source>& source, HRESULT (STDMETHODCALLTYPE Source::*add)(HandlerInterface*, EventRegistrationToken*),
    HRESULT (STDMETHODCALLTYPE Source::*remove)(EventRegistrationToken), Function&& function) {
  if (!source) return {};
  auto made = handler<HandlerInterface>(std::forward<Function>(function));
  EventRegistrationToken token{};
  if (!made || FAILED((source.get()->*add)(made.get(), &token))) return {};
  return EventRegistration([source, remove, token] { (void)(source.get()->*remove)(token); });
}

}  // namespace ivro::webview2
