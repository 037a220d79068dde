"""What the server's page may ask of the desktop: notifications from the stored server become
the application's desktop notifications, the location is asked of the user naming the server,
and another origin gets none of it.

GLib sends an application's notifications, on a plain session bus (no org.gtk.Notifications
owner there, no sandbox portal), to org.freedesktop.Notifications: the recorder stands there."""

import subprocess
import unittest

from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import APP_ID, IvroMenu
from ivro_e2e.session_bus import NotificationRecorder

DIALOG_TITLE = "Permiso solicitado"
# GeolocationPositionError.PERMISSION_DENIED
PERMISSION_DENIED = 1


class NotificationTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.bus = self.start_session_bus()
        self.recorder = NotificationRecorder(self.bus, self.logs).start()
        self.addCleanup(self.recorder.stop)

    def press_a_key_in_the_page(self, program):
        self.activate(program.wait_for_main_window())
        self.server.wait_for_field_focus()
        self.press("a")

    def pid_of_bus_client(self, name):
        out = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
             "--object-path", "/org/freedesktop/DBus",
             "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", name],
            env=self.bus.client_env(), capture_output=True, text=True, timeout=30, check=True).stdout
        return int(out.strip().strip("(),").split()[-1])

    def test_the_servers_notification_reaches_the_desktop_as_the_applications(self):
        self.home.write_settings(f"{self.server.origin}/avisos")
        program = self.launch(bus=self.bus)
        self.press_a_key_in_the_page(program)

        answer = self.server.wait_for_report("notification-permission")
        self.assertEqual((answer["result"], answer["permission"]), ("granted", "granted"))
        notice = wait_until(self.recorder.notifications, what="the notification at the desktop")[0]
        self.assertEqual(notice["summary"], "Pedido nuevo")
        self.assertEqual(notice["body"], "El pedido 1042 está listo.")
        self.assertEqual(notice["desktop_entry"], APP_ID, "shown as the application's")
        self.assertEqual(self.pid_of_bus_client(notice["sender"]), program.pid)

    def test_another_origin_is_refused_without_asking(self):
        self.home.write_settings(f"{self.server.origin}/otro-origen/avisos")
        program = self.launch(bus=self.bus)
        self.press_a_key_in_the_page(program)

        answer = self.server.wait_for_report("notification-permission")
        load = self.server.wait_for_report("load", lambda r: r["page"] == "/avisos")
        self.assertTrue(load["href"].startswith(self.server.other_origin), load["href"])
        self.assertEqual((answer["result"], answer["permission"]), ("denied", "denied"))
        self.assertEqual(self.recorder.notifications(), [])
        self.assertTrue(program.running())


class PermissionDialogTest(ProgramTestCase):
    """The location request: the camera and microphone requests take the same road, but under
    Xvfb there is no capture device, and the engine turns a camera request down
    (OverconstrainedError) before it asks anyone."""

    def dialogs(self, program):
        return program.accessibility.dialogs_of(program.pid)

    def answer_location_request(self, program, key):
        """Waits for the question, checks it, answers it with `key`; returns the page's report."""
        reports = len(self.server.reports_of("location"))
        dialog = wait_until(lambda: self.dialogs(program), what="the permission dialog")[0]
        self.assertEqual(dialog["title"], DIALOG_TITLE)
        self.assertIn("«127.0.0.1» quiere usar tu ubicación.", dialog["texts"])
        self.assertEqual(sorted(dialog["buttons"]), ["Denegar", "Permitir"])
        window = program.wait_for_window(lambda w: w.title == DIALOG_TITLE, "the dialog window")
        self.screenshot(f"location-question-{key}")
        self.activate(window)
        self.press(key)
        wait_until(lambda: not self.dialogs(program), what="the dialog to close")
        return self.server.wait_for_report("location", after=reports)

    def test_each_location_request_is_put_to_the_user_naming_the_server(self):
        self.home.write_settings(f"{self.server.origin}/ubicacion")
        program = self.launch(accessible=True)

        refused = self.answer_location_request(program, "alt+d")
        self.assertEqual((refused["outcome"], refused.get("code")), ("error", PERMISSION_DENIED))

        # The page asks again when loaded again; this time the user allows it.
        self.choose_menu_item(program, program.wait_for_main_window(), IvroMenu.RELOAD)
        allowed = self.answer_location_request(program, "alt+p")
        self.assertNotEqual(allowed.get("code"), PERMISSION_DENIED, allowed)

    def test_another_origin_gets_no_location_and_no_question(self):
        self.home.write_settings(f"{self.server.origin}/otro-origen/ubicacion")
        program = self.launch(accessible=True)

        report = self.server.wait_for_report("location")
        self.assertEqual((report["outcome"], report.get("code")), ("error", PERMISSION_DENIED))
        self.assertEqual(self.dialogs(program), [])


if __name__ == "__main__":
    unittest.main()
