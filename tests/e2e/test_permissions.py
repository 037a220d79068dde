"""What the server's page may ask of the desktop: each question is put in a bar at the top of the
window, never a dialog that holds it; notifications from the stored server, once allowed, become
the application's desktop notifications, a few a minute and as plain text; the location is
asked of the user naming the server, until she has refused it three times; and no other origin,
not even a frame inside the server's page, gets any of it or a question in the server's name.

GLib sends an application's notifications, on a plain session bus (no org.gtk.Notifications
owner there, no sandbox portal), to org.freedesktop.Notifications: the recorder stands there."""

import subprocess
import unittest

from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import stays_true, wait_until
from ivro_e2e.program import APP_ID, IvroMenu, is_main_window, is_settings_window, top_level_windows
from ivro_e2e.session_bus import NotificationRecorder
from ivro_e2e.stand_in_server import NOTIFICATION_QUESTION
from ivro_e2e.trap_pages import (LOCATION_FRAMES, LOCATION_ROUNDS, NOTIFICATION_BODY, NOTIFICATION_FLOOD,
                                 NOTIFICATION_TITLE, TRAP_FOREIGN_FRAME, TRAP_LOCATION, TRAP_NOTIFICATIONS)
from ivro_e2e.window_bars import QUESTION_BAR, button_names, click_button, shown_bar, wait_for_bar

LOCATION_QUESTION = "«127.0.0.1» quiere usar tu ubicación."
# GeolocationPositionError.PERMISSION_DENIED
PERMISSION_DENIED = 1
# The most notifications that reach the desktop in a minute.
NOTIFICATIONS_PER_MINUTE = 3


class PermissionTestCase(ProgramTestCase):
    def answer(self, program, question, button, screenshot=None):
        """Waits for `question` in the window's question bar, checks that it is a bar and no
        dialog, and clicks `button`."""
        bar = wait_for_bar(program, QUESTION_BAR, question)
        self.assertEqual(button_names(bar), ["Cerrar", "Denegar", "Permitir"])
        self.assertEqual(program.accessibility.dialogs_of(program.pid), [], "a dialog beside the bar")
        if screenshot:
            self.screenshot(screenshot)
        click_button(self.display, bar, button)

    def press_a_key_in_the_page(self, program):
        self.activate(program.wait_for_main_window())
        self.server.wait_for_field_focus()
        self.press("a")


class NotificationTest(PermissionTestCase):
    def launch_on(self, path):
        self.home.write_settings(self.server.origin + path)
        program = self.launch(accessible=True)
        recorder = NotificationRecorder(program.accessibility, self.logs).start()
        self.addCleanup(recorder.stop)
        return program, recorder

    def pid_of_bus_client(self, bus, name):
        out = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
             "--object-path", "/org/freedesktop/DBus",
             "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", name],
            env=bus.client_env(), capture_output=True, text=True, timeout=30, check=True).stdout
        return int(out.strip().strip("(),").split()[-1])

    def test_the_servers_notification_reaches_the_desktop_as_the_applications_once_allowed(self):
        program, recorder = self.launch_on("/avisos")
        self.press_a_key_in_the_page(program)

        self.answer(program, NOTIFICATION_QUESTION, "Permitir", "notification-question")
        answer = self.server.wait_for_report("notification-permission")
        self.assertEqual((answer["result"], answer["permission"]), ("granted", "granted"))
        notice = wait_until(recorder.notifications, what="the notification at the desktop")[0]
        self.assertEqual(notice["summary"], "Pedido nuevo")
        self.assertEqual(notice["body"], "El pedido 1042 está listo.")
        self.assertEqual(notice["desktop_entry"], APP_ID, "shown as the application's")
        self.assertEqual(self.pid_of_bus_client(program.accessibility, notice["sender"]), program.pid)

        # Asked once: the page loaded again has its answer without a question.
        loads = len(self.server.reports_of("load"))
        self.choose_menu_item(program, program.wait_for_main_window(), IvroMenu.RELOAD)
        self.server.wait_for_report("load", after=loads)
        self.press_a_key_in_the_page(program)
        again = self.server.wait_for_report("notification-permission", after=1)
        self.assertEqual(again["result"], "granted")
        self.assertIsNone(shown_bar(program, QUESTION_BAR))

    def test_another_origin_is_refused_without_asking(self):
        program, recorder = self.launch_on("/otro-origen/avisos")
        self.press_a_key_in_the_page(program)

        # A question would hold the page's promise until someone answered it.
        answer = self.server.wait_for_report("notification-permission")
        load = self.server.wait_for_report("load", lambda r: r["page"] == "/avisos")
        self.assertTrue(load["href"].startswith(self.server.other_origin), load["href"])
        self.assertEqual((answer["result"], answer["permission"]), ("denied", "denied"))
        self.assertEqual(recorder.notifications(), [])
        self.assertTrue(program.running())

    def test_a_flood_of_notifications_reaches_the_desktop_as_a_few_in_plain_text(self):
        program, recorder = self.launch_on(TRAP_NOTIFICATIONS)
        self.press_a_key_in_the_page(program)
        self.answer(program, NOTIFICATION_QUESTION, "Permitir")
        self.assertEqual(self.server.wait_for_report("notifications-sent")["count"], NOTIFICATION_FLOOD)

        # After its flood the page asks for the location: once that question is on the screen,
        # the program has seen every notification the page sent before it.
        wait_for_bar(program, QUESTION_BAR, LOCATION_QUESTION)
        shown = wait_until(lambda: len(recorder.notifications()) >= NOTIFICATIONS_PER_MINUTE and recorder.notifications(),
                           what="the first notifications at the desktop")
        self.assertTrue(stays_true(lambda: len(recorder.notifications()) == NOTIFICATIONS_PER_MINUTE, duration=1.5),
                        recorder.notifications())
        for notice in shown:
            self.assertEqual(notice["summary"], NOTIFICATION_TITLE)
            self.assertEqual(notice["body"], NOTIFICATION_BODY.replace("<", "&lt;").replace(">", "&gt;"))
        self.assertEqual(shown[0]["body"],
                         '&lt;a href="https://phish.example/"&gt;Pulsa aquí&lt;/a&gt; &lt;b&gt;urgente&lt;/b&gt;')


