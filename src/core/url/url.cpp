// The URL record's serialisations: the URL serializer, the origin and the URL API's getters.

#include "core/url/url.hpp"

#include "core/url/percent_encoding.hpp"
#include "core/url/scheme.hpp"

namespace ivro::url {

std::string percent_decode(std::string_view input) { return detail::percent_decode(input); }

bool Url::has_opaque_path() const { return std::holds_alternative<std::string>(path_); }

// A URL includes credentials if its username or password is not the empty string.
bool Url::includes_credentials() const { return !username_.empty() || !password_.empty(); }

// The URL path serializer.
std::string Url::serialize_path() const {
  // 1. If url has an opaque path, then return url's path.
  if (const auto* opaque = std::get_if<std::string>(&path_)) return *opaque;
  // 2.-4. For each segment of url's path: append U+002F (/) followed by segment to output.
  std::string output;
  for (const auto& segment : std::get<std::vector<std::string>>(path_)) {
    output.push_back('/');
    output += segment;
  }
  return output;
}

// The URL serializer, without exclude fragment.
std::string Url::href() const {
  // 1. Let output be url's scheme and U+003A (:) concatenated.
  std::string output = scheme_ + ":";
  // 2. If url's host is non-null:
  if (host_) {
    // Append "//". If url includes credentials: append url's username; if url's password is not the
    // empty string, append U+003A (:) followed by url's password; append U+0040 (@).
    output += "//";
    if (includes_credentials()) {
      output += username_;
      if (!password_.empty()) output += ":" + password_;
      output += "@";
    }
    // Append url's host, serialized; if url's port is non-null, append U+003A (:) followed by url's
    // port, serialized.
    output += *host_;
    if (port_) output += ":" + std::to_string(*port_);
  }
  // 3. If url's host is null, url does not have an opaque path, url's path's size is greater than 1,
  //    and url's path[0] is the empty string, then append U+002F (/) followed by U+002E (.).
  if (!host_ && !has_opaque_path()) {
    const auto& segments = std::get<std::vector<std::string>>(path_);
    if (segments.size() > 1 && segments[0].empty()) output += "/.";
  }
  // 4. Append the result of URL path serializing url to output.
  output += serialize_path();
  // 5. If url's query is non-null, append U+003F (?), followed by url's query.
  if (query_) output += "?" + *query_;
  // 6. If url's fragment is non-null, append U+0023 (#), followed by url's fragment.
  if (fragment_) output += "#" + *fragment_;
  return output;
}

// The serialisation of the URL's origin. A tuple origin serialises as scheme "://" host [":" port];
// an opaque origin as "null".
std::string Url::origin() const {
  if (scheme_ == "blob") {
    // "blob": (no blob URL entry is ever resolved here) let pathURL be the result of parsing the
    // result of URL path serializing url; if it is failure, return a new opaque origin; if its
    // scheme is "http", "https", or "file", return pathURL's origin; otherwise a new opaque origin.
    const auto path_url = parse(serialize_path());
    if (path_url && (path_url->scheme_ == "http" || path_url->scheme_ == "https" || path_url->scheme_ == "file")) {
      return path_url->origin();
    }
    return "null";
  }
  // "ftp", "http", "https", "ws", "wss": the tuple origin (scheme, host, port, null).
  if (detail::is_special_scheme(scheme_) && scheme_ != "file") {
    std::string output = scheme_ + "://" + host_.value_or("");
    if (port_) output += ":" + std::to_string(*port_);
    return output;
  }
  // "file" (when in doubt, a new opaque origin) and otherwise: a new opaque origin.
  return "null";
}

std::string Url::protocol() const { return scheme_ + ":"; }

const std::string& Url::scheme() const { return scheme_; }

std::string Url::username() const { return username_; }

std::string Url::password() const { return password_; }

std::string Url::host() const {
  // If url's host is null, return the empty string; if url's port is null, return url's host,
  // serialized; otherwise host, U+003A (:) and port, serialized.
  if (!host_) return "";
  if (!port_) return *host_;
  return *host_ + ":" + std::to_string(*port_);
}

std::string Url::hostname() const { return host_.value_or(""); }

std::string Url::port() const { return port_ ? std::to_string(*port_) : ""; }

std::string Url::pathname() const { return serialize_path(); }

// Empty when the query is null or the empty string; otherwise U+003F (?) followed by the query.
std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : ""; }

// Empty when the fragment is null or the empty string; otherwise U+0023 (#) followed by it.
std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : ""; }

}  // namespace ivro::url
