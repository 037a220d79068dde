/*
 * Checks how a typed server address becomes the stored one. A shared JSON table gives for each
 * input either the normalised address or the kind of error, and each normalised address is fed
 * back in to show that it no longer changes. A separate table covers the step before parsing,
 * which trims the text and puts https in front where needed.
 */
#include "core/address/server_address.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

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
  // Keeps a shortened table from passing by having little or nothing to loop over.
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
      // Without this check a misspelt kind in the data would silently be taken as "invalid" below.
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

// Normalising twice must equal normalising once, so a stored address can go through again
// unharmed.
TEST(NormalizeServerUrl, NormalisedAddressesStayAsTheyAre) {
  for (const auto& entry : shared_cases()) {
    if (!entry.contains("address")) continue;
    const auto address = entry.at("address").get<std::string>();
    EXPECT_EQ(normalize_server_url(address), address) << entry.dump();
  }
}

// What the parser is handed, which the web view's tests hand to the web view's parser too.
TEST(ServerUrlParserInput, TrimsAndPutsHttpsInFrontOfAnythingButHttpAndHttps) {
  const struct {
    std::string_view typed;
    std::optional<std::string> input;
  } cases[] = {
      {"  ivro.example.com \t", "https://ivro.example.com"},
      {"HTTP://ivro.example.com", "HTTP://ivro.example.com"},
      {"hTTpS://ivro.example.com/", "hTTpS://ivro.example.com/"},
      {"ftp://ivro.example.com", "https://ftp://ivro.example.com"},
      {"//ivro.example.com", "https:////ivro.example.com"},
      {"http:ivro.example.com", "https://http:ivro.example.com"},
      {"\u3000 ivro.example.com\u00a0", "https://ivro.example.com"},
      {" \n\u2003 ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [typed, input] : cases) EXPECT_EQ(server_url_parser_input(typed), input) << typed;
}

}  // namespace
}  // namespace ivro
