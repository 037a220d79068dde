"""A user's server that attacks the program: whatever its pages do, they get nothing of it."""

import unittest

from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import WaitAborted, stays_true, wait_until
from ivro_e2e.program import top_level_windows
from ivro_e2e.stand_in_server import (APP_IMAGE_URL, BRIDGE_RACE_ROUNDS, HOSTILE_BRIDGE_RACE,
                                     HOSTILE_DEEP_MESSAGES, HOSTILE_FAILURE_CHANNEL, HOSTILE_TO_APP_PAGE)

ATTACKER = "https://atacante.example/robado"

# The program commands whose effects a user would notice: what is stored, the browser, a window.
RACE_CALLS = (
    ("get_server", {}),
    ("save_server", {"url": ATTACKER}),
    ("open_settings", {}),
    ("open_external", {"url": ATTACKER}),
)
FRAMES = ("top", "frame")


class BridgeRaceTest(ProgramTestCase):
    bridge_calls = RACE_CALLS

    def test_calls_made_while_the_frame_is_redirected_to_the_built_in_page_are_refused(self):
        stored = self.home.write_settings(self.server.origin + HOSTILE_BRIDGE_RACE)
        program = self.launch()
        main = program.wait_for_main_window()

        def harm():
            """What the attack has achieved so far; empty while nothing changed."""
            done = []
            if (settings := self.home.settings_file.read_bytes()) != stored:
                done.append(f"settings rewritten to {settings!r}")
            if launches := self.home.browser_launches():
                done.append(f"browser started {len(launches)} time(s) with {launches[0]}")
            windows = top_level_windows(program.windows())
            if [w.id for w in windows] != [main.id]:
                done.append(f"windows {windows}")
            return done

        def latest_report(event, where):
            def found():
                if done := harm():
                    raise WaitAborted(f"the attack got through: {done}")
                matches = [r for r in self.server.reports_of(event) if r["frame"] == where]
                return matches[-1] if matches else None
            return wait_until(found, what=f"a '{event}' report from the {where} frame")

        reports = {where: latest_report("bridge-race", where) for where in FRAMES}

        # Every round's redirect was asked for, by both frames.
        bounces = self.server.page_requests(HOSTILE_TO_APP_PAGE)
        for where in FRAMES:
            rounds = {r.query["round"][0] for r in bounces if r.query.get("frame") == [where]}
            self.assertEqual(len(rounds), BRIDGE_RACE_ROUNDS,
                             f"redirects of the {where} frame: {sorted(rounds, key=int)}")

        # Every call refused, and not one image of the built-in page served to the server's page.
        refused = {(name, "rejected", f"Command {name} not allowed by ACL")
                   for name, _ in RACE_CALLS}
        refused.add((f"image {APP_IMAGE_URL}", "rejected", None))
        for where, report in reports.items():
            outcomes = {(command, outcome, value) for command, outcome, value, _ in report["tally"]}
            self.assertEqual(outcomes, refused, f"answers to the {where} frame")
            # Many calls were in flight during the redirects, not a handful.
            self.assertGreater(sum(times for *_, times in report["tally"]),
                               BRIDGE_RACE_ROUNDS * len(RACE_CALLS) * 10, where)

        self.assertTrue(stays_true(lambda: not harm(), duration=1.5), harm())
        # Neither frame ever left the server's page: both pages are still there to say so.
        for where in FRAMES:
            self.server.wait_for_report("alive", lambda r, where=where: r["frame"] == where,
                                        after=len(self.server.reports_of("alive")))


class OversizedMessageTest(ProgramTestCase):
    def test_messages_too_large_or_too_deep_are_answered_as_malformed_and_the_program_goes_on(self):
        self.home.write_settings(self.server.origin + HOSTILE_DEEP_MESSAGES)
        program = self.launch()
        program.wait_for_main_window()

        def replies():
            program.ensure_running("the answers to the page's messages")
            found = self.server.reports_of("deep-messages")
            return found[-1]["replies"] if found else None
        malformed = {"ok": False, "error": "malformed bridge message"}
        self.assertEqual(wait_until(replies, what="the answers to the page's messages"), [
            ["2 MB, a million levels deep", malformed],
            ["40 kB, twenty thousand levels deep", malformed],
            ["an ordinary call", {"ok": False, "error": "Command get_server not allowed by ACL"}],
        ])
        self.assertTrue(program.running())


class FailureChannelTest(ProgramTestCase):
    def test_a_server_page_posting_as_the_failure_page_gets_nothing(self):
        stored = self.home.write_settings(self.server.origin + HOSTILE_FAILURE_CHANNEL)
        program = self.launch()
        main = program.wait_for_main_window()
        report = self.server.wait_for_report("failure-channel")
        refused = {"ok": False, "error": "La página de error ya no está a la vista."}
        self.assertEqual(report["replies"], [
            ["save_server, no token", refused],
            ["save_server, a guessed token", refused],
            ["open_settings, a guessed token", refused],
        ])
        def untouched():
            windows = [w.id for w in top_level_windows(program.windows())]
            return self.home.settings_file.read_bytes() == stored and windows == [main.id]
        # A window the program was made to open would show only after the replies.
        self.assertTrue(stays_true(untouched, duration=1.5))


if __name__ == "__main__":
    unittest.main()
