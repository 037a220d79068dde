#include "shell/gtk/plain_http_probe.hpp"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "shell/plain_http.hpp"

namespace ivro::shell::gtk {
namespace {

// Long enough for a server across the internet, short enough that a host that swallows the
// connection does not keep the failure page from the user for long.
constexpr guint question_timeout_seconds = 5;

// Everything one question holds while the main loop carries it from step to step; each step
// owns it and hands it on, and the last one frees it.
struct Question {
  GObjectPtr<GSocketClient> client;
  GObjectPtr<GCancellable> cancellable;
  GObjectPtr<GSocketConnection> connection;
  std::string request;
  std::array<char, plain_http_answer_length> answer{};
  PlainHttpProbe::Answer reply;

  // Ends the question; a dropped one answers nothing.
  void finish(bool answers_http) {
    if (!g_cancellable_is_cancelled(cancellable.get())) reply(answers_http);
  }
};

void on_read(GObject* stream, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<Question> question(static_cast<Question*>(data));
  gsize read = 0;
  const bool done = g_input_stream_read_all_finish(G_INPUT_STREAM(stream), result, &read, nullptr) != 0;
  try {
    question->finish(done && answers_plain_http(std::string_view(question->answer.data(), read)));
  } catch (...) {
  }
}

void on_written(GObject* stream, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<Question> question(static_cast<Question*>(data));
  try {
    if (g_output_stream_write_all_finish(G_OUTPUT_STREAM(stream), result, nullptr, nullptr) == 0) {
      question->finish(false);
      return;
    }
    GInputStream* input = g_io_stream_get_input_stream(G_IO_STREAM(question->connection.get()));
    Question* held = question.release();
    g_input_stream_read_all_async(input, held->answer.data(), held->answer.size(), G_PRIORITY_DEFAULT,
                                  held->cancellable.get(), on_read, held);
  } catch (...) {
  }
}

void on_connected(GObject* client, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<Question> question(static_cast<Question*>(data));
  try {
    GSocketConnection* connection = g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(client), result, nullptr);
    if (connection == nullptr) {
      question->finish(false);
      return;
    }
    question->connection = adopt_ref(connection);
    GOutputStream* output = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    Question* held = question.release();
    g_output_stream_write_all_async(output, held->request.data(), held->request.size(), G_PRIORITY_DEFAULT,
                                    held->cancellable.get(), on_written, held);
  } catch (...) {
  }
}

}  // namespace

void PlainHttpProbe::ask(std::string_view authority, Answer answer) {
  cancel();
  auto question = std::make_unique<Question>();
  question->client = adopt_ref(g_socket_client_new());
  g_socket_client_set_enable_proxy(question->client.get(), FALSE);
  g_socket_client_set_timeout(question->client.get(), question_timeout_seconds);
  question->cancellable = adopt_ref(g_cancellable_new());
  question->request = plain_http_question(authority);
  question->reply = std::move(answer);
  open_.reset(G_CANCELLABLE(g_object_ref(question->cancellable.get())));

  const std::string host_and_port(authority);
  Question* held = question.release();
  g_socket_client_connect_to_host_async(held->client.get(), host_and_port.c_str(), 0, held->cancellable.get(),
                                        on_connected, held);
}

void PlainHttpProbe::cancel() noexcept {
  if (open_) g_cancellable_cancel(open_.get());
  open_.reset();
}

}  // namespace ivro::shell::gtk
