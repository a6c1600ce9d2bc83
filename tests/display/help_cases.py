"""Cases of the help a student reaches with the keys alone on a real display:
a feedback box's Need Help, a popup step's "i", and the Graph Window's
buttons. Registered by play_on_display.py."""

from screen import Session, expect, tries, wait_for


def focused(s, name):
    c = s.control(name)
    return bool(c and c["focused"])


def dotted_frame(image, rect):
    """Whether a dark frame runs round rect's inside a pixel or two from its
    edge: dark pixels along each of its four sides."""
    x, y, w, h = rect

    def dark(px, py):
        r, g, b = image.pixel(px, py)
        return r + g + b < 300

    def side(points):
        return sum(1 for p in points if dark(*p)) >= len(points) // 4

    for inset in range(0, 4):
        top = [(xx, y + inset) for xx in range(x + 4, x + w - 4)]
        bottom = [(xx, y + h - 1 - inset) for xx in range(x + 4, x + w - 4)]
        left = [(x + inset, yy) for yy in range(y + 4, y + h - 4)]
        right = [(x + w - 1 - inset, yy) for yy in range(y + 4, y + h - 4)]
        if all(side(p) for p in (top, bottom, left, right)):
            return True
    return False


def need_help_keys(args):
    """break-even-guided with the keys alone: a wrong answer checked with
    Enter opens the box beside the page, which has the keys with a dotted
    frame on its Done; Tab moves the frame to Need Help and Enter presses
    it: the detour's question shows and its field has the keys, the answer
    typed goes there."""
    with Session(args, "need_help_keys", "break-even-guided.xml") as s:
        wait_for("BE to have the keys", lambda: focused(s, "BE"))
        s.display.type("1")
        wait_for("BE to hold 1", lambda: s.control("BE")["text"] == "1")
        s.display.key("Return")
        box = s.player.prompt_after(0, "the feedback of the wrong try")
        expect("Need Help" in box["buttons"], f"the box offers no Need Help: {box}")
        window = s.wait_popup("the box's window")
        wait_for("the box to have the keys", lambda: s.display.active_window() == window)
        s.shot("box-done-marked")
        s.display.key("Tab")
        s.shot("box-need-help-marked")
        s.display.key("Return")
        wait_for("the box to close", lambda: window not in s.popups())
        wait_for("the detour's field", lambda: s.on_screen("CM"))
        wait_for("the detour's field to have the keys", lambda: focused(s, "CM"))
        s.display.type("20")
        wait_for("CM to hold 20", lambda: s.control("CM")["text"] == "20")
        s.shot("detour")
        # The detour's question counts tries of its own: none used yet.
        expect(tries(s) == "0", f"tries: {tries(s)}")


def help_step_keys(args):
    """socratic-multiplication with the keys alone: Ctrl+Tab from the field
    reaches the popup step's "i", which wears a dotted frame; Enter opens its
    window, which has the keys; Esc closes it and the "i" has the keys again;
    Ctrl+Tab goes back to the field, where typing goes on. No try is used."""
    with Session(args, "help_step_keys", "socratic-multiplication.xml") as s:
        title = "What is a product?"
        wait_for("A1 to have the keys", lambda: focused(s, "A1"))
        s.display.key("ctrl+Tab")
        wait_for("the popup step to have the keys", lambda: focused(s, "PS1"))
        image = s.shot("i-marked")
        expect(dotted_frame(image, tuple(s.shown("PS1")["rect"])), "the popup step shows no frame for the keys")
        s.display.key("Return")
        window = wait_for("the popup step's window", lambda: next(
            (w for w in s.popups() if s.display.window_title(w) == title), None))
        wait_for("its window to have the keys", lambda: s.display.active_window() == window)
        s.shot("popup-open")
        s.display.key("Escape")
        wait_for("the window to close on Esc", lambda: window not in s.popups())
        wait_for("the page to have the keys again", lambda: s.display.active_window() == s.window)
        wait_for("the popup step to have the keys again", lambda: focused(s, "PS1"))
        s.display.key("ctrl+Tab")
        wait_for("A1 to have the keys again", lambda: focused(s, "A1"))
        s.display.type("60")
        wait_for("A1 to hold 60", lambda: s.control("A1")["text"] == "60")
        expect(tries(s) == "0", f"a try was used: {tries(s)}")


def graph_window_whole(args):
    """supply-demand-drawing: the Graph Window opened with Enter shows its
    OK and Cancel whole inside it (a face's height of their dark blue, ending
    above the window's bottom edge); Esc is its Cancel and uses no try."""
    with Session(args, "graph_window_whole", "supply-demand-drawing.xml") as s:
        wait_for("the page's graph to have the keys", lambda: focused(s, "MARKET"))
        prompts = len(s.player.prompts)
        s.display.key("Return")
        s.player.prompt_after(prompts, "the Graph Window")
        window = wait_for("the Graph Window", lambda: next(
            (w for w in s.popups() if s.display.window_title(w) == "Graph Window"), None))
        wait_for("the Graph Window to have the keys", lambda: s.display.active_window() == window)
        area = s.display.geometry(window)
        image = s.shot("opened")
        # The buttons' dark blue faces in the window's bottom band: as tall
        # as a face, and ending above the window's bottom edge.
        x0, y0, w0, h0 = area
        rows = [yy for yy in range(y0 + h0 - 60, y0 + h0)
                if sum(1 for xx in range(x0, x0 + w0) if (lambda p: p[2] > 120 and p[0] < 90)(image.pixel(xx, yy))) > 40]
        expect(rows, f"no button faces at the bottom of the window {area}")
        expect(rows[-1] - rows[0] + 1 >= 20, f"the buttons are cut: their faces take rows {rows[0]} to {rows[-1]}")
        expect(rows[-1] < y0 + h0 - 3, f"the buttons reach the window's bottom edge ({rows[-1]} in {area})")
        s.display.key("Escape")
        wait_for("the window to close on Esc", lambda: window not in s.popups())
        expect(tries(s) == "0", f"a try was used: {tries(s)}")


CASES = (need_help_keys, help_step_keys, graph_window_whole)
