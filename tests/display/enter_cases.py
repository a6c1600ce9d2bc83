"""Cases of Enter and Ctrl+Tab on a real display: a graph that only shows
never holds the keys as a problem opens (the first answer has them) and
Ctrl+Tab goes on from it to the next answer; Enter in an essay starts a new
line, Check Answer hands the essay in, and Enter after that empties nothing.
Registered by play_on_display.py."""

from focus_cases import far_corner, focused
from screen import review_attr, Session, centre, expect, wait_for


def graph_keys_at_start(args):
    """xy-graph-tour, calculator-curves and drawn-shapes open with a graph
    above the first answer field: "90" typed at once, without a click, lands
    in the field; a click on the graph gives it the keys, and Ctrl+Tab goes
    on to the field. shutdown-essay opens with its essay's box holding the
    keys: what is typed at once is written there."""
    for example, graph, field in (("xy-graph-tour.xml", "MARKET", "S1"), ("calculator-curves.xml", "CIRCLE", "R1"),
                                  ("drawn-shapes.xml", "SHAPES", "S1")):
        with Session(args, "graph_keys_at_start_" + graph, example) as s:
            wait_for(f"{field} to have the keys", lambda: focused(s) == [field])
            s.display.type("90")
            wait_for(f"{field} to hold 90", lambda: s.control(field)["text"] == "90")
            s.shot("typed")
            s.display.click(*centre(s.shown(graph)["rect"]))
            wait_for(f"{graph} to have the keys", lambda: focused(s) == [graph])
            s.display.key("ctrl+Tab")
            wait_for(f"Ctrl+Tab to go on to {field}", lambda: focused(s) == [field])
            s.display.type("1")
            wait_for(f"{field} to hold 901", lambda: s.control(field)["text"] == "901")
            s.shot("ctrl-tab")
    with Session(args, "graph_keys_at_start_essay", "shutdown-essay.xml") as s:
        wait_for("the essay to have the keys", lambda: focused(s) == ["WHY"])
        s.display.type("Shut down")
        wait_for("the essay to hold the words", lambda: "Shut down" in s.control("WHY")["text"])
        s.shot("essay-typed")


def essay_enter_keys(args):
    """shutdown-essay: a line typed, Enter, and another line: the essay holds
    both lines, nothing was checked and no box came. Check Answer hands it
    in ("kept for your teacher"); Enter twice after that leaves the essay as
    it was written and the problem complete."""
    with Session(args, "essay_enter_keys", "shutdown-essay.xml") as s:
        wait_for("the essay to have the keys", lambda: focused(s) == ["WHY"])
        s.display.type("It should keep producing")
        s.display.key("Return")
        s.display.type("or not")
        wait_for("the second line", lambda: "or not" in s.control("WHY")["text"])
        written = s.control("WHY")["text"]
        s.shot("two-lines")
        expect("It should keep producing\nor not" in written, f"the essay holds {written!r}")
        expect(not s.player.prompts, f"Enter opened a box: {s.player.prompts}")
        review = s.review()
        expect(review_attr(review, "state") == "waitinginput" and review_attr(review, "tries") == "0",
               "Enter checked the essay:\n" + review)
        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        prompt = s.player.prompt_after(0, "the feedback of the check")
        expect("kept for your teacher" in prompt.get("text", ""), f"unexpected feedback {prompt}")
        s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
        wait_for("the problem to be complete", lambda: review_attr(s.review(), "state") == "complete")
        s.wait_no_popup("the box to close")
        s.display.key("Return", "Return")
        # A click beside the page after the keys: once the frame has the
        # keys, the keys before the click have been handled.
        s.display.click(*far_corner(s))
        wait_for("the frame to have the keys", lambda: focused(s) == ["Frame1"])
        s.shot("after-enter")
        expect(s.control("WHY")["text"] == written, f"the essay now holds {s.control('WHY')['text']!r}")
        expect(review_attr(s.review(), "state") == "complete", "the problem started over")
        expect(len(s.player.prompts) == 1, f"another box came: {s.player.prompts[1:]}")


CASES = (graph_keys_at_start, essay_enter_keys)
