// The administrator's preset through the machine policy, under Wine's registry: the value
// ServerUrl of HKLM\SOFTWARE\Policies\VeskaStudio\IVRO gives the server to a user without
// settings of her own, and only as a plain string of a settings file's size.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/settings_store.hpp"
#include "core/settings/settings.hpp"
#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"
#include "shell/win32/known_folders.hpp"
#include "shell/win32/win32_shell.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;

// Named apart from the policy key because creating the deeper key also creates this one, while
// deleting the deeper key leaves it behind.
constexpr const wchar_t* maker_key = L"SOFTWARE\\Policies\\VeskaStudio";
constexpr const wchar_t* policy_key = L"SOFTWARE\\Policies\\VeskaStudio\\IVRO";

// The policy key with one value, removed again with the maker's key after the test.
class PolicyValue {
 public:
  PolicyValue(DWORD type, const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    // KEY_WOW64_64KEY picks the 64-bit view of the registry whatever the bitness of the test. The
    // calls that open and delete the key must name the same view, or they would look at another
    // key.
    created_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, policy_key, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr,
                               &key, nullptr) == ERROR_SUCCESS;
    if (!created_) return;
    written_ =
        RegSetValueExW(key, L"ServerUrl", 0, type, data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  PolicyValue(const PolicyValue&) = delete;
  PolicyValue& operator=(const PolicyValue&) = delete;
  // The inner key goes first, as RegDeleteKeyExW refuses a key that still has subkeys. For the
  // same reason the maker's key stays if it holds anything besides this policy's key.
  ~PolicyValue() {
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, policy_key, KEY_WOW64_64KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, maker_key, KEY_WOW64_64KEY, 0);
  }
  // To be asserted before the result is looked at: the cases that expect no address would also
  // pass if no value had been written.
  [[nodiscard]] bool written() const { return created_ && written_; }

 private:
  bool created_ = false;
  bool written_ = false;
};

// The size of a REG_SZ value counts its terminating zero, hence the + 1: with the two-byte wchar_t
// of Windows, "ab" becomes 6 bytes.
std::vector<BYTE> string_bytes(const std::wstring& text) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)};
}

std::vector<BYTE> number_bytes(DWORD number) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&number);
  return {bytes, bytes + sizeof(number)};
}

bool policy_key_exists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, policy_key, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. An address of nullopt means that the policy has to be ignored.
struct PolicyCase {
  std::string name;
  DWORD type;
  std::vector<BYTE> data;
  std::optional<std::string> address;
};

// gtest finds this function through the type's namespace; without it a failure would print the
// struct's raw bytes.
void PrintTo(const PolicyCase& policy, std::ostream* out) { *out << policy.name; }

// The user of the Wine folder without settings of her own: settings that other tests left there
// are set aside for the test and put back after it.
class MachinePolicy : public ::testing::TestWithParam<PolicyCase> {
 protected:
  void SetUp() override {
    auto roaming = shell::win32::app_folder(shell::win32::KnownFolder::roaming);
    ASSERT_TRUE(roaming.has_value()) << roaming.error();
    user_folder_ = *roaming;
    set_aside_ = user_folder_;
    // += appends to the last name without a separator, so "com.veskastudio.ivro" becomes its
    // sibling "com.veskastudio.ivro.set-aside"; /= would name a folder inside the one to be moved.
    set_aside_ += L".set-aside";
    ASSERT_FALSE(fs::exists(set_aside_)) << "left over from elsewhere: " << set_aside_;
    if (fs::exists(user_folder_)) fs::rename(user_folder_, set_aside_);
    ASSERT_FALSE(policy_key_exists()) << "a policy left over from elsewhere";
  }
  void TearDown() override {
    std::error_code ignored;
    // Has to come before the rename, which cannot replace a folder that has files in it.
    fs::remove_all(user_folder_, ignored);
    if (fs::exists(set_aside_)) fs::rename(set_aside_, user_folder_);
  }
  [[nodiscard]] std::optional<std::string> loaded() const {
    shell::AppBuilder builder;
    AppContext context;
    const shell::win32::Win32Shell shell(std::move(builder), std::move(context), nullptr);
    return load_server_url(shell);
  }

  fs::path user_folder_;
  fs::path set_aside_;
};

TEST_P(MachinePolicy, SetsTheServerForAUserWithoutSettings) {
  // A local of the test body, so its keys are gone before the next case's SetUp, which fails if it
  // finds the policy key.
  const PolicyValue policy(GetParam().type, GetParam().data);
  ASSERT_TRUE(policy.written());
  EXPECT_EQ(loaded(), GetParam().address);
}

// The expected bytes C3 B1 and C3 AD are ñ and í in UTF-8; that literal is split because a hex
// escape would swallow the following "a" as another digit. The oversized text adds as many letters
// as the limit allows to an address, so it stays too long if the limit changes.
INSTANTIATE_TEST_SUITE_P(
    Table, MachinePolicy,
    ::testing::Values(PolicyCase{"PlainString", REG_SZ, string_bytes(L"https://ivro.empresa.example"),
                                 "https://ivro.empresa.example"},
                      PolicyCase{"TrimmedString", REG_SZ, string_bytes(L"  https://ivro.empresa.example\r\n"),
                                 "https://ivro.empresa.example"},
                      PolicyCase{"NonAsciiAsUtf8", REG_SZ, string_bytes(L"https://ivro.compañía.example"),
                                 "https://ivro.compa\xC3\xB1\xC3\xAD"
                                 "a.example"},
                      // An expandable string would mean something else to each user.
                      PolicyCase{"ExpandableStringIsNone", REG_EXPAND_SZ, string_bytes(L"https://%USERNAME%.example"),
                                 std::nullopt},
                      PolicyCase{"NumberIsNone", REG_DWORD, number_bytes(1), std::nullopt},
                      PolicyCase{"OverTheSizeOfASettingsFileIsNone", REG_SZ,
                                 string_bytes(L"https://ivro.empresa.example/" +
                                              std::wstring(settings::settings_file_size_limit, L'a')),
                                 std::nullopt}),
    [](const ::testing::TestParamInfo<PolicyCase>& entry) { return entry.param.name; });

// TEST_F runs this once without a parameter, so GetParam() must not be used here.
TEST_F(MachinePolicy, UsersOwnSavedAddressStillWins) {
  const PolicyValue policy(REG_SZ, string_bytes(L"https://ivro.empresa.example"));
  ASSERT_TRUE(policy.written());
  fs::create_directories(user_folder_);
  // The unnamed stream closes the file at the end of this statement, before loaded() looks for it.
  std::ofstream(user_folder_ / "settings.json", std::ios::binary) << R"({"server_url": "https://propio.example"})";
  EXPECT_EQ(loaded(), "https://propio.example");
}

}  // namespace
}  // namespace ivro
