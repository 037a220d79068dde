// The downloads of the server's pages: saved into the user's download folder under a free
// plain name, never half there, the engine's own download interface never shown, further
// automatic downloads asked about, and nothing partial left when the program quits.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "binding_fixture.hpp"
#include "platform/utf8_path.hpp"
#include "support/text_file.hpp"

namespace ivro::testing {
namespace {

namespace fs = std::filesystem;
using State = shell::DownloadReport::State;

constexpr const char* link = "https://ivro.example:8443/informes/informe.pdf";
// The folder in this path is not the test's download folder, so a file that turns up in the latter
// got there by the binding's choice.
constexpr const char* proposed = "C:\\users\\ivro\\Downloads\\informe.pdf";

// Lists the direct entries of the folder, subfolders included, so a staging folder left behind
// shows up in comparisons as well as a stray file.
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(platform::utf8_from_path(entry.path().filename()));
  return names;
}

class Downloads : public BindingTest {
 protected:
  // Runs messages until the window has heard that every download it was told of ended.
  bool all_ended() {
    // The emptiness check matters: none_of is true for an empty list, so without it the wait would
    // end before the first download had been reported.
    return pump_until([this] {
      const auto reports = events_.latest_reports();
      return !reports.empty() &&
             std::ranges::none_of(reports, [](const auto& report) { return report.state == State::running; });
    });
  }
  // Builds the bar's text from the reports the window received, with the last component of the
  // temporary folder as the folder's name.
  [[nodiscard]] std::string bar_text() const {
    const auto reports = events_.latest_reports();
    return shell::download_bar_text(reports, platform::utf8_from_path(downloads_.path().filename()));
  }
};

// One naming situation: what the engine proposes, what the folder already holds and what must come
// out. `name` becomes part of the test's name, so it is limited to letters, digits and
// underscores.
struct NameCase {
  const char* name;
  std::string proposed;
  std::string uri;
  std::vector<std::string> present;
  // The name the engine writes under, and the one the file is saved under.
  std::string plain;
  std::string saved_as;
};

class DownloadNames : public Downloads, public ::testing::WithParamInterface<NameCase> {};

// In the case "taken" the folder holds informe.pdf. The engine writes informe.pdf inside a staging
// folder, and the finished file moves up as informe (1).pdf beside the untouched old one.
TEST_P(DownloadNames, TheFileLandsUnderAFreeNameAndItsStagingFolderGoes) {
  const NameCase& example = GetParam();
  for (const auto& name : example.present) write_bytes(downloads_.path() / platform::path_from_utf8(name), "viejo");
  FakeWebView& view = open_server_window();
  // The announced size of 5 matches the five bytes of "%PDF-" sent below; fewer bytes than
  // announced would count as a download cut short.
  const auto download = view.start_download(example.uri, example.proposed, 5);
  EXPECT_TRUE(download->handled) << "the engine's own download interface showed";
  EXPECT_FALSE(download->cancelled);
  // The engine writes into a folder of its own inside the download folder, never under a name
  // the user sees before the file is whole.
  const fs::path staged = platform::path_from_utf8(download->result_file_path);
  // Two levels up from the staged file is the download folder, so exactly one folder lies between
  // them.
  EXPECT_EQ(staged.parent_path().parent_path(), downloads_.path());
  EXPECT_EQ(platform::utf8_from_path(staged.filename()), example.plain);
  download->receive("%PDF-");
  download->complete();
  ASSERT_TRUE(all_ended());
  const auto& last = events_.downloads.back();
  EXPECT_EQ(last.report.state, State::saved);
  EXPECT_EQ(last.report.name, example.saved_as);
  EXPECT_EQ(last.folder, downloads_.path());
  EXPECT_EQ(read_bytes(downloads_.path() / platform::path_from_utf8(example.saved_as)), "%PDF-");
  // Compared as a whole set, so a leftover staging folder or a second copy fails the test as much
  // as a missing file does.
  std::set<std::string> expected(example.present.begin(), example.present.end());
  expected.insert(example.saved_as);
  EXPECT_EQ(entries(downloads_.path()), expected);
  for (const auto& name : example.present) {
    EXPECT_EQ(read_bytes(downloads_.path() / platform::path_from_utf8(name)), "viejo") << name;
  }
  EXPECT_EQ(bar_text(),
            "Descargado «" + example.saved_as + "» en " + platform::utf8_from_path(downloads_.path().filename()));
}

INSTANTIATE_TEST_SUITE_P(
    Binding, DownloadNames,
    ::testing::Values(
        NameCase{"free", proposed, link, {}, "informe.pdf", "informe.pdf"},
        NameCase{"taken", proposed, link, {"informe.pdf"}, "informe.pdf", "informe (1).pdf"},
        NameCase{"taken_twice", proposed, link, {"informe.pdf", "informe (1).pdf"}, "informe.pdf", "informe (2).pdf"},
        // Only a name counts of what the engine proposes; without one, the address gives it.
        NameCase{"proposed_path_climbs", "..\\..\\Windows\\informe.pdf", link, {}, "informe.pdf", "informe.pdf"},
        NameCase{"no_proposed_name",
                 "C:\\users\\ivro\\Downloads\\",
                 "https://ivro.example:8443/ventas%202024.csv",
                 {},
                 "ventas 2024.csv",
                 "ventas 2024.csv"}),
    [](const auto& info) { return std::string(info.param.name); });

// One way for a download to end badly. An empty `interrupted` means the engine reports completion,
// and a total of -1 is WebView2's value for an unknown size.
struct EndCase {
  const char* name;
  INT64 total;
  std::string body;
  std::optional<COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON> interrupted;
  std::string reason;
};

class DownloadsCutShort : public Downloads, public ::testing::WithParamInterface<EndCase> {};

// In "completed_short" 5 of 10 announced bytes arrive and the engine still reports completion, so
// the binding has to compare the sizes to find the failure. In the other cases the interrupt
// reason alone decides the text.
TEST_P(DownloadsCutShort, LeaveNoFileAndTheBarSaysWhy) {
  const EndCase& example = GetParam();
  FakeWebView& view = open_server_window();
  const auto download = view.start_download(link, proposed, example.total);
  download->receive(example.body);
  if (example.interrupted) {
    download->interrupt(*example.interrupted);
  } else {
    download->complete();
  }
  ASSERT_TRUE(all_ended());
  EXPECT_EQ(events_.downloads.back().report.state, State::failed);
  EXPECT_TRUE(entries(downloads_.path()).empty()) << "something partial stayed";
  EXPECT_EQ(bar_text(), "No se pudo descargar «informe.pdf»: " + example.reason);
  // With its one download failed, the window has no file in the folder to show, so the bar must
  // not offer to open it.
  EXPECT_FALSE(shell::download_bar_offers_folder(events_.latest_reports()));
}

// Several reasons share a text: both network reasons read as no connection, and a length mismatch
// reads the same as a body that completed short.
INSTANTIATE_TEST_SUITE_P(
    Binding, DownloadsCutShort,
    ::testing::Values(
        // The engine ends a body the server cut short as if it were complete.
        EndCase{"completed_short", 10, "%PDF-", std::nullopt, "la transferencia se cortó antes del final"},
        EndCase{"network_failed", -1, "%PD", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED, "sin conexión"},
        EndCase{"disconnected", -1, "%PD", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_DISCONNECTED, "sin conexión"},
        EndCase{"forbidden", -1, "", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_FORBIDDEN,
                "el servidor respondió 403"},
        EndCase{"not_found", -1, "", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_BAD_CONTENT,
                "el servidor respondió 404"},
        EndCase{"length_mismatch", -1, "%PD", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_CONTENT_LENGTH_MISMATCH,
                "la transferencia se cortó antes del final"},
        EndCase{"disk_full", -1, "%PD", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_NO_SPACE,
                "no se pudo guardar en la carpeta de descargas"}),
    [](const auto& info) { return std::string(info.param.name); });

class FurtherAutomaticDownloads : public Downloads, public ::testing::WithParamInterface<bool> {};

// The first download passes freely, the second is held by a deferral while the user is asked, and
// the third follows the stored answer at once, whether that was yes or no.
TEST_P(FurtherAutomaticDownloads, AreAskedAboutOnceAndTheAnswerStands) {
  const bool allowed = GetParam();
  events_.allow_downloads = allowed;
  FakeWebView& view = open_server_window();
  // The first one after the page opened is the page handing out its file.
  const auto first = view.start_download(link, proposed);
  EXPECT_FALSE(first->deferred);
  EXPECT_FALSE(first->cancelled);
  // No navigation and no click lies between this download and the first, which is what makes it an
  // automatic one.
  const auto second = view.start_download(link, proposed);
  EXPECT_TRUE(second->handled);
  EXPECT_TRUE(second->deferred);
  EXPECT_TRUE(events_.download_questions.empty()) << "asked inside the engine's handler";
  // The question is put from the message loop, after the engine's handler has returned. Until the
  // deferral completes, `cancelled` does not hold the final decision.
  ASSERT_TRUE(pump_until([&second] { return second->deferral_completed; }));
  EXPECT_EQ(events_.download_questions, std::vector<std::string>{"Este sitio quiere descargar varios archivos"});
  EXPECT_EQ(second->cancelled, !allowed);
  const auto third = view.start_download(link, proposed);
  EXPECT_TRUE(third->handled);
  EXPECT_FALSE(third->deferred) << "asked again";
  EXPECT_EQ(third->cancelled, !allowed);
  // Still one question after three downloads.
  EXPECT_EQ(events_.download_questions.size(), 1U);
  if (allowed) {
    EXPECT_NE(third->result_file_path, second->result_file_path) << "one staging folder each";
  }
}

INSTANTIATE_TEST_SUITE_P(Binding, FurtherAutomaticDownloads, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Allowed" : "Blocked"; });

// The first download uses up what the page may start by itself, so the second can pass without a
// question only because of the click. The third finds the click used up too and is deferred.
TEST_F(Downloads, ADownloadTheUserClickedForStartsWithoutAQuestion) {
  FakeWebView& view = open_server_window();
  (void)view.start_download(link, proposed);
  // A user-initiated navigation to the file's address stands for the click; the download it turns
  // into follows.
  const auto started = view.start_navigation(link, true);
  EXPECT_FALSE(started.cancelled);
  const auto clicked = view.start_download(link, proposed);
  EXPECT_FALSE(clicked->deferred);
  EXPECT_FALSE(clicked->cancelled);
  // One click, one download.
  const auto after = view.start_download(link, proposed);
  EXPECT_TRUE(after->deferred);
}

// The first download spends the page's free one. Navigating through the binding must renew it, or
// the next download would be deferred and asked about.
TEST_F(Downloads, APageTheProgramOpensAgainMayHandOutItsFileAgain) {
  FakeWebView& view = open_server_window();
  (void)view.start_download(link, proposed);
  view_->navigate("https://ivro.example:8443/otra");
  // The navigation runs from the message loop, so the second download has to wait until the new
  // page is the current one.
  ASSERT_TRUE(pump_until([&view] { return view.source() == "https://ivro.example:8443/otra"; }));
  const auto handed_out = view.start_download(link, proposed);
  EXPECT_FALSE(handed_out->deferred);
  EXPECT_FALSE(handed_out->cancelled);
  EXPECT_TRUE(events_.download_questions.empty());
}

TEST_F(Downloads, QuittingMidDownloadWaitsForTheEngineAndLeavesNothing) {
  FakeWebView& view = open_server_window();
  const auto download = view.start_download(link, proposed, 100);
  download->receive("parte");
  const fs::path staged = platform::path_from_utf8(download->result_file_path);
  // The bytes are written from the message loop. Waiting for the staged file makes sure there is
  // something partial to remove.
  ASSERT_TRUE(pump_until([&staged] { return fs::exists(staged); }));
  // The checks that follow pump no messages. The fake's Cancel merely queues the interruption, so
  // an IN_PROGRESS state here would mean the binding had returned without waiting.
  opened_->cancel_downloads();
  // The engine tells of the cancel from its message loop: the binding waited for it.
  EXPECT_EQ(download->cancel_calls, 1);
  EXPECT_EQ(download->state(), COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED);
  EXPECT_TRUE(entries(downloads_.path()).empty()) << "something partial stayed";
  EXPECT_EQ(download->handler_count(), 0U);
  // Nothing starts any more.
  const auto late = view.start_download(link, proposed);
  EXPECT_TRUE(late->handled);
  EXPECT_TRUE(late->cancelled);
}

// The transfer finishes after the view is gone: the file must still be saved under its name, but
// the events object must hear nothing more.
TEST_F(Downloads, ADownloadOutlivesItsWindowAndTellsNobody) {
  FakeWebView& view = open_server_window();
  const auto download = view.start_download(link, proposed, 5);
  // The window has to know of the download first, so that an unchanged count at the end means
  // silence and not a late first report.
  ASSERT_TRUE(pump_until([this] { return !events_.downloads.empty(); }));
  const std::size_t told = events_.downloads.size();
  view_.reset();
  download->receive("%PDF-");
  download->complete();
  // The binding dropping its handlers marks the end of its work on the download, with the view no
  // longer there to report it.
  ASSERT_TRUE(pump_until([&download] { return download->handler_count() == 0; }));
  EXPECT_EQ(read_bytes(downloads_.path() / "informe.pdf"), "%PDF-");
  EXPECT_EQ(entries(downloads_.path()), std::set<std::string>{"informe.pdf"});
  EXPECT_EQ(events_.downloads.size(), told);
}

TEST_F(Downloads, TheViewLeavesTheWindowsStripsTheirRoom) {
  (void)open_view(false);
  const FakeController& controller = *engine_.controllers.back().get();
  RECT client{};
  GetClientRect(window_, &client);
  events_.strips_height = 40;
  view_->fit_to(window_);
  ASSERT_TRUE(controller.bounds.has_value());
  // The 40 pixels come off the bottom alone; the width stays that of the client area.
  EXPECT_EQ(controller.bounds->bottom, client.bottom - 40);
  EXPECT_EQ(controller.bounds->right, client.right);
}

}  // namespace
}  // namespace ivro::testing
