// Which security descriptors leave a file or folder to the machine's administrators alone: the
// rule that decides whether the preset folder in the program data is trusted.
#include "platform/windows/administrators_only.hpp"

#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/temp_dir.hpp"

namespace ivro {
namespace {

struct DescriptorCase {
  std::string name;
  const wchar_t* sddl;
  bool administrators_only;
};

// The usual entries: SYSTEM and Administrators may do anything, users may read and run.
#define IVRO_ADMIN_ENTRIES L"(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)"
#define IVRO_TRUSTED_INSTALLER L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"

void PrintTo(const DescriptorCase& descriptor, std::ostream* out) { *out << descriptor.name; }

class Descriptor : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(Descriptor, LeavesChangesToAdministratorsOrNot) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(
      ConvertStringSecurityDescriptorToSecurityDescriptorW(GetParam().sddl, SDDL_REVISION_1, &descriptor, nullptr))
      << "error " << GetLastError();
  EXPECT_EQ(platform::only_administrators_may_change(descriptor), GetParam().administrators_only);
  LocalFree(descriptor);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Descriptor,
    ::testing::Values(
        DescriptorCase{"OwnedByAdministrators", L"O:BAD:P" IVRO_ADMIN_ENTRIES, true},
        DescriptorCase{"OwnedBySystem", L"O:SYD:P" IVRO_ADMIN_ENTRIES, true},
        DescriptorCase{"OwnedByTrustedInstaller", L"O:" IVRO_TRUSTED_INSTALLER L"D:P" IVRO_ADMIN_ENTRIES, true},
        DescriptorCase{"TrustedInstallerMayWrite",
                       L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;OICI;FA;;;" IVRO_TRUSTED_INSTALLER L")", true},
        DescriptorCase{"OwnedByAUser", L"O:S-1-5-21-1-2-3-1001D:P" IVRO_ADMIN_ENTRIES, false},
        DescriptorCase{"OwnedByUsers", L"O:BUD:P" IVRO_ADMIN_ENTRIES, false},
        DescriptorCase{"EmptyAccessListLetsNoOneIn", L"O:BAD:P", true},
        // Program data's own default for its subfolders: users may add files and folders.
        DescriptorCase{"UsersMayAddFiles", L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;CI;0x6;;;BU)", false},
        DescriptorCase{"UsersMayWriteData", L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;;FW;;;BU)", false},
        DescriptorCase{"EveryoneMayDelete", L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;;SD;;;WD)", false},
        DescriptorCase{"AuthenticatedUsersMayChangePermissions", L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;;WD;;;AU)", false},
        DescriptorCase{"AUserMayTakeOwnership", L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;;WO;;;S-1-5-21-1-2-3-1001)", false},
        DescriptorCase{"UsersGenericWrite", L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;;GW;;;BU)", false},
        DescriptorCase{"UsersGenericAll", L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;;GA;;;BU)", false},
        // What is granted only to objects created inside does not apply to the object itself.
        DescriptorCase{"CreatorOwnerOnlyForWhatIsInside", L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;OICIIO;FA;;;CO)", true},
        DescriptorCase{"UsersWriteOnlyForWhatIsInside", L"O:BAD:P" IVRO_ADMIN_ENTRIES L"(A;OICIIO;FW;;;BU)", true},
        DescriptorCase{"DenialTakesNothingFromTheRule", L"O:BAD:P(D;;FA;;;BU)" IVRO_ADMIN_ENTRIES, true}),
    [](const ::testing::TestParamInfo<DescriptorCase>& entry) { return entry.param.name; });

// Made by hand: not every system reads NO_ACCESS_CONTROL in a descriptor's text.
TEST(AdministratorsOnly, NoAccessListLetsEveryoneIn) {
  SECURITY_DESCRIPTOR descriptor{};
  ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
  DWORD size = sizeof(administrators);
  ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
  ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, administrators, FALSE));
  ACL empty{};
  ASSERT_TRUE(InitializeAcl(&empty, sizeof(empty), ACL_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, &empty, FALSE));
  ASSERT_TRUE(platform::only_administrators_may_change(&descriptor)) << "the same with an empty list";
  ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
  EXPECT_FALSE(platform::only_administrators_may_change(&descriptor));
}

TEST(AdministratorsOnly, NoDescriptorIsNotTrusted) {
  EXPECT_FALSE(platform::only_administrators_may_change(PSECURITY_DESCRIPTOR{nullptr}));
}

// A folder the test's user made is hers to change, elevated or not (elevated, her temporary
// folder's entries still give her account full control).
TEST(AdministratorsOnly, FolderOfTheUsersOwnIsNotAndAMissingOneIsNot) {
  const testing::TempDir user;
  EXPECT_FALSE(platform::only_administrators_may_change(user.path()));
  EXPECT_FALSE(platform::only_administrators_may_change(user.path() / "missing"));
}

}  // namespace
}  // namespace ivro
