/*
 * Compresses the whole input with Brotli's one-shot encoder, returning nothing if the encoder
 * reports failure.
 */
#include "tools/brotli_compress.hpp"

#include <brotli/encode.h>

namespace ivro::tools {

std::optional<std::vector<unsigned char>> brotli_compress(std::span<const unsigned char> bytes) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t size = out.size();
  if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(),
                            &size, out.data()) != BROTLI_TRUE) {
    return std::nullopt;
  }
  // `size` went in as the buffer's capacity and came back as the length written.
  out.resize(size);
  return out;
}

}  // namespace ivro::tools
