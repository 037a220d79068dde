"""When the server cannot be shown (it is down, its name does not resolve, its certificate is
not valid, it speaks only plain http, or the page's web process ended), the window shows the
program's own page in Spanish, and "Reintentar" or "Recargar" bring the server back once it is
there; "Cambiar servidor…" is always at hand, and a plain http server's address is offered,
never taken without the user."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import unittest

from ivro_e2e import pixels
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import IvroMenu
from ivro_e2e.stand_in_server import FIRST_PAGE, SECOND_PAGE, StandInServer

NO_CONNECTION = "No se puede conectar con el servidor"
NOT_FOUND = "No se encuentra el servidor"
BAD_CERTIFICATE = "El certificado del servidor no es válido"
STOPPED = "La página se ha detenido"
PLAIN_HTTP = "El servidor no usa una conexión segura (https)"
CHANGE_SERVER = "Cambiar servidor…"


def free_port():
    """A port on the loopback interface where nothing listens (until a test starts a server
    there)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class OtherProtocolServer:
    """A port on the loopback interface that answers every connection with another protocol's
    greeting (neither TLS nor http) and hangs up."""

    def __init__(self):
        self._socket = socket.create_server(("127.0.0.1", 0))
        self.port = self._socket.getsockname()[1]
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self._socket.accept()
            except OSError:
                return
            with connection:
                connection.sendall(b"SSH-2.0-prueba\r\n")

    def stop(self):
        self._socket.close()


