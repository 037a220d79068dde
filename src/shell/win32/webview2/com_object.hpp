#pragma once

#include <unknwn.h>

#include <atomic>
#include <new>

#include "com_ptr.hpp"

namespace ivro::webview2 {

// The header's interface behind a class: itself, or the one a NotImplemented base stands for.
template <class Base>
struct ImplementedInterface {
  using type = Base;
};
template <class Base>
  requires requires { typename Base::Implemented; }
struct ImplementedInterface<Base> {
  using type = typename Base::Implemented;
};

// A COM interface has no virtual destructor: its objects end in their own Release, never by a
// delete through the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The IUnknown of an object implementing `Interfaces` (each with the interfaces it extends):
// counted references, and QueryInterface answering the id of every one of them. The object
// ends with its last reference.
template <class Derived, class... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  // A new object, held by the one reference returned.
  template <class... Arguments>
  [[nodiscard]] static ComPtr<Derived> make(Arguments&&... arguments) {
    return ComPtr<Derived>::adopt(new (std::nothrow) Derived(std::forward<Arguments>(arguments)...));
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(id, IID_IUnknown)) {
      *object = static_cast<IUnknown*>(static_cast<first_interface*>(this));
    } else {
      (void)(find<Interfaces>(id, object) || ...);
    }
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  template <class First, class...>
  struct First_ {
    using type = First;
  };
  using first_interface = typename First_<Interfaces...>::type;

  template <class Interface>
  bool find(REFIID id, void** object) {
    for (const IID* known : InterfaceChain<typename ImplementedInterface<Interface>::type>::ids) {
      if (IsEqualIID(id, *known)) {
        *object = static_cast<Interface*>(this);
        return true;
      }
    }
    return false;
  }

  std::atomic<ULONG> references_ = 1;
};
#pragma GCC diagnostic pop

}  // namespace ivro::webview2
