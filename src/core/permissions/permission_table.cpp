/*
 * Filters a command's grants down to those that fit a caller. An unknown command and one without a
 * fitting grant give the same empty result.
 */
#include "core/permissions/permission_table.hpp"

#include <algorithm>

#include "core/permissions/wildcard.hpp"

namespace ivro::permissions {
namespace {

// An empty pattern list matches nothing, so a grant naming neither windows nor web views applies
// to no caller.
bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns, [label](const std::string& pattern) { return wildcard_match(pattern, label); });
}

bool origin_matches(const GrantOrigin& origin, const Caller& caller) {
  // A local grant never covers a remote page, nor a remote grant a local one, even if the address
  // would match.
  if (std::holds_alternative<LocalOrigin>(origin)) return caller.local;
  // Without the page's address a remote grant cannot be shown to apply, so it does not.
  return !caller.local && caller.page_url &&
         wildcard_match(std::get<RemoteOrigin>(origin).url_pattern, *caller.page_url);
}

}  // namespace

std::vector<GrantEntry> matching_grants(const PermissionTable& table, std::string_view command, const Caller& caller) {
  std::vector<GrantEntry> kept;
  auto found = table.find(command);
  if (found == table.end()) return kept;
  for (const auto& entry : found->second) {
    if (origin_matches(entry.origin, caller) &&
        (any_matches(entry.windows, caller.window_label) || any_matches(entry.webviews, caller.webview_label))) {
      kept.push_back(entry);
    }
  }
  return kept;
}

std::string refusal_message(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

}  // namespace ivro::permissions
