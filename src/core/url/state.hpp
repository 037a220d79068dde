#pragma once

#include <cstdint>
#include <string_view>

namespace ivro::url::detail {

// The states of the basic URL parser. The hostname state exists only for a state override, which
// this parser does not take, so the host state stands for both.
enum class State : std::uint8_t {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// The state's name as the Standard writes it, for failure descriptions.
constexpr std::string_view to_string(State state) {
  switch (state) {
    case State::scheme_start:
      return "scheme start state";
    case State::scheme:
      return "scheme state";
    case State::no_scheme:
      return "no scheme state";
    case State::special_relative_or_authority:
      return "special relative or authority state";
    case State::path_or_authority:
      return "path or authority state";
    case State::relative:
      return "relative state";
    case State::relative_slash:
      return "relative slash state";
    case State::special_authority_slashes:
      return "special authority slashes state";
    case State::special_authority_ignore_slashes:
      return "special authority ignore slashes state";
    case State::authority:
      return "authority state";
    case State::host:
      return "host state";
    case State::port:
      return "port state";
    case State::file:
      return "file state";
    case State::file_slash:
      return "file slash state";
    case State::file_host:
      return "file host state";
    case State::path_start:
      return "path start state";
    case State::path:
      return "path state";
    case State::opaque_path:
      return "opaque path state";
    case State::query:
      return "query state";
    case State::fragment:
      return "fragment state";
  }
  return "unknown state";
}

}  // namespace ivro::url::detail
