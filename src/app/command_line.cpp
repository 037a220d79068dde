/*
 * Decides from the arguments alone whether the program ends at once, writing the answer to the
 * streams it is given. The checks run from refusal to help to version, and each later one relies
 * on the earlier ones having returned.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <string>

#include "ivro/identity.hpp"

namespace ivro {
namespace {

constexpr std::string_view help_option = "--help";
constexpr std::string_view version_option = "--version";
// What command-line tools answer to a usage they do not accept.
constexpr int usage_error = 2;

void write_usage(std::ostream& stream) {
  stream << "Uso: " << identity::package_name << " [--help | --version]\n"
         << "Abre tu servidor " << identity::product_name << " en su propia ventana de escritorio.\n"
         << "\n"
         << "  --help      muestra esta ayuda y termina\n"
         << "  --version   muestra la versión y termina\n";
}

}  // namespace

std::optional<int> answer_command_line(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // Looks for a bad argument before answering a good one, so "--help --foo" names --foo on the
  // error stream and returns 2.
  const auto unknown =
      std::ranges::find_if(args, [](std::string_view arg) { return arg != help_option && arg != version_option; });
  if (unknown != args.end()) {
    err << identity::package_name << ": opción no reconocida: «" << *unknown << "»\n";
    write_usage(err);
    return usage_error;
  }
  // Help wins over version when both are given, in either order.
  if (std::ranges::find(args, help_option) != args.end()) {
    write_usage(out);
    return 0;
  }
  // Only --version can be left by now, so a non-empty list is test enough.
  if (!args.empty()) {
    out << identity::product_name << " Desktop " << identity::version << '\n';
    return 0;
  }
  return std::nullopt;
}

}  // namespace ivro
