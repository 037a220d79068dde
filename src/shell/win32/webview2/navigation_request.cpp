/*
 * Classifies a navigation for the shell's rule by comparing origins: the target's against the
 * server's and against the shown page's. The results decide whether an unspecified kind becomes a
 * link click.
 */
#include "navigation_request.hpp"

#include <optional>

#include "core/url/url.hpp"

namespace ivro::webview2 {
namespace {

// The origin of an address that has one of the web's form (scheme, host, port), else nothing:
// an opaque origin equals no other.
std::optional<std::string> origin_of(std::string_view address) {
  auto parsed = url::parse(address);
  if (!parsed) return std::nullopt;
  std::string origin = parsed->origin();
  if (origin == "null") return std::nullopt;
  return origin;
}

}  // namespace

shell::NavigationRequest navigation_request(const EngineNavigation& navigation, bool page_window,
                                            std::string_view server, std::string_view shown, std::string& scheme) {
  auto parsed = url::parse(navigation.uri);
  scheme = parsed ? parsed->scheme() : std::string();
  const std::optional<std::string> target = origin_of(navigation.uri);
  // An address without a web origin gives false in both comparisons, even when the server or shown
  // address has none either.
  const bool server_origin = target && *target == origin_of(server);
  const bool shown_origin = target && *target == origin_of(shown);
  shell::NavigationKind kind = navigation.kind;
  if (kind == shell::NavigationKind::other && navigation.user_initiated && !navigation.redirected &&
      !navigation.program_started && !server_origin && !shown_origin) {
    kind = shell::NavigationKind::link_click;
  }
  return {
      .kind = kind,
      .user_gesture = navigation.user_initiated,
      .scheme = scheme,
      .server_origin = server_origin,
      .shown_origin = shown_origin,
      .page_window = page_window,
  };
}

}  // namespace ivro::webview2
