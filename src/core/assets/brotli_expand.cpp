/*
 * Expands a whole in-memory Brotli stream into a growing buffer. The loop hands the decoder the
 * free tail of the buffer and doubles it when full.
 */
#include "core/assets/brotli_expand.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace ivro::assets {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const noexcept { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

}  // namespace

std::optional<std::vector<unsigned char>> expand_brotli(std::span<const unsigned char> stream) {
  Decoder decoder{BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)};
  if (!decoder) {
    return std::nullopt;
  }
  // The stored length is a cheap first guess; text shrinks a few times, fonts barely at all.
  std::vector<unsigned char> out;
  // At least one byte, because doubling a size of zero would never make room.
  out.resize(std::max<std::size_t>(stream.size(), 1));
  std::size_t produced = 0;

  const std::uint8_t* next_in = stream.data();
  std::size_t available_in = stream.size();
  for (;;) {
    // Worked out afresh on each pass, since resizing may have moved the buffer.
    std::uint8_t* next_out = out.data() + produced;
    std::size_t available_out = out.size() - produced;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    produced = out.size() - available_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) {
          return std::nullopt;
        }
        out.resize(produced);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        // A 100-byte stream holding 350 bytes goes through sizes 100, 200 and 400, then is cut to
        // 350.
        out.resize(out.size() * 2);
        break;
      // All the input was given at the start, so wanting more means the stream is cut short.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace ivro::assets
