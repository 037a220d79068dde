/*
 * Builds the option object that the engine reads while it creates the environment. The object
 * carries one scheme registration, made in its constructor, and the engine queries both through
 * COM getters. Texts leave as task-memory copies and the scheme list as counted references, so
 * nothing handed out depends on the members staying unchanged. The three texts can be replaced
 * through their setters; the flags and the scheme are fixed.
 */
#include "environment_options.hpp"

#include "co_task_text.hpp"

#include <objbase.h>

#include <string>
#include <vector>

namespace ivro::webview2 {
namespace {

// A null text is stored as an empty string, because building a std::wstring from a null pointer is
// undefined.
HRESULT copy_in(LPCWSTR text, std::wstring& into) {
  into = text == nullptr ? std::wstring() : std::wstring(text);
  return S_OK;
}

class SchemeRegistration final
    : public ComObject<SchemeRegistration, NotImplemented<ICoreWebView2CustomSchemeRegistration>> {
 public:
  explicit SchemeRegistration(std::wstring name) : name_(std::move(name)) {}

  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override { return copy_to_task_memory(name_, name); }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* secure) override {
    if (secure == nullptr) return E_POINTER;
    *secure = TRUE;
    return S_OK;
  }
  // A count of zero with a null list is a complete answer: there is no array for the caller to
  // free.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    if (count == nullptr || origins == nullptr) return E_POINTER;
    *count = 0;
    *origins = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* authority) override {
    if (authority == nullptr) return E_POINTER;
    *authority = TRUE;
    return S_OK;
  }

 private:
  std::wstring name_;
};

// Two interfaces are needed because the scheme list belongs to ICoreWebView2EnvironmentOptions4,
// while the texts and the sign-on flag belong to the base options.
class EnvironmentOptions final : public ComObject<EnvironmentOptions, NotImplemented<ICoreWebView2EnvironmentOptions>,
                                                  NotImplemented<ICoreWebView2EnvironmentOptions4>> {
 public:
  EnvironmentOptions() { schemes_.push_back(SchemeRegistration::make(L"ivro")); }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return copy_to_task_memory(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    return copy_in(value, arguments_);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return copy_to_task_memory(language_, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return copy_in(value, language_); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copy_to_task_memory(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return copy_in(value, target_version_);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) return E_POINTER;
    *allow = FALSE;
    return S_OK;
  }
  // Accepts the call but drops the value, so the getter goes on answering FALSE.
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL /*allow*/) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE
  GetCustomSchemeRegistrations(UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (count == nullptr || registrations == nullptr) return E_POINTER;
    // The array must come from the task allocator, since the caller frees it with CoTaskMemFree.
    // With the one scheme registered here it holds a single pointer.
    auto* list = static_cast<ICoreWebView2CustomSchemeRegistration**>(
        CoTaskMemAlloc(schemes_.size() * sizeof(ICoreWebView2CustomSchemeRegistration*)));
    if (list == nullptr) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < schemes_.size(); ++i) {
      list[i] = schemes_[i].get();
      // The caller releases every entry it receives. Without a reference of its own, that release
      // would use up the one schemes_ holds and leave a dangling pointer there.
      list[i]->AddRef();
    }
    *count = static_cast<UINT32>(schemes_.size());
    *registrations = list;
    return S_OK;
  }

 private:
  std::wstring arguments_;
  std::wstring language_ = L"es";
  std::wstring target_version_ = target_browser_version;
  std::vector<ComPtr<SchemeRegistration>> schemes_;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> program_environment_options() {
  auto options = EnvironmentOptions::make();
  return options.as<ICoreWebView2EnvironmentOptions>();
}

}  // namespace ivro::webview2
