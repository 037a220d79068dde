#include "core/downloads/download_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ivro {
namespace {

struct NameCase {
  std::string_view suggested;
  std::string_view plain;
};

class PlainDownloadName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlainDownloadName, KeepsOnlyAPlainVisibleName) {
  EXPECT_EQ(plain_download_name(GetParam().suggested), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainDownloadName,
    ::testing::Values(NameCase{"informe.pdf", "informe.pdf"},
                      NameCase{"Informe final de año.pdf", "Informe final de año.pdf"},
                      // Path parts, of either kind of separator, are dropped.
                      NameCase{"../../../evil.sh", "evil.sh"}, NameCase{"/etc/passwd", "passwd"},
                      NameCase{"..\\..\\Windows\\evil.bat", "evil.bat"}, NameCase{"carpeta/", "descarga"},
                      // Never a hidden file, never a name of the folder itself or its parent.
                      NameCase{".bash_aliases", "bash_aliases"}, NameCase{"...profile", "profile"},
                      NameCase{". .bashrc", "bashrc"}, NameCase{".", "descarga"}, NameCase{"..", "descarga"},
                      NameCase{"....", "descarga"}, NameCase{"..\\..", "descarga"},
                      // Control characters go wherever they are, also where they would hide a leading dot.
                      NameCase{"in\tfor\nme\r.pdf", "informe.pdf"}, NameCase{std::string_view("a\0b.txt", 7), "ab.txt"},
                      NameCase{"\x1B[31mrojo.txt", "[31mrojo.txt"}, NameCase{"x\x7Fy\u0085z\u009F.txt", "xyz.txt"},
                      NameCase{"\x01.bashrc", "bashrc"},
                      // Characters that reorder text on screen: "invoice\u202Efdp.exe" shows as "invoiceexe.pdf".
                      NameCase{"invoice\u202Efdp.exe", "invoicefdp.exe"},
                      NameCase{"a\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069b", "ab"},
                      // Bytes that are not UTF-8 are dropped; other characters stay.
                      NameCase{"caf\xE9.txt", "caf.txt"},
                      NameCase{"\xC0\xAE\xC0\xAEpasswd", "passwd"},  // overlong dots are not dots, nor kept
                      NameCase{"日本語.txt", "日本語.txt"},
                      // White space at the ends goes; inside it stays.
                      NameCase{"  informe  final.pdf \u3000", "informe  final.pdf"},
                      // Nothing left: the fixed name.
                      NameCase{"", "descarga"}, NameCase{"   ", "descarga"}, NameCase{"\x01\x02", "descarga"},
                      NameCase{"a/b/", "descarga"}));

TEST(PlainDownloadName, ShortensLongNamesBeforeTheExtension) {
  const std::string long_name = std::string(300, 'a') + ".pdf";
  const std::string plain = plain_download_name(long_name);
  EXPECT_EQ(plain, std::string(longest_download_name - 4, 'a') + ".pdf");

  // A cut never splits a character: "ñ" takes two bytes.
  std::string spanish;
  for (int i = 0; i < 150; ++i) spanish += "ñ";
  const std::string cut = plain_download_name(spanish + ".tar.gz");
  EXPECT_LE(cut.size(), longest_download_name);
  EXPECT_TRUE(cut.ends_with("ñ.tar.gz")) << cut;
  EXPECT_EQ(cut.size(), std::string(".tar.gz").size() + 2 * 96);

  // An "extension" too long to be a type is cut like the rest of the name.
  const std::string no_type = plain_download_name("a." + std::string(300, 'b'));
  EXPECT_EQ(no_type, "a." + std::string(longest_download_name - 2, 'b'));
}

struct NumberCase {
  std::string_view plain;
  unsigned number;
  std::string_view numbered;
};

class NumberedDownloadName : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberedDownloadName, PutsTheNumberBeforeTheExtension) {
  EXPECT_EQ(numbered_download_name(GetParam().plain, GetParam().number), GetParam().numbered);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberedDownloadName,
    ::testing::Values(NumberCase{"informe.pdf", 0, "informe.pdf"}, NumberCase{"informe.pdf", 1, "informe (1).pdf"},
                      NumberCase{"informe.pdf", 2, "informe (2).pdf"},
                      NumberCase{"informe.pdf", 10, "informe (10).pdf"}, NumberCase{"LEEME", 1, "LEEME (1)"},
                      NumberCase{"informe.", 1, "informe. (1)"},
                      NumberCase{"version 2.0 final", 1, "version 2.0 final (1)"},  // ".0 final" is no extension
                      NumberCase{"foto.2024.jpeg", 1, "foto.2024 (1).jpeg"},        // the last extension only
                      NumberCase{"a.tar.gz", 1, "a (1).tar.gz"},                    // a compressed archive keeps both
                      NumberCase{"copia.TAR.XZ", 3, "copia (3).TAR.XZ"}, NumberCase{"x.tar", 1, "x (1).tar"},
                      NumberCase{"tar.gz", 1, "tar (1).gz"}, NumberCase{"descarga", 4, "descarga (4)"}));

