/*
 * Carries a download from choosing its folder to its final name, turning each platform error into
 * a text with the path and the reason. find_download_folder decides the place, and both preparing
 * the folder and the cleanup go through it, so they agree on where staging folders live. A
 * finished file is first checked for length and then moved under the first name that is free.
 */
#include "core/downloads/download_files.hpp"

#include <system_error>

#include "core/downloads/download_length.hpp"
#include "core/downloads/download_name.hpp"
#include "platform/system_error_text.hpp"
#include "platform/utf8_path.hpp"

namespace ivro {
namespace {

// Past this many numbered names the folder is taken to be unusable rather than full.
constexpr unsigned most_numbered_names = 10000;

std::string failure(std::string_view what, const std::filesystem::path& path, std::error_code error) {
  return std::string(what) + " «" + platform::utf8_from_path(path) + "»: " + platform::system_error_text(error);
}

}  // namespace

std::expected<std::filesystem::path, std::string> find_download_folder() {
  auto folders = platform::user_download_folders();
  if (!folders)
    return std::unexpected("no se encontró la carpeta del usuario: " + platform::system_error_text(folders.error()));
  std::optional<std::filesystem::path> named = std::move(folders->named);
  std::error_code ignored;
  // On an error, such as a named folder that doesn't exist yet, equivalent returns false and the
  // named folder is kept. Resetting it makes download_folder_for choose the folder under home.
  if (named && std::filesystem::equivalent(*named, folders->home, ignored)) named.reset();
  return download_folder_for(named, folders->home);
}

std::expected<std::filesystem::path, std::string> prepare_download_folder() {
  auto folder = find_download_folder();
  if (!folder) return folder;
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return std::unexpected(failure("no se pudo crear la carpeta de descargas", *folder, error));
  // False both when something else has that name and when the status can't be read. Only the
  // second sets `error`, so the first gets not_a_directory as its reason.
  if (!std::filesystem::is_directory(*folder, error)) {
    return std::unexpected(failure("la carpeta de descargas no es una carpeta", *folder,
                                   error ? error : std::make_error_code(std::errc::not_a_directory)));
  }
  return folder;
}

std::expected<platform::StagingFolder, std::string> create_staging_folder(const std::filesystem::path& folder) {
  auto staging = platform::StagingFolder::create_in(folder);
  if (!staging) return std::unexpected(failure("no se pudo preparar la descarga en", folder, staging.error()));
  return std::move(*staging);
}

std::expected<std::string, std::string> move_to_free_name(const std::filesystem::path& file,
                                                          const std::filesystem::path& folder, std::string_view name) {
  // Number 0 is the plain name, so the last one tried is 9999.
  for (unsigned number = 0; number < most_numbered_names; ++number) {
    std::string candidate = numbered_download_name(name, number);
    const std::filesystem::path target = folder / platform::path_from_utf8(candidate);
    // There is no separate check for existence: the move itself tells whether the name was taken,
    // which leaves no gap for another file to appear in. With "informe.pdf" and "informe (1).pdf"
    // present, the third pass returns "informe (2).pdf". A real error ends the search at once, as
    // another number is no answer to it.
    auto moved = platform::move_to_new_name(file, target);
    if (!moved) return std::unexpected(failure("no se pudo guardar la descarga como", target, moved.error()));
    if (*moved == platform::NewName::moved) return candidate;
  }
  return std::unexpected(failure("no queda ningún nombre libre para la descarga en", folder,
                                 std::make_error_code(std::errc::file_exists)));
}

std::expected<std::string, std::string> save_finished_download(const std::filesystem::path& file,
                                                               const std::filesystem::path& folder,
                                                               std::string_view name,
                                                               std::optional<std::uint64_t> announced,
                                                               std::uint64_t received) {
  // The length is read before the move, while the file is still at this path.
  const DownloadLengths lengths{.announced = announced, .received = received, .stored = stored_length(file)};
  if (auto complete = check_download_complete(lengths); !complete) return std::unexpected(complete.error());
  return move_to_free_name(file, folder, name);
}

void remove_abandoned_downloads() {
  // A folder that can't be determined is passed over without a report.
  if (auto folder = find_download_folder()) platform::remove_abandoned_staging_folders(*folder);
}

}  // namespace ivro
