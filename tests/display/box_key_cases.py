"""The keys where the student sees them once a window over the page closes
or a problem opens: the Grapher's window closes on Esc, the inspector's
refusal comes above the inspector and gives it the keys back, Ctrl+Space
on Print previews whichever key is let go first, and a reopened problem
shows the answer that has the keys. Registered by play_on_display.py."""

import os
import time
import re
import subprocess

from assignment_key_cases import changed, focused, tab_to
from panel_cases import AssignmentServer
from screen import player_env, Session, centre, expect, wait_for
from window_cases import stacking, titled


def grapher_esc(args):
    """homework: the keys taken to the Grapher aid (F6, Tab along the bar),
    Enter opens the Grapher's window, which has the keys on its Close
    button, and the button wears their mark (gone when Tab takes the keys to
    the graph, back with Shift+Tab); Esc closes it and the page has the keys
    back on the aid. Opened again with a line being drawn in it, Esc still
    closes it."""
    workdir = os.path.join(args.out, "grapher_esc")
    with AssignmentServer(args, workdir) as server:
        with Session(args, "grapher_esc", None, ["--page", server.url("homework.html")]) as s:
            wait_for("A1 to have the keys", lambda: focused(s) == ["A1"])
            s.display.key("F6")
            wait_for("the bar to have the keys", lambda: focused(s) not in ([], ["A1"], ["A2"]))
            tab_to(s, "btnLAGrapher")
            pid = s.player.proc.pid
            for round in (1, 2):
                s.display.key("Return")
                grapher = wait_for("the Grapher's window", lambda: titled(s, pid, "Grapher"))
                wait_for("the Grapher to have the keys", lambda: s.display.active_window() == grapher)
                if round == 1:
                    wait_for("the Close button to have the keys", lambda: focused(s) == ["btnClose"])
                    close = s.shown("btnClose")["rect"]
                    on_close = s.shot("grapher-keys-on-close")
                    s.display.key("Tab")
                    wait_for("Tab to take the keys to the graph", lambda: focused(s) == ["Graph"])
                    on_graph = wait_for("the Close button's mark of the keys to go with them",
                                        lambda: (lambda img: img if changed(on_close, img, close) >= 12 else None)(
                                            s.shot("grapher-keys-on-graph")))
                    s.display.key("shift+Tab")
                    wait_for("Shift+Tab to bring the keys back to Close", lambda: focused(s) == ["btnClose"])
                    wait_for("the Close button to wear the mark again",
                             lambda: changed(on_graph, s.shot("grapher-keys-back"), close) >= 12)
                if round == 2:
                    graph = s.shown("Graph")["rect"]
                    s.display.click(*centre(s.shown("btnLine")["rect"]))
                    wait_for("the line tool to be chosen", lambda: s.control("btnLine")["checked"])
                    s.display.click(graph[0] + graph[2] // 3, graph[1] + graph[3] // 3)
                    s.display.run(["xdotool", "windowactivate", "--sync", str(grapher)], check=False)
                s.shot(f"grapher-{round}")
                s.display.key("Escape")
                wait_for(f"the Grapher to close on Esc ({round})", lambda: titled(s, pid, "Grapher") is None)
                wait_for("the page to have the keys", lambda: s.display.active_window() == s.window)
                wait_for("the aid to have the keys back", lambda: focused(s) == ["btnLAGrapher"])


def print_ctrl_space(args):
    """pie-gaps: the keys taken to Print (F6, Tab along the bar), where the
    status line names what Enter does (no Check Answer); Ctrl+Space
    opens the print preview with Ctrl let go before Space and after it, and
    Ctrl+Enter too; the keys are back on Print after each."""
    with Session(args, "print_ctrl_space", "pie-gaps.xml") as s:
        start = focused(s)
        s.display.key("F6")
        wait_for("the bar to have the keys", lambda: focused(s) not in ([], start))
        tab_to(s, "btnLAPrint")
        # The status line says what Enter does where the keys are.
        status = wait_for("the status line to name Print", lambda: (lambda t: t if t.startswith("Enter or Space: ")
                                                                   else None)(s.player.widget("lblStatus")["text"]))
        expect("Check Answer" not in status and "Print" in status, f"with the keys on Print the status says {status!r}")
        orders = (("ctrl-first", ["keydown", "ctrl", "keydown", "space", "keyup", "ctrl", "keyup", "space"]),
                  ("space-first", ["keydown", "ctrl", "keydown", "space", "keyup", "space", "keyup", "ctrl"]),
                  ("ctrl-enter", ["keydown", "ctrl", "key", "Return", "keyup", "ctrl"]))
        for label, keys in orders:
            count = len(s.player.prompts)
            s.display.run(["xdotool"] + keys)
            prompt = s.player.prompt_after(count, f"what Print opens ({label})")
            expect(prompt["kind"] == "printpreview", f"{label} on Print opened {prompt}")
            s.shot(label)
            s.player.answer(prompt, "Close")
            s.wait_no_popup("the preview to close")
            wait_for(f"Print to have the keys back ({label})", lambda: focused(s) == ["btnLAPrint"])


def inspector_refusal(args):
    """compound-interest with diagnostics on, played by hand: the inspector
    opened from the problem's menu, a word typed as a number variable's
    value and Enter: the box that refuses it comes above the inspector and
    holds the keys; Esc closes it, the inspector has the keys back, and Esc
    closes the inspector."""
    with Session(args, "inspector_refusal", "compound-interest.xml") as s:
        main = s.display.geometry(s.window)
        title = s.display.window_title(s.window)
        # Where the first row stands in the inspector, read through the
        # script channel; the student's own run clicks there.
        s.player.request("call", name="ShowVarList", args=[])
        inspector = s.wait_popup("the inspector's window")
        wait_for("the inspector placed", lambda: (s.on_screen("FrmVarList") or (None, None))[:2]
                 == s.display.geometry(inspector)[:2])
        row = next(i for i in s.control("Grid")["items"] if i["text"] == "PRINCIPAL")
        at = s.on_screen("FrmVarList")
        offset = (centre(row["rect"])[0] - at[0], centre(row["rect"])[1] - at[1])
        s.player.kill()
        s.wait_no_popup("the scripted player's windows to go")
        env = player_env(s.display, s.dir, args.data)
        player = subprocess.Popen([args.player, "--param", "EnableDiag=true",
                                   os.path.join(args.examples, "compound-interest.xml")], env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=open(os.path.join(s.dir, "by-hand.stderr"), "wb"), start_new_session=True)
        try:
            window = wait_for("the player's window", lambda: next(
                (w for w in s.display.windows(player.pid, "^" + re.escape(title) + "$")
                 if s.display.geometry(w)[2:] == main[2:]), None))
            s.display.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
            at = s.display.geometry(window)
            s.display.click(at[0] + at[2] // 2, at[1] + at[3] // 2, button=3)
            s.display.key("Down", "Down", "Return")
            inspector = wait_for("the inspector", lambda: titled(s, player.pid, "Current Variable Values"))
            s.display.run(["xdotool", "windowactivate", "--sync", str(inspector)], check=False)
            wait_for("the inspector to have the keys", lambda: s.display.active_window() == inspector)
            # The first row (PRINCIPAL, a number) clicked; the letters go to its value.
            g = s.display.geometry(inspector)
            s.display.click(g[0] + offset[0], g[1] + offset[1])
            s.display.type("abc")
            s.shot("typed")
            s.display.key("Return")
            box = wait_for("the refusal", lambda: titled(s, player.pid, "Error"))
            wait_for("the refusal to have the keys", lambda: s.display.active_window() == box)
            s.shot("refused")
            order = stacking(s)
            expect(box in order and inspector in order and order.index(box) > order.index(inspector),
                   f"the refusal {box} is stacked under the inspector {inspector}: {order}")
            s.display.key("Escape")
            wait_for("the refusal to close on Esc", lambda: titled(s, player.pid, "Error") is None)
            wait_for("the inspector to have the keys back", lambda: s.display.active_window() == inspector)
            s.display.key("Escape")
            wait_for("the inspector to close on Esc",
                     lambda: titled(s, player.pid, "Current Variable Values") is None)
            expect(player.poll() is None, "the player ended")
        finally:
            if player.poll() is None:
                os.killpg(player.pid, 9)
                player.wait()


def essay_equation_tab(args):
    """shutdown-essay: a line typed, Ctrl+E and an equation, Enter back to
    the text: the status line says "Tab, then Enter: check", and it holds:
    Tab leaves the essay (not into its equation), Enter hands it in ("kept
    for your teacher")."""
    with Session(args, "essay_equation_tab", "shutdown-essay.xml") as s:
        wait_for("the essay to have the keys", lambda: focused(s) == ["WHY"])
        s.display.type("It loses ")
        s.display.key("ctrl+e")
        s.display.type("8")
        s.display.key("Return")
        wait_for("the keys back in the text", lambda: focused(s) == ["WHY"])
        status = s.player.widget("lblStatus")["text"]
        expect("Tab, then Enter: check" in status, f"the status line says {status!r}")
        s.display.key("Tab")
        wait_for("Tab to leave the essay", lambda: focused(s) != ["WHY"])
        s.shot("after-tab")
        count = len(s.player.prompts)
        s.display.key("Return")
        prompt = s.player.prompt_after(count, "the feedback of the check")
        expect("kept for your teacher" in prompt.get("text", ""), f"Enter after Tab gave {prompt}")
        s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])


