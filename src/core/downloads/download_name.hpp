#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ivro {

// The name of a download when the server suggests nothing usable.
inline constexpr std::string_view fallback_download_name = "descarga";
// The folder under the home folder that takes downloads when the desktop names none.
inline constexpr std::string_view home_download_folder = "Descargas";
// Longest name, in bytes, that plain_download_name gives. File systems allow 255 bytes; the
// rest leaves room for a number and for the engine's temporary suffix.
inline constexpr std::size_t longest_download_name = 200;

// The server's suggested name reduced to a plain, visible file name that stays in the folder
// it is saved in:
// - only what follows the last "/" or "\" (a name is never a path);
// - without control characters (C0, DEL, C1), without the formatting characters that reorder
//   text on screen (which can disguise "exe.pdf" as "fdp.exe"), and without bytes that are
//   not UTF-8;
// - without white space at either end and without leading dots (never a hidden file, never
//   "." or "..");
// - at most longest_download_name bytes, cut inside the part before the extension;
// - fallback_download_name when nothing is left.
[[nodiscard]] std::string plain_download_name(std::string_view suggested);

// The name a download takes from its address when the server has suggested none (the
// transfer failed before its answer came): the last segment of the address's `path`, with its
// percent-escapes decoded, made plain as above. A link to ".../informes/ventas%202024.pdf"
// gives "ventas 2024.pdf"; a path that ends in "/" gives fallback_download_name.
[[nodiscard]] std::string download_name_from_path(std::string_view path);

// The name with a number that tells it apart from a file already there: "informe (1).pdf"
// for number 1, the name itself for number 0. The number goes before the extension: the
// last ".something" without white space, or ".tar.something" as one, so that a compressed
// archive keeps its double extension ("copia (1).tar.gz"). A name without an extension
// ("LEEME", "version 2.0 final") gets the number at the end.
[[nodiscard]] std::string numbered_download_name(std::string_view plain, unsigned number);

// The folder downloads go to: the one the desktop configures for them, unless none is
// configured, it is relative, or it is the home folder itself; then "Descargas" in the home
// folder. Folders are compared by their written form; the caller compares what only the
// file system knows (links).
[[nodiscard]] std::filesystem::path download_folder_for(const std::optional<std::filesystem::path>& configured,
                                                        const std::filesystem::path& home);

}  // namespace ivro
