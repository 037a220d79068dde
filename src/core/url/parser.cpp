// The basic URL parser of the URL Standard, without encoding (always UTF-8) and without state
// override. The step texts above each branch are the Standard's; steps that only record a
// validation error are left out, since validation errors that do not end parsing are not reported.
//
// Invariants:
// - `input_` is well-formed UTF-8, trimmed of leading and trailing C0 control or space and free of
//   ASCII tab or newline.
// - The machine walks bytes, not code points. Every code point a step inspects on its own is ASCII,
//   and the bytes of a non-ASCII code point are only ever copied or percent-encoded one by one (each
//   byte >= 0x80 is in every percent-encode set), so walking the UTF-8 bytes gives the same result as
//   walking code points. "Code point length" of the buffer is therefore its length in bytes.
// - `pointer_` may be -1 (before the first byte) between runs; c is the EOF code point outside
//   [0, size).
// - `url_` has a list path in every state but the opaque path state and the fragment state entered
//   from a base with an opaque path; only those states touch an opaque path.
// - url's query is non-null in the query state and its fragment non-null in the fragment state:
//   every way into those states sets them (start_query, start_fragment, the no scheme state).

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "core/text/ascii_case.hpp"
#include "core/text/utf8.hpp"
#include "core/url/code_points.hpp"
#include "core/url/host.hpp"
#include "core/url/percent_encoding.hpp"
#include "core/url/scheme.hpp"
#include "core/url/state.hpp"
#include "core/url/url.hpp"

namespace ivro::url::detail {
namespace {

constexpr int eof = -1;

using Step = std::expected<void, std::string>;

// The input with leading and trailing C0 control or space removed and all ASCII tab or newline
// removed, as a scalar value string in UTF-8.
std::string prepare_input(std::string_view raw) {
  const auto first = std::find_if_not(raw.begin(), raw.end(), is_c0_control_or_space);
  const auto last = std::find_if_not(raw.rbegin(), raw.rend(), is_c0_control_or_space).base();
  std::string input;
  if (first < last) {
    input.reserve(static_cast<std::size_t>(last - first));
    std::copy_if(first, last, std::back_inserter(input), [](char c) { return !is_ascii_tab_or_newline(c); });
  }
  return utf8::to_well_formed(input);
}

// A Windows drive letter: an ASCII alpha followed by U+003A (:) or U+007C (|).
bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
  return is_windows_drive_letter(text) && text[1] == ':';
}

// Starts with a Windows drive letter: length >= 2, the first two code points are a Windows drive
// letter, and the length is 2 or the third code point is /, \, ? or #.
bool starts_with_windows_drive_letter(std::string_view text) {
  if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) return false;
  if (text.size() == 2) return true;
  const char third = text[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// A single-dot URL path segment: "." or "%2e", case-insensitively.
bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || ascii::equal_ignoring_case(segment, "%2e");
}

// A double-dot URL path segment: "..", ".%2e", "%2e." or "%2e%2e", case-insensitively.
bool is_double_dot_segment(std::string_view segment) {
  return segment == ".." || ascii::equal_ignoring_case(segment, ".%2e") ||
         ascii::equal_ignoring_case(segment, "%2e.") || ascii::equal_ignoring_case(segment, "%2e%2e");
}

}  // namespace

class BasicUrlParser {
 public:
  BasicUrlParser(std::string_view input, const Url* base) : input_(prepare_input(input)), base_(base) {}

  std::expected<Url, std::string> run() {
    // Keep running the state machine by switching on state. If after a run pointer points to the
    // EOF code point, go to the next step. Otherwise, increase pointer by 1 and continue.
    while (true) {
      Step step = run_state();
      if (!step) return std::unexpected(std::move(step.error()));
      if (pointer_ >= size()) break;
      ++pointer_;
    }
    // Return url.
    return std::move(url_);
  }

