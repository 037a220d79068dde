// How long the program's own work takes where a user waits on it: checking a typed address,
// reading and writing the settings text, and answering the web view's requests for the
// built-in page (every request expands its file from the compressed table).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "core/address/server_address.hpp"
#include "core/assets/asset_table.hpp"
#include "core/settings/settings_json.hpp"
#include "core/url/url.hpp"
#include "embedded/page.hpp"

namespace {

void BM_ParseUrl(benchmark::State& state, std::string_view input) {
  for (auto _ : state) benchmark::DoNotOptimize(ivro::url::parse(input));
}
BENCHMARK_CAPTURE(BM_ParseUrl, https_with_path, "https://ivro.empresa-demo.com:8443/app/panel?x=1#top");
BENCHMARK_CAPTURE(BM_ParseUrl, unicode_domain, "https://intranet.bücher-ñandú.example/");
BENCHMARK_CAPTURE(BM_ParseUrl, ipv6_host, "http://[2001:db8:0:0:0:0:0:1]:8080/");

void BM_NormalizeServerUrl(benchmark::State& state, std::string_view typed) {
  for (auto _ : state) benchmark::DoNotOptimize(ivro::normalize_server_url(typed));
}
BENCHMARK_CAPTURE(BM_NormalizeServerUrl, bare_host, "  ivro.empresa-demo.com  ");
BENCHMARK_CAPTURE(BM_NormalizeServerUrl, full_address, "https://ivro.empresa-demo.com/");

void BM_SettingsRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    const auto text = ivro::write_settings_json("https://ivro.empresa-demo.com");
    benchmark::DoNotOptimize(ivro::read_settings_json(*text));
  }
}
BENCHMARK(BM_SettingsRoundTrip);

// One request of the app's own origin per entry of the built-in page, by its stored size.
void BM_ServeAsset(benchmark::State& state) {
  const ivro::assets::AssetTable table(ivro::embedded::page_assets());
  const auto& entry = ivro::embedded::page_assets()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(entry.key));
  std::size_t expanded = 0;
  for (auto _ : state) {
    const auto response = table.resolve(entry.key);
    expanded = response.body.size();
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(expanded));
  state.counters["stored_bytes"] = static_cast<double>(entry.data.size());
  state.counters["served_bytes"] = static_cast<double>(expanded);
}
BENCHMARK(BM_ServeAsset)->DenseRange(0, static_cast<int>(ivro::embedded::page_assets().size()) - 1);

// The whole page as the web view asks for it on opening a page window, with what it costs the
// executable in bytes against what it serves.
void BM_ServeWholePage(benchmark::State& state) {
  const ivro::assets::AssetTable table(ivro::embedded::page_assets());
  std::size_t stored = 0;
  for (const auto& entry : ivro::embedded::page_assets()) stored += entry.data.size();
  std::size_t served = 0;
  for (auto _ : state) {
    served = 0;
    for (const auto& entry : ivro::embedded::page_assets()) {
      const auto response = table.resolve(entry.key);
      served += response.body.size();
      benchmark::DoNotOptimize(response);
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(served));
  state.counters["stored_bytes"] = static_cast<double>(stored);
  state.counters["served_bytes"] = static_cast<double>(served);
}
BENCHMARK(BM_ServeWholePage);

}  // namespace

BENCHMARK_MAIN();
