#include "core/url/ipv6.hpp"

#include <optional>
#include <utility>

#include "core/url/code_points.hpp"

namespace ivro::url::detail {
namespace {

constexpr int eof = -1;

// A pointer into the input with the Standard's c and remaining.
class Cursor {
 public:
  explicit Cursor(std::string_view input) : input_(input) {}
  [[nodiscard]] int c() const { return pointer_ < input_.size() ? static_cast<unsigned char>(input_[pointer_]) : eof; }
  [[nodiscard]] bool remaining_starts_with(char next) const {
    return pointer_ + 1 < input_.size() && input_[pointer_ + 1] == next;
  }
  void advance(std::size_t by = 1) { pointer_ += by; }
  void back(std::size_t by) { pointer_ -= by; }

 private:
  std::string_view input_;
  std::size_t pointer_ = 0;
};

std::unexpected<std::string> failure(const char* what) { return std::unexpected<std::string>(what); }

// Find the IPv6 address compressed piece index: the first longest run of zero pieces longer than 1.
std::optional<std::size_t> compressed_piece_index(const Ipv6Address& address) {
  std::optional<std::size_t> longest_index;
  std::size_t longest_size = 1;
  std::optional<std::size_t> found_index;
  std::size_t found_size = 0;
  for (std::size_t piece_index = 0; piece_index < address.size(); ++piece_index) {
    if (address[piece_index] != 0) {
      if (found_size > longest_size) {
        longest_index = found_index;
        longest_size = found_size;
      }
      found_index.reset();
      found_size = 0;
    } else {
      if (!found_index) found_index = piece_index;
      ++found_size;
    }
  }
  if (found_size > longest_size) return found_index;
  return longest_index;
}

}  // namespace

std::expected<Ipv6Address, std::string> parse_ipv6(std::string_view input) {
  // 1. Let address be a new IPv6 address whose pieces are all 0.
  Ipv6Address address{};
  // 2. Let pieceIndex be 0. 3. Let compress be null. 4. Let pointer be a pointer for input.
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  Cursor cursor(input);

  // 5. If c is U+003A (:): if remaining does not start with U+003A (:), return failure; increase
  //    pointer by 2; increase pieceIndex by 1 and then set compress to pieceIndex.
  if (cursor.c() == ':') {
    if (!cursor.remaining_starts_with(':')) return failure("IPv6 address starts with a single colon");
    cursor.advance(2);
    ++piece_index;
    compress = piece_index;
  }

  // 6. While c is not the EOF code point:
  while (cursor.c() != eof) {
    // 6.1 If pieceIndex is 8, return failure.
    if (piece_index == 8) return failure("IPv6 address with too many pieces");
    // 6.2 If c is U+003A (:): if compress is non-null, return failure; increase pointer and
    //     pieceIndex by 1, set compress to pieceIndex, and then continue.
    if (cursor.c() == ':') {
      if (compress) return failure("IPv6 address with more than one ::");
      cursor.advance();
      ++piece_index;
      compress = piece_index;
      continue;
    }
    // 6.3 Let value and length be 0.
    unsigned value = 0;
    std::size_t length = 0;
    // 6.4 While length is less than 4 and c is an ASCII hex digit, set value to value × 0x10 + c
    //     interpreted as a hexadecimal number, and increase pointer and length by 1.
    while (length < 4 && is_ascii_hex_digit(cursor.c())) {
      value = value * 0x10 + static_cast<unsigned>(hex_value(cursor.c()));
      cursor.advance();
      ++length;
    }
    // 6.5 If c is U+002E (.): an IPv4 address takes the last two pieces.
    if (cursor.c() == '.') {
      // If length is 0, return failure. Decrease pointer by length.
      if (length == 0) return failure("invalid IPv4 part in IPv6 address");
      cursor.back(length);
      // If pieceIndex is greater than 6, return failure.
      if (piece_index > 6) return failure("too many pieces before IPv4 part of IPv6 address");
      // Let numbersSeen be 0. While c is not the EOF code point:
      int numbers_seen = 0;
      while (cursor.c() != eof) {
        // Let ipv4Piece be null.
        std::optional<unsigned> ipv4_piece;
        // If numbersSeen is greater than 0: if c is U+002E (.) and numbersSeen is less than 4,
        // increase pointer by 1; otherwise return failure.
        if (numbers_seen > 0) {
          if (cursor.c() == '.' && numbers_seen < 4) {
            cursor.advance();
          } else {
            return failure("invalid IPv4 part in IPv6 address");
          }
        }
        // If c is not an ASCII digit, return failure.
        if (!is_ascii_digit(cursor.c())) return failure("invalid IPv4 part in IPv6 address");
        // While c is an ASCII digit:
        while (is_ascii_digit(cursor.c())) {
          const auto number = static_cast<unsigned>(cursor.c() - '0');
          // If ipv4Piece is null, set it to number; otherwise, if ipv4Piece is 0, return failure
          // (no leading zeros); otherwise set ipv4Piece to ipv4Piece × 10 + number.
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return failure("invalid IPv4 part in IPv6 address");
          } else {
            *ipv4_piece = *ipv4_piece * 10 + number;
          }
          // If ipv4Piece is greater than 255, return failure.
          if (*ipv4_piece > 255) return failure("IPv4 part of IPv6 address out of range");
          cursor.advance();
        }
        // Set address[pieceIndex] to address[pieceIndex] × 0x100 + ipv4Piece.
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        // Increase numbersSeen by 1. If numbersSeen is 2 or 4, then increase pieceIndex by 1.
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      // If numbersSeen is not 4, return failure. Break.
      if (numbers_seen != 4) return failure("IPv4 part of IPv6 address with too few parts");
      break;
    }
    // 6.6 Otherwise, if c is U+003A (:): increase pointer by 1; if c is the EOF code point, return
    //     failure.
    if (cursor.c() == ':') {
      cursor.advance();
      if (cursor.c() == eof) return failure("IPv6 address ends with a single colon");
    } else if (cursor.c() != eof) {
      // 6.7 Otherwise, if c is not the EOF code point, return failure.
      return failure("invalid code point in IPv6 address");
    }
    // 6.9 Set address[pieceIndex] to value. 6.10 Increase pieceIndex by 1.
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }

  // 7. If compress is non-null: let swaps be pieceIndex − compress; set pieceIndex to 7; while
  //    pieceIndex is not 0 and swaps is greater than 0, swap address[pieceIndex] with
  //    address[compress + swaps − 1], and then decrease both pieceIndex and swaps by 1.
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // 8. Otherwise, if compress is null and pieceIndex is not 8, return failure.
    return failure("IPv6 address with too few pieces");
  }
  // 9. Return address.
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  static constexpr std::string_view lower_hex = "0123456789abcdef";
  std::string output;
  // 2. Let compress be the compressed piece index. 3. Let ignore0 be false.
  const auto compress = compressed_piece_index(address);
  bool ignore0 = false;
  for (std::size_t piece_index = 0; piece_index < address.size(); ++piece_index) {
    // If ignore0 is true and address[pieceIndex] is 0, then continue; otherwise, if ignore0 is
    // true, set ignore0 to false.
    if (ignore0 && address[piece_index] == 0) continue;
    ignore0 = false;
    // If compress is pieceIndex: append "::" if pieceIndex is 0, otherwise U+003A (:); set ignore0
    // to true and continue.
    if (compress == piece_index) {
      output += piece_index == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    // Append address[pieceIndex] as the shortest possible lowercase hexadecimal number.
    const unsigned piece = address[piece_index];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      if (digit == 0 && !started && shift != 0) continue;
      started = true;
      output.push_back(lower_hex[digit]);
    }
    // If pieceIndex is not 7, then append U+003A (:).
    if (piece_index != 7) output.push_back(':');
  }
  return output;
}

}  // namespace ivro::url::detail
