#include "core/address/server_address.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ivro/identity.hpp"

namespace ivro {
namespace {

const std::string empty_message = "Escribe la URL de tu IVRO.";
const std::string invalid_message = "La URL no es válida. Ejemplo: " + std::string(identity::example_server_url);

nlohmann::json shared_cases() {
  std::ifstream in(IVRO_SOURCE_DIR "/tests/data/server_address_cases.json");
  return nlohmann::json::parse(in).at("cases");
}

TEST(NormalizeServerUrl, AnswersEveryCaseOfTheSharedTable) {
  const auto cases = shared_cases();
  ASSERT_GE(cases.size(), 40u);
  for (const auto& entry : cases) {
    const auto input = entry.at("input").get<std::string>();
    SCOPED_TRACE(entry.dump());
    const auto result = normalize_server_url(input);
    if (entry.contains("address")) {
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(*result, entry.at("address").get<std::string>());
    } else {
      const auto kind = entry.at("error").get<std::string>();
      ASSERT_TRUE(kind == "empty" || kind == "invalid") << kind;
      ASSERT_FALSE(result.has_value()) << *result;
      EXPECT_EQ(result.error(), kind == "empty" ? empty_message : invalid_message);
    }
  }
}

TEST(NormalizeServerUrl, TheExampleAddressIsAnHttpsServerAddressAlready) {
  EXPECT_TRUE(identity::example_server_url.starts_with("https://"));
  EXPECT_EQ(normalize_server_url(identity::example_server_url), std::string(identity::example_server_url));
}

TEST(NormalizeServerUrl, NormalisedAddressesStayAsTheyAre) {
  for (const auto& entry : shared_cases()) {
    if (!entry.contains("address")) continue;
    const auto address = entry.at("address").get<std::string>();
    EXPECT_EQ(normalize_server_url(address), address) << entry.dump();
  }
}

}  // namespace
}  // namespace ivro
