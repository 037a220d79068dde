#!/usr/bin/env python3
"""The group policy template: it writes the registry value the program reads, as a plain string,
and each of its languages (Spanish and English) words every text it names.

    test_policy_template.py SOURCE_DIR"""

import pathlib
import re
import sys
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE = pathlib.Path(sys.argv[1]) if len(sys.argv) >= 2 else None
NS = {"p": "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"}
LANGUAGES = ["es-ES", "en-US"]


def policy_folder():
    return SOURCE / "packaging" / "windows" / "policy"


def program_constant(name):
    """A string constant of the program's settings store, as the C++ source spells it."""
    text = (SOURCE / "src" / "app" / "settings_store.cpp").read_text(encoding="utf-8")
    found = re.search(rf'constexpr std::string_view {name} = "((?:[^"\\]|\\.)*)";', text)
    return found.group(1).encode().decode("unicode_escape")


class PolicyTemplate(unittest.TestCase):
    def setUp(self):
        self.admx = ElementTree.parse(policy_folder() / "ivro.admx").getroot()

    def test_writes_the_machine_value_the_program_reads_as_a_plain_string(self):
        policies = self.admx.findall("p:policies/p:policy", NS)
        self.assertEqual(len(policies), 1)
        policy = policies[0]
        self.assertEqual(policy.get("class"), "Machine")
        self.assertEqual(policy.get("key"), program_constant("policy_key"))
        texts = policy.findall("p:elements/*", NS)
        self.assertEqual([element.tag.split("}")[1] for element in texts], ["text"])
        self.assertEqual(texts[0].get("valueName"), program_constant("policy_value"))
        self.assertIn(texts[0].get("expandable"), (None, "false"), "an expandable string is not read")

    def test_every_language_words_every_text_and_box(self):
        source = ElementTree.tostring(self.admx, encoding="unicode")
        strings = set(re.findall(r"\$\(string\.(\w+)\)", source))
        presentations = set(re.findall(r"\$\(presentation\.(\w+)\)", source))
        text_ids = {element.get("id") for element in self.admx.iter(f"{{{NS['p']}}}text")}
        for language in LANGUAGES:
            with self.subTest(language=language):
                adml = ElementTree.parse(policy_folder() / language / "ivro.adml").getroot()
                worded = {string.get("id"): string.text for string in adml.iter(f"{{{NS['p']}}}string")}
                self.assertEqual(set(worded), strings)
                self.assertTrue(all(text and text.strip() for text in worded.values()))
                boxes = {box.get("id"): box for box in adml.iter(f"{{{NS['p']}}}presentation")}
                self.assertEqual(set(boxes), presentations)
                refs = {element.get("refId") for box in boxes.values() for element in box}
                self.assertEqual(refs, text_ids)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