struct FolderCase {
  std::optional<std::string_view> configured;
  std::string_view chosen;
};

class DownloadFolder : public ::testing::TestWithParam<FolderCase> {};

// The cases' folders on this system: an absolute folder on Windows starts with a drive.
std::filesystem::path on_this_system(std::string_view folder) {
#ifdef _WIN32
  if (folder.starts_with('/')) return std::filesystem::path("C:" + std::string(folder));
#endif
  return std::filesystem::path(folder);
}

TEST_P(DownloadFolder, IsTheConfiguredFolderButNeverTheHomeFolder) {
  const std::optional<std::filesystem::path> configured =
      GetParam().configured ? std::optional<std::filesystem::path>(on_this_system(*GetParam().configured))
                            : std::nullopt;
  EXPECT_EQ(download_folder_for(configured, on_this_system("/home/ana")), on_this_system(GetParam().chosen));
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadFolder,
                         ::testing::Values(FolderCase{std::nullopt, "/home/ana/Descargas"},
                                           FolderCase{"", "/home/ana/Descargas"},
                                           FolderCase{"/home/ana", "/home/ana/Descargas"},
                                           FolderCase{"/home/ana/", "/home/ana/Descargas"},
                                           FolderCase{"/home/ana/.", "/home/ana/Descargas"},
                                           FolderCase{"/home/ana/Bajadas/..", "/home/ana/Descargas"},
                                           FolderCase{"Bajadas", "/home/ana/Descargas"},  // relative: not a place
                                           FolderCase{"/home/ana/Bajadas", "/home/ana/Bajadas"},
                                           FolderCase{"/home/ana/Descargas", "/home/ana/Descargas"},
                                           FolderCase{"/srv/compartido/bajadas", "/srv/compartido/bajadas"}));

// A transfer that failed before the server named the file is still told by the name its
// address gives it, never by the placeholder when there is one.
TEST(DownloadNameFromPath, IsTheLastSegmentOfTheAddress) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/informes/ventas.pdf", "ventas.pdf"},
      {"/informes/ventas%202024.pdf", "ventas 2024.pdf"},
      {"/informes/a%C3%B1o.csv", "año.csv"},
      {"/download/informe%2Fsecreto.pdf", "secreto.pdf"},
      {"/x/%2E%2E%2F.bashrc", "bashrc"},
      {"/x/%0A%1Bnota.txt", "nota.txt"},
      {"/descargas/50%", "50%"},
      {"/descargas/%zz.txt", "%zz.txt"},
      {"/informes/", "descarga"},
      {"", "descarga"},
      {"/", "descarga"},
  };
  for (const auto& test : cases) EXPECT_EQ(download_name_from_path(test.path), test.name) << test.path;
}

}  // namespace
}  // namespace ivro
