#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Who may call what through the page bridge. The table is built from manifest/permissions.json
// and never changes at run time. Today's declaration grants only the built-in page (local
// origin, windows "onboarding" and "settings") and names no web view and no remote address, so
// the server's page in "main" is refused everything. The parts that declaration does not use
// are kept because the declaration format offers them and the checks must honour whatever it
// says: web-view patterns let a grant follow a web view whatever window holds it, and a remote
// origin with an address pattern is the one way a declaration could ever trust a page that
// is not ours — always checked against the address the engine reports, never one the page sends.
namespace ivro::permissions {

// Pages served from the program's own asset table.
struct LocalOrigin {
  friend bool operator==(const LocalOrigin&, const LocalOrigin&) = default;
};

// Pages from elsewhere whose address matches the wildcard pattern.
struct RemoteOrigin {
  std::string url_pattern;
  friend bool operator==(const RemoteOrigin&, const RemoteOrigin&) = default;
};

using GrantOrigin = std::variant<LocalOrigin, RemoteOrigin>;

// Who may call one command: a caller matches when one of the window patterns matches its
// window's label or one of the web-view patterns matches its web view's label, and its
// origin matches.
struct GrantEntry {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  GrantOrigin origin = LocalOrigin{};
  friend bool operator==(const GrantEntry&, const GrantEntry&) = default;
};

// Command name to its grant entries; fixed when the program is built.
using PermissionTable = std::map<std::string, std::vector<GrantEntry>, std::less<>>;

struct Caller {
  std::string_view window_label;
  std::string_view webview_label;
  bool local = false;
  // The calling page's address when the engine reported one; remote grants need it.
  std::optional<std::string_view> page_url;
};

// The grant entries of the command that match the caller; empty when none does.
[[nodiscard]] std::vector<GrantEntry> matching_grants(const PermissionTable& table, std::string_view command,
                                                      const Caller& caller);

// The answer a refused call gets.
[[nodiscard]] std::string refusal_message(std::string_view command);

}  // namespace ivro::permissions
