#pragma once

#include <functional>
#include <utility>

#include "com_object.hpp"

namespace ivro::webview2 {

template <class Interface, class Method = decltype(&Interface::Invoke)>
class Handler;

// Any of the SDK's completion and event handlers (an interface with one Invoke) over a
// function. What the function throws ends there: nothing may cross into the engine's code.
template <class Interface, class Owner, class... Arguments>
class Handler<Interface, HRESULT (STDMETHODCALLTYPE Owner::*)(Arguments...)> final
    : public ComObject<Handler<Interface>, Interface> {
 public:
  using Function = std::function<HRESULT(Arguments...)>;

  explicit Handler(Function function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
    try {
      return function_(arguments...);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

 private:
  Function function_;
};

// A handler of the interface running `function`, held by the one reference returned.
template <class Interface, class Function>
[[nodiscard]] ComPtr<Interface> handler(Function&& function) {
  auto made = Handler<Interface>::make(typename Handler<Interface>::Function(std::forward<Function>(function)));
  return ComPtr<Interface>(made.get());
}

}  // namespace ivro::webview2
