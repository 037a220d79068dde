/*
 * Turns a command and its arguments into JSON text and hands that to answer_page_call, with a
 * permission check built from the context's table.
 */
#include "support/page_calls.hpp"

#include "shell/call_dispatch.hpp"

namespace ivro::testing {

std::expected<nlohmann::json, nlohmann::json> call_from_page(shell::Shell& app, const shell::AppBuilder& builder,
                                                             const AppContext& context, std::string window_label,
                                                             shell::OriginClass origin, std::string command,
                                                             const nlohmann::json& args) {
  // Two pairs with string keys make the outer braces a JSON object, not an array; dump() throws if
  // a string is not valid UTF-8.
  const std::string message = nlohmann::json{{"command", std::move(command)}, {"args", args}}.dump();
  return shell::answer_page_call(app, builder, context, shell::table_check(context.permissions),
                                 {.window_label = std::move(window_label), .origin = origin}, message);
}

}  // namespace ivro::testing
