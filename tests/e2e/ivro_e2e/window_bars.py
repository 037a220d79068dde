"""The bars of the program's windows as a user meets them: read through the accessibility tree
(see accessible_bars.py), their buttons clicked with the pointer."""

from .polling import wait_until

# What a screen reader calls each bar.
QUESTION_BAR = "Pregunta de la página"
FULL_SCREEN_NOTICE = "Aviso de pantalla completa"


def shown_bar(program, name):
    """The bar called `name` that is on the screen, in any window of the program, or None."""
    for window in program.accessibility.bars_of(program.pid):
        for bar in window["bars"]:
            if bar["name"] == name and bar["showing"]:
                return bar
    return None


def wait_for_bar(program, name, text):
    """The bar called `name` once it is on the screen saying `text`."""
    def shown():
        program.ensure_running(f"the bar {name!r} to say {text!r}")
        bar = shown_bar(program, name)
        return bar if bar is not None and bar["texts"] == [text] else None
    return wait_until(shown, what=f"the bar {name!r} to say {text!r}")


def button_names(bar):
    return sorted(button["name"] for button in bar["buttons"])


def click_button(display, bar, name):
    """Clicks the button `name` of `bar` with the pointer, as a user does."""
    [button] = [b for b in bar["buttons"] if b["name"] == name]
    x = button["x"] + button["width"] // 2
    y = button["y"] + button["height"] // 2
    display.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
