/*
 * Works out the http counterpart of an https server that failed to load, writes the request that
 * probes it, and recognises an http answer. The candidate's authority is the host and port to ask;
 * its address is the one to offer.
 */
#include "shell/plain_http.hpp"

#include "core/url/url.hpp"

namespace ivro::shell {

std::optional<PlainHttpCandidate> plain_http_candidate(std::string_view failed, std::string_view server) {
  const auto failed_url = url::parse(failed);
  const auto server_url = url::parse(server);
  if (!failed_url || !server_url || server_url->scheme() != "https") return std::nullopt;
  if (failed_url->origin() != server_url->origin()) return std::nullopt;

  // The port stays the one https was asked on, written out once it is no longer the default.
  const std::string port = server_url->port().empty() ? std::string("443") : server_url->port();
  std::string path = server_url->pathname();
  while (path.ends_with('/')) path.pop_back();
  const auto http_url = url::parse("http://" + server_url->hostname() + ":" + port + path);
  if (!http_url) return std::nullopt;
  std::string address = http_url->origin() + http_url->pathname();
  while (address.ends_with('/')) address.pop_back();
  return PlainHttpCandidate{.address = std::move(address), .authority = server_url->hostname() + ":" + port};
}

std::string plain_http_question(std::string_view authority) {
  std::string request = "HEAD / HTTP/1.1\r\nHost: ";
  request += authority;
  request += "\r\nConnection: close\r\n\r\n";
  return request;
}

bool answers_plain_http(std::string_view first_bytes) {
  // The length test comes first so that index 5 exists; "HTTP/1" is just long enough.
  return first_bytes.size() >= plain_http_answer_length && first_bytes.starts_with("HTTP/") && first_bytes[5] >= '0' &&
         first_bytes[5] <= '9';
}

}  // namespace ivro::shell
