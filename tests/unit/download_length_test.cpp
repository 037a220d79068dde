#include "core/downloads/download_length.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ivro {
namespace {

struct LengthCase {
  DownloadLengths lengths;
  std::optional<std::string> failure;  // nothing when the download is complete
};

class DownloadComplete : public ::testing::TestWithParam<LengthCase> {};

TEST_P(DownloadComplete, OnlyWhenEveryAnnouncedByteIsReceivedAndStored) {
  const auto complete = check_download_complete(GetParam().lengths);
  if (GetParam().failure) {
    ASSERT_FALSE(complete);
    EXPECT_EQ(complete.error(), *GetParam().failure);
  } else {
    EXPECT_TRUE(complete) << complete.error();
  }
}

constexpr auto cut_short = "el servidor cortó la descarga: llegaron 600 de 1000 bytes";
constexpr auto incomplete = "el archivo descargado no está completo";

INSTANTIATE_TEST_SUITE_P(
    Table, DownloadComplete,
    ::testing::Values(LengthCase{{.announced = 1000, .received = 1000, .stored = 1000}, std::nullopt},
                      // No length announced (or none that counts the bytes saved): what came is all.
                      LengthCase{{.announced = std::nullopt, .received = 600, .stored = 600}, std::nullopt},
                      LengthCase{{.announced = std::nullopt, .received = 0, .stored = 0}, std::nullopt},
                      // The engine ends a body cut short as if it were complete.
                      LengthCase{{.announced = 1000, .received = 600, .stored = 600}, cut_short},
                      LengthCase{{.announced = 1000, .received = 1200, .stored = 1200},
                                 "el servidor cortó la descarga: llegaron 1200 de 1000 bytes"},
                      // The file must hold every byte received.
                      LengthCase{{.announced = 1000, .received = 1000, .stored = 999}, incomplete},
                      LengthCase{{.announced = std::nullopt, .received = 600, .stored = 0}, incomplete},
                      LengthCase{{.announced = 1000, .received = 1000, .stored = std::nullopt}, incomplete},
                      // A cut is told before a short file.
                      LengthCase{{.announced = 1000, .received = 600, .stored = 0}, cut_short}));

}  // namespace
}  // namespace ivro