def reopened_keys_in_view(args):
    """A guided problem taller than the window, as homework with
    --review-data: the first question answered by keys and checked, the
    second's field has the keys, the window is closed. Reopened, the
    frame shows that field, which has the keys, and what is typed goes
    there."""
    here = os.path.dirname(os.path.abspath(__file__))
    doc = os.path.join(here, "..", "fixtures", "player", "tall-steps.xml")
    workdir = os.path.join(args.out, "reopened_keys_in_view")
    os.makedirs(workdir, exist_ok=True)
    review = os.path.join(workdir, "review.xml")
    if os.path.exists(review):
        os.remove(review)
    player_args = ["--homework", "--review-data", review, doc]

    def in_frame(s, name):
        frame = s.shown("Frame1")["rect"]
        r = s.control(name)
        return r and r["visible"] and r["rect"][1] >= frame[1] and r["rect"][1] + r["rect"][3] <= frame[1] + frame[3]

    with Session(args, "reopened_keys_in_view", None, player_args) as s:
        wait_for("A1 to have the keys", lambda: focused(s) == ["A1"])
        wait_for("A1 in view", lambda: in_frame(s, "A1"))
        s.display.type("2")
        wait_for("A1 to hold 2", lambda: s.control("A1")["text"] == "2")
        count = len(s.player.prompts)
        s.display.key("Return")

        answered = []

        def second():
            if len(s.player.prompts) > count + len(answered):
                box = s.player.prompts[count + len(answered)]
                answered.append(box)
                s.player.answer(box, box.get("default") or box["buttons"][0])
                return False
            return focused(s) == ["A2"]
        wait_for("the second question's field to have the keys", second)
        s.shot("second")
        # The window closed: the work is kept.
        s.display.key("alt+F4")
        pressed = time.monotonic()
        asked = len(s.player.prompts)
        again = []

        def ended():
            # On a busy machine the window manager now and then misses the
            # key: with nothing asked and the player still there five
            # seconds on, the student presses it again, once.
            if (not again and not asked_list and len(s.player.prompts) == asked
                    and time.monotonic() - pressed > 5 and s.player.proc.poll() is None):
                again.append(True)
                s.display.key("alt+F4")
            # What the close asks is answered with its default.
            if len(s.player.prompts) > asked + len(asked_list):
                box = s.player.prompts[asked + len(asked_list)]
                asked_list.append(box)
                try:
                    s.player.answer(box, box.get("default") or box["buttons"][0])
                except Exception:
                    pass
            return s.player.proc.poll() is not None
        asked_list = []
        wait_for("the player to end", ended)
    with open(review) as f:
        expect('state="waitinginput"' in f.read(), "the file does not hold the unfinished problem")
    with Session(args, "reopened_keys_in_view_again", None, player_args) as s:
        wait_for("A2 to have the keys", lambda: focused(s) == ["A2"])
        s.shot("reopened")
        wait_for("the frame to show A2, which has the keys", lambda: in_frame(s, "A2"))
        s.display.type("3")
        wait_for("what is typed to go into A2", lambda: s.control("A2")["text"] == "3")


CASES = (grapher_esc, print_ctrl_space, inspector_refusal, essay_equation_tab, reopened_keys_in_view)