class ServerAbsentTest(ProgramTestCase):
    def launch_on(self, address):
        self.home.write_settings(address)
        program = self.launch(accessible=True)
        return program, program.wait_for_main_window()

    def wait_for_failure_page(self, program, heading):
        """The main window's page as a screen reader reads it, once its heading is `heading`."""
        def shown():
            for window in program.accessibility.pages_of(program.pid):
                for page in window["pages"]:
                    if page["headings"] == [heading]:
                        return page
            return None
        return wait_until(shown, timeout=60, what=f"the page headed {heading!r}")

    def assert_page_offers(self, page, address, *texts, buttons=("Reintentar", CHANGE_SERVER)):
        self.assertIn(address, page["texts"])
        for text in texts:
            self.assertIn(text, page["texts"])
        # As a screen reader reads them: the arrow beside "Reintentar" is only drawn.
        self.assertEqual(page["buttons"], list(buttons))

    def assert_drawn_dark(self, window, name):
        """The page is on screen, not only in the tree: the window settles on the page's dark
        background (the server's stand-in page and an empty web view are light)."""
        pixels.wait_until_drawn(self.display, window)
        mean, _ = pixels.window_statistics(self.display, window)
        self.assertLess(mean, 0.35)
        self.screenshot(name)

    def press_retry(self, program, main):
        # The page hands its one button the keyboard focus, once it has laid itself out: a key
        # pressed before that reaches nothing.
        wait_until(lambda: any(page["focused"] == "Reintentar"
                               for window in program.accessibility.pages_of(program.pid)
                               for page in window["pages"]),
                   what="the keyboard focus on \"Reintentar\"")
        self.activate(main)
        self.press("Return")

    def test_a_server_that_is_down_and_comes_back_is_loaded_by_reintentar(self):
        port = free_port()
        address = f"http://127.0.0.1:{port}/inicio"
        program, main = self.launch_on(address)
        page = self.wait_for_failure_page(program, NO_CONNECTION)
        self.assert_page_offers(page, address)
        self.assert_drawn_dark(main, "server-absent-no-connection")

        server = StandInServer(port=port).start()
        self.addCleanup(server.stop)
        self.press_retry(program, main)
        self.assertEqual(server.wait_for_report("load")["href"], address)

    def test_recargar_after_a_failed_load_loads_the_stored_address(self):
        port = free_port()
        address = f"http://127.0.0.1:{port}/inicio"
        program, main = self.launch_on(address)
        self.wait_for_failure_page(program, NO_CONNECTION)

        server = StandInServer(port=port).start()
        self.addCleanup(server.stop)
        self.choose_menu_item(program, main, IvroMenu.RELOAD)
        self.assertEqual(server.wait_for_report("load")["href"], address)

    def test_reintentar_and_recargar_go_back_to_the_servers_page_that_failed(self):
        port = free_port()
        server = StandInServer(port=port).start()
        self.addCleanup(server.stop)
        self.home.write_settings(server.origin + FIRST_PAGE)
        program = self.launch(accessible=True)
        main = program.wait_for_main_window()
        server.wait_for_report("load")
        self.activate(main)
        server.wait_for_field_focus()
        server.stop()

        # The page goes on to another page of the server, which has gone meanwhile.
        self.press("Return")
        page = self.wait_for_failure_page(program, NO_CONNECTION)
        self.assert_page_offers(page, server.origin + SECOND_PAGE)
        server = StandInServer(port=port).start()
        self.addCleanup(server.stop)
        self.press_retry(program, main)
        self.assertEqual(server.wait_for_report("load")["href"], server.origin + SECOND_PAGE)

        # Reloading that page fails the same way; "Recargar" goes back to it as well.
        server.wait_for_field_focus()
        server.stop()
        self.press("F5")
        self.wait_for_failure_page(program, NO_CONNECTION)
        server = StandInServer(port=port).start()
        self.addCleanup(server.stop)
        self.choose_menu_item(program, main, IvroMenu.RELOAD)
        self.assertEqual(server.wait_for_report("load")["href"], server.origin + SECOND_PAGE)
        self.assertEqual(self.home.stored_server_url(), server.origin + FIRST_PAGE)

    def test_cambiar_servidor_opens_the_settings_window(self):
        program, _ = self.launch_on(f"http://127.0.0.1:{free_port()}/inicio")
        self.wait_for_failure_page(program, NO_CONNECTION)
        program.accessibility.press_in_page(program.pid, CHANGE_SERVER)
        program.wait_for_settings_window()

    def test_a_server_that_speaks_only_plain_http_is_offered_over_http_and_stored_on_a_click(self):
        # What typing 127.0.0.1:<port> stores, where the server speaks plain http.
        typed = f"https://127.0.0.1:{self.server.port}"
        offered = f"http://127.0.0.1:{self.server.port}"
        program, main = self.launch_on(typed)
        page = self.wait_for_failure_page(program, PLAIN_HTTP)
        self.assert_page_offers(page, typed + "/", buttons=("Reintentar", f"Usar {offered}", CHANGE_SERVER))
        self.assert_drawn_dark(main, "server-absent-plain-http")
        # Offered, never taken on the program's own: nothing is stored nor loaded over http.
        self.assertEqual(self.home.stored_server_url(), typed)
        self.assertEqual(self.server.page_requests(), [])

        program.accessibility.press_in_page(program.pid, f"Usar {offered}")
        self.assertEqual(self.server.wait_for_report("load")["href"], offered + "/")
        self.assertEqual(self.home.stored_server_url(), offered)

    def test_an_https_address_where_nothing_answers_http_is_no_connection(self):
        other = OtherProtocolServer()
        self.addCleanup(other.stop)
        for what, port in (("nothing listens", free_port()), ("another protocol", other.port)):
            with self.subTest(what):
                program, _ = self.launch_on(f"https://127.0.0.1:{port}")
                page = self.wait_for_failure_page(program, NO_CONNECTION)
                self.assert_page_offers(page, f"https://127.0.0.1:{port}/")
                program.stop()

    def test_a_name_that_does_not_resolve(self):
        address = "http://servidor-inexistente.invalid/"
        program, main = self.launch_on(address)
        page = self.wait_for_failure_page(program, NOT_FOUND)
        self.assert_page_offers(page, address)
        self.assert_drawn_dark(main, "server-absent-not-found")

    def test_a_killed_web_process_shows_the_page_and_reintentar_recovers(self):
        address = self.server.origin + "/inicio"
        program, main = self.launch_on(address)
        self.server.wait_for_report("load")
        processes = wait_until(program.web_processes, what="the program's web process")
        for pid in processes:
            os.kill(pid, signal.SIGKILL)

        page = self.wait_for_failure_page(program, STOPPED)
        self.assert_page_offers(page, address)
        self.assert_drawn_dark(main, "server-absent-web-process-killed")
        self.press_retry(program, main)
        self.server.wait_for_report("load", after=1)
        self.assertTrue(program.running())

    def test_a_certificate_that_is_not_valid_is_never_accepted(self):
        folder = tempfile.mkdtemp(prefix="ivro-e2e-tls-")
        self.addCleanup(shutil.rmtree, folder, True)
        certificate, key = f"{folder}/cert.pem", f"{folder}/key.pem"
        # Self-signed, and for another name than the address the program is given.
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=ivro-prueba.example", "-keyout", key, "-out", certificate],
                       check=True, capture_output=True)
        server = StandInServer(tls=(certificate, key)).start()
        self.addCleanup(server.stop)

        address = server.origin + "/inicio"
        program, main = self.launch_on(address)
        page = self.wait_for_failure_page(program, BAD_CERTIFICATE)
        self.assert_page_offers(page, address, "El certificado de 127.0.0.1 no lo firma una autoridad "
                                               "de confianza y no es para este nombre de servidor.")
        self.assert_drawn_dark(main, "server-absent-bad-certificate")
        # No request ever went through that connection.
        self.assertEqual(server.page_requests(), [])


if __name__ == "__main__":
    unittest.main()