class LocationTest(PermissionTestCase):
    """The location request: the camera and microphone requests take the same road, but under
    Xvfb there is no capture device, and the engine turns a camera request down
    (OverconstrainedError) before it asks anyone."""

    def answer_location_request(self, program, button, screenshot):
        """Answers the question with `button`; returns the page's report."""
        reports = len(self.server.reports_of("location"))
        self.answer(program, LOCATION_QUESTION, button, screenshot)
        return self.server.wait_for_report("location", after=reports)

    def test_each_location_request_is_put_to_the_user_naming_the_server(self):
        self.home.write_settings(f"{self.server.origin}/ubicacion")
        program = self.launch(accessible=True)

        refused = self.answer_location_request(program, "Denegar", "location-question")
        self.assertEqual((refused["outcome"], refused.get("code")), ("error", PERMISSION_DENIED))

        # The page asks again when loaded again; this time the user allows it.
        self.choose_menu_item(program, program.wait_for_main_window(), IvroMenu.RELOAD)
        allowed = self.answer_location_request(program, "Permitir", None)
        self.assertNotEqual(allowed.get("code"), PERMISSION_DENIED, allowed)

    def test_the_window_closes_while_a_question_waits(self):
        self.home.write_settings(f"{self.server.origin}/ubicacion")
        program = self.launch(accessible=True)
        wait_for_bar(program, QUESTION_BAR, LOCATION_QUESTION)

        self.activate(program.wait_for_main_window())
        self.press("alt+F4")
        self.assertEqual(program.wait_exit(), 0)

    def test_a_page_that_asks_again_after_each_refusal_keeps_neither_the_menu_nor_the_user(self):
        self.home.write_settings(self.server.origin + TRAP_LOCATION)
        program = self.launch(accessible=True)
        main = program.wait_for_main_window()

        # The top and all its frames ask at once: one question, and the menu is the user's.
        wait_for_bar(program, QUESTION_BAR, LOCATION_QUESTION)
        self.choose_menu_item(program, main, IvroMenu.CHANGE)
        settings = program.wait_for_window(is_settings_window, "the settings window")
        self.assertEqual(program.accessibility.dialogs_of(program.pid), [])
        self.activate(settings)
        self.press("alt+F4")
        wait_until(lambda: not any(is_settings_window(w) for w in program.windows()),
                   what="the settings window to close")

        for round_number in range(1, 4):
            self.answer(program, LOCATION_QUESTION, "Denegar", f"location-trap-round-{round_number}")
            answers = wait_until(lambda n=round_number: len(self.refusals(n)) == LOCATION_FRAMES + 1 and self.refusals(n),
                                 what=f"every frame's answer in round {round_number}")
            self.assertEqual({r["where"] for r in answers},
                             {"top"} | {f"frame-{i}" for i in range(LOCATION_FRAMES)})

        # Refused three times: the page goes on asking, and is refused without a question.
        for round_number in range(4, LOCATION_ROUNDS + 1):
            wait_until(lambda n=round_number: len(self.refusals(n)) == LOCATION_FRAMES + 1,
                       what=f"every frame refused without a question in round {round_number}")
        self.assertIsNone(shown_bar(program, QUESTION_BAR))
        self.assertEqual([is_main_window(w) for w in top_level_windows(program.windows())], [True])

    def refusals(self, round_number):
        return [r for r in self.server.reports_of("location")
                if r["round"] == round_number and r.get("code") == PERMISSION_DENIED]

    def test_another_origin_gets_no_location_and_no_question(self):
        self.home.write_settings(f"{self.server.origin}/otro-origen/ubicacion")
        program = self.launch(accessible=True)

        report = self.server.wait_for_report("location")
        self.assertEqual((report["outcome"], report.get("code")), ("error", PERMISSION_DENIED))
        self.assertIsNone(shown_bar(program, QUESTION_BAR))

    def test_a_frame_of_another_origin_gets_no_location_and_asks_nothing_in_the_servers_name(self):
        self.home.write_settings(self.server.origin + TRAP_FOREIGN_FRAME)
        program = self.launch(accessible=True)

        # A question would hold the frame's request until someone answered it.
        report = self.server.wait_for_report("location")
        self.assertEqual(report["where"], self.server.other_origin)
        self.assertEqual((report["outcome"], report.get("code")), ("error", PERMISSION_DENIED))
        self.assertIsNone(shown_bar(program, QUESTION_BAR))


if __name__ == "__main__":
    unittest.main()