 private:
  Step run_state() {
    switch (state_) {
      case State::scheme_start:
        return scheme_start_state();
      case State::scheme:
        return scheme_state();
      case State::no_scheme:
        return no_scheme_state();
      case State::special_relative_or_authority:
        return special_relative_or_authority_state();
      case State::path_or_authority:
        return path_or_authority_state();
      case State::relative:
        return relative_state();
      case State::relative_slash:
        return relative_slash_state();
      case State::special_authority_slashes:
        return special_authority_slashes_state();
      case State::special_authority_ignore_slashes:
        return special_authority_ignore_slashes_state();
      case State::authority:
        return authority_state();
      case State::host:
        return host_state();
      case State::port:
        return port_state();
      case State::file:
        return file_state();
      case State::file_slash:
        return file_slash_state();
      case State::file_host:
        return file_host_state();
      case State::path_start:
        return path_start_state();
      case State::path:
        return path_state();
      case State::opaque_path:
        return opaque_path_state();
      case State::query:
        return query_state();
      case State::fragment:
        return fragment_state();
    }
    return failure("unknown parser state");
  }

  // --- The pointer, c and remaining ---

  [[nodiscard]] std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(input_.size()); }
  [[nodiscard]] int c() const {
    if (pointer_ < 0 || pointer_ >= size()) return eof;
    return static_cast<unsigned char>(input_[static_cast<std::size_t>(pointer_)]);
  }
  // The code point substring from pointer to the end of input.
  [[nodiscard]] std::string_view from_pointer() const {
    if (pointer_ < 0 || pointer_ >= size()) return {};
    return std::string_view(input_).substr(static_cast<std::size_t>(pointer_));
  }
  // Remaining: the code points after c.
  [[nodiscard]] bool remaining_starts_with(std::string_view prefix) const {
    const std::string_view rest = from_pointer();
    return !rest.empty() && rest.substr(1).starts_with(prefix);
  }

  // --- URL helpers ---

  [[nodiscard]] bool is_special() const { return is_special_scheme(url_.scheme_); }
  [[nodiscard]] bool c_is_special_backslash() const { return is_special() && c() == '\\'; }
  [[nodiscard]] std::vector<std::string>& path() { return std::get<std::vector<std::string>>(url_.path_); }
  [[nodiscard]] const std::vector<std::string>& base_path() const {
    return std::get<std::vector<std::string>>(base_->path_);
  }

  // Shorten url's path: keep a lone normalized Windows drive letter of a file URL; otherwise remove
  // the path's last item, if any.
  void shorten_path() {
    auto& segments = path();
    if (url_.scheme_ == "file" && segments.size() == 1 && is_normalized_windows_drive_letter(segments[0])) return;
    if (!segments.empty()) segments.pop_back();
  }

  void copy_base_authority() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
  }

  // Set url's query to the empty string and state to query state.
  void start_query() {
    url_.query_ = std::string();
    state_ = State::query;
  }

  // Set url's fragment to the empty string and state to fragment state.
  void start_fragment() {
    url_.fragment_ = std::string();
    state_ = State::fragment;
  }

  // The common end of the relative state and the file state once url holds base's path and query:
  // "?" starts the query, "#" the fragment, and anything else reworks base's path (by
  // `rework_path`) and is read again in the path state.
  template <typename ReworkPath>
  void continue_after_base(ReworkPath rework_path) {
    if (c() == '?') {
      start_query();
    } else if (c() == '#') {
      start_fragment();
    } else if (c() != eof) {
      url_.query_.reset();
      rework_path();
      state_ = State::path;
      --pointer_;
    }
  }

  Step set_host(std::string_view text) {
    auto host = parse_host(text, !is_special());
    if (!host) return failure(host.error());
    url_.host_ = serialize_host(*host);
    return {};
  }

  [[nodiscard]] std::unexpected<std::string> failure(std::string_view what) const {
    return std::unexpected(std::string(what) + " (" + std::string(to_string(state_)) + ")");
  }

  // --- The states ---

  Step scheme_start_state() {
    // 1. If c is an ASCII alpha, append c, lowercased, to buffer, and set state to scheme state.
    if (is_ascii_alpha(c())) {
      buffer_.push_back(ascii::to_lower(static_cast<char>(c())));
      state_ = State::scheme;
    } else {
      // 2. Otherwise, if state override is not given, set state to no scheme state and decrease
      //    pointer by 1.
      state_ = State::no_scheme;
      --pointer_;
    }
    return {};
  }

  Step scheme_state() {
    // 1. If c is an ASCII alphanumeric, U+002B (+), U+002D (-), or U+002E (.), append c,
    //    lowercased, to buffer.
    if (is_ascii_alphanumeric(c()) || c() == '+' || c() == '-' || c() == '.') {
      buffer_.push_back(ascii::to_lower(static_cast<char>(c())));
      return {};
    }
    // 2. Otherwise, if c is U+003A (:), then:
    if (c() == ':') {
      // Set url's scheme to buffer. Set buffer to the empty string.
      url_.scheme_ = std::exchange(buffer_, {});
      if (url_.scheme_ == "file") {
        // If url's scheme is "file", set state to file state.
        state_ = State::file;
      } else if (is_special() && base_ != nullptr && base_->scheme_ == url_.scheme_) {
        // Otherwise, if url is special, base is non-null, and base's scheme is url's scheme: assert
        // base is special (so it has no opaque path); set state to special relative or authority
        // state.
        state_ = State::special_relative_or_authority;
      } else if (is_special()) {
        // Otherwise, if url is special, set state to special authority slashes state.
        state_ = State::special_authority_slashes;
      } else if (remaining_starts_with("/")) {
        // Otherwise, if remaining starts with an U+002F (/), set state to path or authority state
        // and increase pointer by 1.
        state_ = State::path_or_authority;
        ++pointer_;
      } else {
        // Otherwise, set url's path to the empty string and set state to opaque path state.
        url_.path_ = std::string();
        state_ = State::opaque_path;
      }
      return {};
    }
    // 3. Otherwise, if state override is not given, set buffer to the empty string, state to no
    //    scheme state, and start over (from the first code point in input).
    buffer_.clear();
    state_ = State::no_scheme;
    pointer_ = -1;
    return {};
  }

  Step no_scheme_state() {
    // 1. If base is null, or base has an opaque path and c is not U+0023 (#), return failure.
    if (base_ == nullptr) return failure("relative URL without a base");
    if (base_->has_opaque_path() && c() != '#') return failure("relative URL against a base with an opaque path");
    if (base_->has_opaque_path()) {
      // 2. Otherwise, if base has an opaque path and c is U+0023 (#), set url's scheme to base's
      //    scheme, url's path to base's path, url's query to base's query, url's fragment to the
      //    empty string, and set state to fragment state.
      url_.scheme_ = base_->scheme_;
      url_.path_ = base_->path_;
      url_.query_ = base_->query_;
      start_fragment();
    } else if (base_->scheme_ != "file") {
      // 3. Otherwise, if base's scheme is not "file", set state to relative state and decrease
      //    pointer by 1.
      state_ = State::relative;
      --pointer_;
    } else {
      // 4. Otherwise, set state to file state and decrease pointer by 1.
      state_ = State::file;
      --pointer_;
    }
    return {};
  }

  Step special_relative_or_authority_state() {
    // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
    //    authority ignore slashes state and increase pointer by 1.
    if (c() == '/' && remaining_starts_with("/")) {
      state_ = State::special_authority_ignore_slashes;
      ++pointer_;
    } else {
      // 2. Otherwise, set state to relative state and decrease pointer by 1.
      state_ = State::relative;
      --pointer_;
    }
    return {};
  }

  Step path_or_authority_state() {
    // 1. If c is U+002F (/), then set state to authority state.
    if (c() == '/') {
      state_ = State::authority;
    } else {
      // 2. Otherwise, set state to path state, and decrease pointer by 1.
      state_ = State::path;
      --pointer_;
    }
    return {};
  }

  Step relative_state() {
    // 1. Assert: base's scheme is not "file". 2. Set url's scheme to base's scheme.
    url_.scheme_ = base_->scheme_;
    if (c() == '/' || c_is_special_backslash()) {
      // 3. If c is U+002F (/), then set state to relative slash state.
      // 4. Otherwise, if url is special and c is U+005C (\), set state to relative slash state.
      state_ = State::relative_slash;
      return {};
    }
    // 5. Otherwise: set url's username, password, host, port to base's, url's path to a clone of
    //    base's path, and url's query to base's query.
    copy_base_authority();
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    // If c is U+003F (?), start the query; otherwise, if c is U+0023 (#), start the fragment;
    // otherwise, if c is not the EOF code point: set url's query to null, shorten url's path, set
    // state to path state and decrease pointer by 1.
    continue_after_base([this] { shorten_path(); });
    return {};
  }

  Step relative_slash_state() {
    if (is_special() && (c() == '/' || c() == '\\')) {
      // 1. If url is special and c is U+002F (/) or U+005C (\), set state to special authority
      //    ignore slashes state.
      state_ = State::special_authority_ignore_slashes;
    } else if (c() == '/') {
      // 2. Otherwise, if c is U+002F (/), then set state to authority state.
      state_ = State::authority;
    } else {
      // 3. Otherwise, set url's username, password, host and port to base's, state to path state,
      //    and then, decrease pointer by 1.
      copy_base_authority();
      state_ = State::path;
      --pointer_;
    }
    return {};
  }

  Step special_authority_slashes_state() {
    // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
    //    authority ignore slashes state and increase pointer by 1.
    if (c() == '/' && remaining_starts_with("/")) {
      ++pointer_;
    } else {
      // 2. Otherwise, set state to special authority ignore slashes state and decrease pointer by 1.
      --pointer_;
    }
    state_ = State::special_authority_ignore_slashes;
    return {};
  }

  Step special_authority_ignore_slashes_state() {
    // 1. If c is neither U+002F (/) nor U+005C (\), then set state to authority state and decrease
    //    pointer by 1.
    // 2. Otherwise, (a validation error, and the slash is skipped).
    if (c() != '/' && c() != '\\') {
      state_ = State::authority;
      --pointer_;
    }
    return {};
  }

  Step authority_state() {
    // 1. If c is U+0040 (@), then:
    if (c() == '@') {
      // If atSignSeen is true, then prepend "%40" to buffer. Set atSignSeen to true.
      if (at_sign_seen_) buffer_.insert(0, "%40");
      at_sign_seen_ = true;
      // For each codePoint in buffer: if codePoint is U+003A (:) and passwordTokenSeen is false,
      // then set passwordTokenSeen to true and continue; UTF-8 percent-encode codePoint using the
      // userinfo percent-encode set and append it to url's password if passwordTokenSeen is true,
      // otherwise to url's username.
      for (std::size_t i = 0; i < buffer_.size(); ++i) {
        if (buffer_[i] == ':' && !password_token_seen_) {
          password_token_seen_ = true;
          continue;
        }
        std::string& target = password_token_seen_ ? url_.password_ : url_.username_;
        append_percent_encoded(target, std::string_view(buffer_).substr(i, 1), EncodeSet::userinfo);
      }
      // Set buffer to the empty string.
      buffer_.clear();
      return {};
    }
    // 2. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or url is
    //    special and c is U+005C (\), then:
    if (c() == eof || c() == '/' || c() == '?' || c() == '#' || c_is_special_backslash()) {
      // If atSignSeen is true and buffer is the empty string, return failure.
      if (at_sign_seen_ && buffer_.empty()) return failure("credentials without a host");
      // Decrease pointer by buffer's code point length + 1, set buffer to the empty string, and set
      // state to host state.
      pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
      buffer_.clear();
      state_ = State::host;
      return {};
    }
    // 3. Otherwise, append c to buffer.
    buffer_.push_back(static_cast<char>(c()));
    return {};
  }

  Step host_state() {
    // 2. Otherwise, if c is U+003A (:) and insideBrackets is false, then:
    if (c() == ':' && !inside_brackets_) {
      // If buffer is the empty string, return failure.
      if (buffer_.empty()) return failure("port without a host");
      // Let host be the result of host parsing buffer with url is not special; if host is failure,
      // then return failure. Set url's host to host, buffer to the empty string, and state to port
      // state.
      if (auto step = set_host(buffer_); !step) return step;
      buffer_.clear();
      state_ = State::port;
      return {};
    }
    // 3. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or url is
    //    special and c is U+005C (\), then decrease pointer by 1, and:
    if (c() == eof || c() == '/' || c() == '?' || c() == '#' || c_is_special_backslash()) {
      --pointer_;
      // If url is special and buffer is the empty string, return failure.
      if (is_special() && buffer_.empty()) return failure("empty host");
      // Let host be the result of host parsing buffer with url is not special; if host is failure,
      // then return failure. Set url's host to host, buffer to the empty string, and state to path
      // start state.
      if (auto step = set_host(buffer_); !step) return step;
      buffer_.clear();
      state_ = State::path_start;
      return {};
    }
    // 4. Otherwise: if c is U+005B ([), set insideBrackets to true; if c is U+005D (]), set
    //    insideBrackets to false; append c to buffer.
    if (c() == '[') inside_brackets_ = true;
    if (c() == ']') inside_brackets_ = false;
    buffer_.push_back(static_cast<char>(c()));
    return {};
  }

  Step port_state() {
    // 1. If c is an ASCII digit, append c to buffer.
    if (is_ascii_digit(c())) {
      buffer_.push_back(static_cast<char>(c()));
      return {};
    }
    // 2. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or url is
    //    special and c is U+005C (\), then:
    if (c() == eof || c() == '/' || c() == '?' || c() == '#' || c_is_special_backslash()) {
      // If buffer is not the empty string:
      if (!buffer_.empty()) {
        // Let port be the value buffer represents in radix-10. If port is not a 16-bit unsigned
        // integer, return failure.
        std::uint32_t port = 0;
        for (char digit : buffer_) {
          port = port * 10 + static_cast<std::uint32_t>(digit - '0');
          if (port > 0xFFFF) return failure("port out of range");
        }
        // Set url's port to null, if port is url's scheme's default port; otherwise to port.
        const auto value = static_cast<std::uint16_t>(port);
        if (default_port(url_.scheme_) == value) {
          url_.port_.reset();
        } else {
          url_.port_ = value;
        }
        // Set buffer to the empty string.
        buffer_.clear();
      }
      // Set state to path start state and decrease pointer by 1.
      state_ = State::path_start;
      --pointer_;
      return {};
    }
    // 3. Otherwise, return failure.
    return failure("invalid port");
  }

  Step file_state() {
    // 1. Set url's scheme to "file". 2. Set url's host to the empty string.
    url_.scheme_ = "file";
    url_.host_ = std::string();
    // 3. If c is U+002F (/) or U+005C (\), then set state to file slash state.
    if (c() == '/' || c() == '\\') {
      state_ = State::file_slash;
      return {};
    }
    // 4. Otherwise, if base is non-null and base's scheme is "file":
    if (base_ != nullptr && base_->scheme_ == "file") {
      // Set url's host to base's host, url's path to a clone of base's path, and url's query to
      // base's query.
      url_.host_ = base_->host_;
      url_.path_ = base_->path_;
      url_.query_ = base_->query_;
      // If c is U+003F (?), start the query; otherwise, if c is U+0023 (#), start the fragment;
      // otherwise, if c is not the EOF code point: set url's query to null; if the code point
      // substring from pointer to the end of input does not start with a Windows drive letter,
      // then shorten url's path, otherwise set url's path to « » (a Windows drive letter quirk);
      // set state to path state and decrease pointer by 1.
      continue_after_base([this] {
        if (!starts_with_windows_drive_letter(from_pointer())) {
          shorten_path();
        } else {
          path().clear();
        }
      });
      return {};
    }
    // 5. Otherwise, set state to path state, and decrease pointer by 1.
    state_ = State::path;
    --pointer_;
    return {};
  }

  Step file_slash_state() {
    // 1. If c is U+002F (/) or U+005C (\), then set state to file host state.
    if (c() == '/' || c() == '\\') {
      state_ = State::file_host;
      return {};
    }
    // 2. Otherwise: if base is non-null and base's scheme is "file", then:
    if (base_ != nullptr && base_->scheme_ == "file") {
      // Set url's host to base's host.
      url_.host_ = base_->host_;
      // If the code point substring from pointer to the end of input does not start with a Windows
      // drive letter and base's path[0] is a normalized Windows drive letter, then append base's
      // path[0] to url's path.
      if (!starts_with_windows_drive_letter(from_pointer()) && !base_path().empty() &&
          is_normalized_windows_drive_letter(base_path()[0])) {
        path().push_back(base_path()[0]);
      }
    }
    // Set state to path state, and decrease pointer by 1.
    state_ = State::path;
    --pointer_;
    return {};
  }

  Step file_host_state() {
    // 1. If c is the EOF code point, U+002F (/), U+005C (\), U+003F (?), or U+0023 (#), then decrease
    //    pointer by 1 and then:
    if (c() == eof || c() == '/' || c() == '\\' || c() == '?' || c() == '#') {
      --pointer_;
      if (is_windows_drive_letter(buffer_)) {
        // If buffer is a Windows drive letter, set state to path state. (buffer is not reset here
        // and instead used in the path state.)
        state_ = State::path;
      } else if (buffer_.empty()) {
        // Otherwise, if buffer is the empty string: set url's host to the empty string; set state
        // to path start state.
        url_.host_ = std::string();
        state_ = State::path_start;
      } else {
        // Otherwise: let host be the result of host parsing buffer with url is not special; if host
        // is failure, then return failure; if host is "localhost", then set host to the empty
        // string; set url's host to host; set buffer to the empty string and state to path start
        // state.
        if (auto step = set_host(buffer_); !step) return step;
        if (url_.host_ == "localhost") url_.host_ = std::string();
        buffer_.clear();
        state_ = State::path_start;
      }
      return {};
    }
    // 2. Otherwise, append c to buffer.
    buffer_.push_back(static_cast<char>(c()));
    return {};
  }

  Step path_start_state() {
    if (is_special()) {
      // 1. If url is special: set state to path state; if c is neither U+002F (/) nor U+005C (\),
      //    then decrease pointer by 1.
      state_ = State::path;
      if (c() != '/' && c() != '\\') --pointer_;
    } else if (c() == '?') {
      // 2. Otherwise, if c is U+003F (?), set url's query to the empty string and state to query
      //    state.
      start_query();
    } else if (c() == '#') {
      // 3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and state to
      //    fragment state.
      start_fragment();
    } else if (c() != eof) {
      // 4. Otherwise, if c is not the EOF code point: set state to path state; if c is not
      //    U+002F (/), then decrease pointer by 1.
      state_ = State::path;
      if (c() != '/') --pointer_;
    }
    return {};
  }

  Step path_state() {
    // 1. If c is the EOF code point or U+002F (/), or url is special and c is U+005C (\), or c is
    //    U+003F (?) or U+0023 (#), then:
    if (c() == eof || c() == '/' || c_is_special_backslash() || c() == '?' || c() == '#') {
      const bool slash_follows = c() == '/' || c_is_special_backslash();
      if (is_double_dot_segment(buffer_)) {
        // If buffer is a double-dot URL path segment: shorten url's path; if neither c is U+002F
        // (/), nor url is special and c is U+005C (\), append the empty string to url's path.
        shorten_path();
        if (!slash_follows) path().emplace_back();
      } else if (is_single_dot_segment(buffer_) && !slash_follows) {
        // Otherwise, if buffer is a single-dot URL path segment and if neither c is U+002F (/), nor
        // url is special and c is U+005C (\), append the empty string to url's path.
        path().emplace_back();
      } else if (!is_single_dot_segment(buffer_)) {
        // Otherwise, if buffer is not a single-dot URL path segment: if url's scheme is "file",
        // url's path is empty, and buffer is a Windows drive letter, then replace the second code
        // point in buffer with U+003A (:); append buffer to url's path.
        if (url_.scheme_ == "file" && path().empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
        path().push_back(buffer_);
      }
      // Set buffer to the empty string.
      buffer_.clear();
      if (c() == '?') {
        // If c is U+003F (?), then set url's query to the empty string and state to query state.
        start_query();
      }
      if (c() == '#') {
        // If c is U+0023 (#), then set url's fragment to the empty string and state to fragment
        // state.
        start_fragment();
      }
      return {};
    }
    // 2. Otherwise, UTF-8 percent-encode c using the path percent-encode set and append the result
    //    to buffer.
    append_percent_encoded(buffer_, from_pointer().substr(0, 1), EncodeSet::path);
    return {};
  }

  Step opaque_path_state() {
    auto& opaque = std::get<std::string>(url_.path_);
    if (c() == '?') {
      // 1. If c is U+003F (?), then set url's query to the empty string and state to query state.
      start_query();
    } else if (c() == '#') {
      // 2. Otherwise, if c is U+0023 (#), then set url's fragment to the empty string and state to
      //    fragment state.
      start_fragment();
    } else if (c() == ' ') {
      // 3. Otherwise, if c is U+0020 SPACE: if remaining starts with U+003F (?) or U+0023 (#), then
      //    append "%20" to url's path; otherwise, append U+0020 SPACE to url's path.
      opaque += remaining_starts_with("?") || remaining_starts_with("#") ? "%20" : " ";
    } else if (c() != eof) {
      // 4. Otherwise, if c is not the EOF code point, UTF-8 percent-encode c using the C0 control
      //    percent-encode set and append the result to url's path.
      append_percent_encoded(opaque, from_pointer().substr(0, 1), EncodeSet::c0_control);
    }
    return {};
  }

  Step query_state() {
    // 2. If c is U+0023 (#) or c is the EOF code point, then:
    if (c() == '#' || c() == eof) {
      // Let queryPercentEncodeSet be the special-query percent-encode set if url is special;
      // otherwise the query percent-encode set. Percent-encode after encoding, with UTF-8, buffer,
      // and queryPercentEncodeSet, and append the result to url's query. Set buffer to the empty
      // string.
      const EncodeSet set = is_special() ? EncodeSet::special_query : EncodeSet::query;
      append_percent_encoded(*url_.query_, buffer_, set);
      buffer_.clear();
      // If c is U+0023 (#), then set url's fragment to the empty string and state to fragment
      // state.
      if (c() == '#') {
        start_fragment();
      }
      return {};
    }
    // 3. Otherwise, if c is not the EOF code point, append c to buffer.
    buffer_.push_back(static_cast<char>(c()));
    return {};
  }

  Step fragment_state() {
    // 1. If c is not the EOF code point, UTF-8 percent-encode c using the fragment percent-encode
    //    set and append the result to url's fragment.
    if (c() != eof) append_percent_encoded(*url_.fragment_, from_pointer().substr(0, 1), EncodeSet::fragment);
    return {};
  }

  const std::string input_;
  const Url* const base_;
  Url url_;
  State state_ = State::scheme_start;
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  std::ptrdiff_t pointer_ = 0;
};

}  // namespace ivro::url::detail

namespace ivro::url {

std::expected<Url, std::string> parse(std::string_view input, const Url* base) {
  return detail::BasicUrlParser(input, base).run();
}

}  // namespace ivro::url
