#include "core/url/ipv4.hpp"

#include <optional>
#include <vector>

#include "core/url/code_points.hpp"

namespace ivro::url::detail {
namespace {

// Numbers beyond this are failures wherever they appear, so parsing saturates here instead of
// needing arbitrary precision.
constexpr std::uint64_t saturated = std::uint64_t{1} << 40;

// Strictly split on U+002E (.): every dot separates, so empty parts are kept.
std::vector<std::string_view> strictly_split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) break;
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(input.substr(start));
  return parts;
}

bool is_radix_digit(char c, unsigned radix) {
  if (radix == 16) return is_ascii_hex_digit(c);
  if (radix == 8) return c >= '0' && c <= '7';
  return is_ascii_digit(c);
}

// The IPv4 number parser. The Standard also returns whether the number was non-decimal, which only
// feeds a validation error; we do not report those.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // 1. If input is the empty string, then return failure.
  if (input.empty()) return std::nullopt;
  // 3. Let R be 10.
  unsigned radix = 10;
  // 4. If input contains at least two code points and the first two code points are either "0X" or
  //    "0x": remove the first two code points from input; set R to 16.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    // 5. Otherwise, if input contains at least two code points and the first code point is U+0030
    //    (0): remove the first code point from input; set R to 8.
    input.remove_prefix(1);
    radix = 8;
  }
  // 6. If input is the empty string, then return (0, true).
  if (input.empty()) return 0;
  // 7. If input contains a code point that is not a radix-R digit, then return failure.
  for (char c : input) {
    if (!is_radix_digit(c, radix)) return std::nullopt;
  }
  // 8. Let output be the mathematical integer value that is represented by input in radix-R
  //    notation, using ASCII hex digits for digits with values 0 through 15.
  std::uint64_t output = 0;
  for (char c : input) {
    output = output * radix + static_cast<std::uint64_t>(hex_value(c));
    if (output >= saturated) return saturated;
  }
  return output;
}

}  // namespace

bool ends_in_a_number(std::string_view input) {
  // 2. Let parts be the result of strictly splitting input on U+002E (.).
  auto parts = strictly_split_on_dots(input);
  // 3. If the last item in parts is the empty string, then remove the last item from parts.
  // (The input is never empty, so parts keeps at least one item.)
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  // 4. Let last be the last item in parts.
  const std::string_view last = parts.back();
  // 5. If last is not the empty string and contains only ASCII digits, then return true.
  //    (An erroneous "09" is caught by the IPv4 parser later.)
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  // 6. If parsing last as an IPv4 number does not return failure, then return true.
  // 7. Return false.
  return parse_ipv4_number(last).has_value();
}

std::expected<std::uint32_t, std::string> parse_ipv4(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  auto parts = strictly_split_on_dots(input);
  // 2. If the last item in parts is the empty string: if parts's size is greater than 1, remove the
  //    last item from parts.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  // 4. If parts's size is greater than 4, return failure.
  if (parts.size() > 4) return std::unexpected("IPv4 address with more than four parts");
  // 6. For each part of parts: parse it; if result is failure, return failure.
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::unexpected("IPv4 address with a non-numeric part");
    numbers.push_back(*number);
  }
  // 8. If any but the last item in numbers is greater than 255, then return failure.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::unexpected("IPv4 address part out of range");
  }
  // 9. If the last item in numbers is greater than or equal to 256^(5 − numbers's size), then return
  //    failure.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::unexpected("IPv4 address out of range");
  // 10.-14. Let ipv4 be the last item; add each earlier number n × 256^(3 − counter).
  std::uint64_t ipv4 = numbers.back();
  for (std::size_t counter = 0; counter + 1 < numbers.size(); ++counter) {
    ipv4 += numbers[counter] << (8 * (3 - counter));
  }
  return static_cast<std::uint32_t>(ipv4);
}

std::string serialize_ipv4(std::uint32_t address) {
  // Prepend n % 256 for each of the four bytes, joined by U+002E (.).
  std::string output;
  for (int shift = 24; shift >= 0; shift -= 8) {
    output += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) output.push_back('.');
  }
  return output;
}

}  // namespace ivro::url::detail
