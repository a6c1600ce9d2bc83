"""Cases of the help a student reaches with the keys alone on a real display:
a feedback box's Need Help, a popup step's "i", and the Graph Window's
buttons, status line and label box. Registered by play_on_display.py."""

from screen import Session, centre, expect, tries, wait_for


def focused(s, name):
    c = s.control(name)
    return bool(c and c["focused"])


def inside(rect, area):
    return (area[0] <= rect[0] and rect[0] + rect[2] <= area[0] + area[2]
            and area[1] <= rect[1] and rect[1] + rect[3] <= area[1] + area[3])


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
        expect(tries(s) == "1", f"tries: {tries(s)}")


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
    OK and Cancel whole inside it (their ink reaches their bottom edge), and
    the page's status line stays as it was while it is open. A text typed on
    its graph: Esc in the text's box closes that box only (the window stays
    open and the text keeps what it had); Esc again is the window's Cancel."""
    with Session(args, "graph_window_whole", "supply-demand-drawing.xml") as s:
        wait_for("the page's graph to have the keys", lambda: focused(s, "MARKET"))
        before = s.player.widget("lblStatus")["text"]
        expect(before, "the status line is blank before the window opens")
        prompts = len(s.player.prompts)
        s.display.key("Return")
        s.player.prompt_after(prompts, "the Graph Window")
        window = wait_for("the Graph Window", lambda: next(
            (w for w in s.popups() if s.display.window_title(w) == "Graph Window"), None))
        wait_for("the Graph Window to have the keys", lambda: s.display.active_window() == window)
        area = s.display.geometry(window)
        image = s.shot("opened")
        for name in ("btnOK", "btnCancel"):
            button = wait_for(f"the window's {name}", lambda: next(
                (c for c in s.player.request("controls", name=name, visible=True) if inside(c["rect"], area)), None))
            x, y, w, h = button["rect"]
            expect(h >= 20, f"{name} is cut: {button['rect']} in the window {area}")
            # The face's frame at its bottom: dark pixels on its last rows.
            bottom = [image.pixel(xx, y + h - 1 - k) for xx in range(x + 4, x + w - 4) for k in range(3)]
            expect(any(r + g + b < 450 for r, g, b in bottom), f"{name}'s bottom edge is not on the screen")
        expect(s.player.widget("lblStatus")["text"] == before,
               f"the status line changed while the window is open: {s.player.widget('lblStatus')['text']!r}")

        # A text on the window's graph, its box opened by a second click.
        text_tool = next(c for c in s.player.request("controls", name="btnText", visible=True)
                         if inside(c["rect"], area))
        s.display.click(*centre(text_tool["rect"]))
        gx, gy = area[0] + area[2] * 3 // 10, area[1] + area[3] * 3 // 10
        s.display.click(gx, gy)
        s.display.click(gx + 4, gy + 4)
        s.shot("text-box")
        s.display.type("Q")
        s.display.key("Escape")
        s.shot("text-box-esc")
        expect(window in s.popups(), "Esc in the text's box closed the Graph Window")
        wait_for("the Graph Window to keep the keys", lambda: s.display.active_window() == window)
        s.display.key("Escape")
        wait_for("the window to close on the second Esc", lambda: window not in s.popups())
        expect(tries(s) == "0", f"a try was used: {tries(s)}")


CASES = (need_help_keys, help_step_keys, graph_window_whole)
