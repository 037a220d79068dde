#include "core/url/idna.hpp"

#include <unicode/uidna.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "core/text/ascii_case.hpp"
#include "core/text/utf8.hpp"
#include "core/url/code_points.hpp"

namespace ivro::url::detail {
namespace {

using IdnaHandle = std::unique_ptr<UIDNA, decltype(&uidna_close)>;

// Unicode ToASCII with CheckBidi and CheckJoiners on, Transitional_Processing off and
// UseSTD3ASCIIRules off. ICU documents a UTS #46 object as safe to share between threads for
// processing, so one is opened for the life of the process.
const UIDNA* uts46() {
  static const IdnaHandle handle = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
        &status);
    return IdnaHandle(U_SUCCESS(status) ? idna : nullptr, &uidna_close);
  }();
  return handle.get();
}

// ICU reports every UTS #46 check it made. With CheckHyphens and VerifyDnsLength off (beStrict
// false) the hyphen placement and the label and name length checks are not part of ToASCII, so
// those errors do not count.
constexpr std::uint32_t errors_outside_to_ascii = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                                  UIDNA_ERROR_HYPHEN_3_4 | UIDNA_ERROR_EMPTY_LABEL |
                                                  UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// The domain parser ToASCII with beStrict false.
std::expected<std::string, std::string> unicode_to_ascii(std::string_view domain) {
  const UIDNA* idna = uts46();
  if (idna == nullptr) return std::unexpected("internationalised domain names are not available");
  if (domain.size() > static_cast<std::size_t>(INT32_MAX) / 4) return std::unexpected("domain too long");
  const auto length = static_cast<int32_t>(domain.size());
  std::string output(domain.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  int32_t written = uidna_nameToASCII_UTF8(idna, domain.data(), length, output.data(),
                                           static_cast<int32_t>(output.size()), &info, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    output.assign(static_cast<std::size_t>(written), '\0');
    info = UIDNA_INFO_INITIALIZER;
    status = U_ZERO_ERROR;
    written = uidna_nameToASCII_UTF8(idna, domain.data(), length, output.data(), written, &info, &status);
  }
  if (U_FAILURE(status)) return std::unexpected("domain cannot be converted to ASCII");
  if ((info.errors & ~errors_outside_to_ascii) != 0) return std::unexpected("invalid internationalised domain");
  output.resize(static_cast<std::size_t>(written));
  return output;
}

// Whether a label of the domain starts with "xn--" (ASCII case-insensitive).
bool has_punycode_label(std::string_view domain) {
  std::size_t start = 0;
  while (start <= domain.size()) {
    const std::size_t dot = std::min(domain.find('.', start), domain.size());
    const std::string_view label = domain.substr(start, dot - start);
    if (label.size() >= 4 && ascii::to_lower(label[0]) == 'x' && ascii::to_lower(label[1]) == 'n' && label[2] == '-' &&
        label[3] == '-') {
      return true;
    }
    start = dot + 1;
  }
  return false;
}

}  // namespace

std::expected<std::string, std::string> domain_to_ascii(std::string_view domain) {
  // 1.-3. The strict run only decides a validation error when beStrict is false; not reported.
  // 4. Let result be null.
  std::string result;
  // 5. An ASCII domain is only lowercased. The web view we must agree with keeps the earlier form
  //    of this step: a domain with an "xn--" label still goes through Unicode ToASCII, so an
  //    invalid Punycode label fails the parse (WebKitGTK 2.50 rejects "a.b.c.xn--pokxncvks").
  if (utf8::is_ascii(domain) && !has_punycode_label(domain)) {
    result.resize(domain.size());
    std::transform(domain.begin(), domain.end(), result.begin(), ascii::to_lower);
  } else {
    // 6. Otherwise: set result to the result of running domain parser ToASCII with domain and
    //    false; if result is a failure value, then return failure.
    auto converted = unicode_to_ascii(domain);
    if (!converted) return converted;
    result = std::move(*converted);
  }
  // 7. If result is the empty string, then return failure.
  if (result.empty()) return std::unexpected("empty host");
  // 8. If result contains a forbidden domain code point, then return failure.
  if (std::any_of(result.begin(), result.end(), [](char c) { return is_forbidden_domain_code_point(c); })) {
    return std::unexpected("forbidden code point in host");
  }
  // 9. Return result.
  return result;
}

}  // namespace ivro::url::detail
