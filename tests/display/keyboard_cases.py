"""Every example that takes no drawing, finished with the keys alone on a
real display: a wrong answer checked first, then the right one, each typed,
picked or ticked with real keys (xdotool) and checked with Enter, each box
closed with Enter. The values drawn are read from the variable inspector
(which the case then closes); nothing else is clicked.

Each example has its key script in SCRIPTS. An example whose keys wait for
a change not made yet is listed in WAITING with what it waits for: the
case leaves it out (and says so) until the entry is taken out of WAITING.
Registered by play_on_display.py."""

import glob
import os
import re

from key_cases import box_count, digits
from screen import review_attr, tries, Failure, Session, expect, wait_for

# Examples the keys cannot finish yet, with what they wait for. Take an
# entry out to play its script.
WAITING = {
}

# Examples left out, and why: they need a pointer or something other than
# the player.
LEFT_OUT = {
    "supply-demand-drawing.xml": "the answer is a drawing",
    "parallel-line.xml": "the answer is a drawing",
    "math-server.xml": "its answer needs a math server",
}


# --- what the student sees ------------------------------------------------------


def focused(s):
    return [c["name"] for c in s.player.request("controls") if c.get("focused")]


def has_keys(s, name):
    try:
        wait_for(f"{name} to have the keys", lambda: focused(s) == [name])
    except AssertionError:
        raise AssertionError(f"{name} does not have the keys: {focused(s) or 'nothing'} has them") from None


def number(text):
    """A value as the inspector shows it ("$1,000", "48,250.40"), or None."""
    t = text.strip().replace("$", "").replace(",", "")
    try:
        return float(t)
    except ValueError:
        return None


def inspector(s):
    """The variables and answers as the variable inspector lists them (name:
    the value shown, an answer's correct answer as its expression); the
    inspector is closed again (Alt+F4) and the page has the keys back where
    they were."""
    keys = focused(s)
    s.player.request("call", name="ShowVarList", args=[])
    text = wait_for("the inspector's grid", lambda: s.on_screen("Grid") and s.player.widget("Grid")["text"])
    rows = {}
    for line in text.splitlines()[1:]:
        cells = line.split("\t")
        if len(cells) >= 2:
            rows[cells[0]] = cells[1]
    window = s.wait_popup("the inspector's window")
    # On a busy machine the window manager now and then misses Alt+F4 (the
    # player never hears of a close): pressed again, as a student would.
    for attempt in range(3):
        if not s.popups():
            break
        s.display.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        wait_for("the inspector to be active", lambda: s.display.active_window() == window)
        s.display.key("alt+F4")
        try:
            wait_for("the inspector to close", lambda: not s.popups(), timeout=5, worked=s.player.worked)
            break
        except Failure:
            if attempt == 2:
                raise
    s.display.run(["xdotool", "windowactivate", "--sync", str(s.window)], check=False)
    wait_for("the player's window to be active", lambda: s.display.active_window() == s.window)
    if keys:
        wait_for(f"the keys back with {keys}", lambda: focused(s) == keys)
    return rows


def solve(rows, name):
    """An answer's correct value: its expression with the values drawn."""
    expr = rows[name]
    for var in sorted((v for v in rows if number(rows[v]) is not None), key=len, reverse=True):
        expr = re.sub(r"~" + re.escape(var) + r"\b", "(%r)" % number(rows[var]), expr)
    expect("~" not in expr, f"{name}: {rows[name]!r} names a value the inspector does not show")
    return eval(expr.replace("^", "**"), {"__builtins__": {}})  # noqa: S307 - the example's own arithmetic


# --- the student's keys ------------------------------------------------------------


def retype(s, name, text):
    """What a field holds replaced with text, by the keys (End, BackSpace,
    the characters): the field has the keys."""
    has_keys(s, name)
    held = s.control(name)["text"]
    if held:
        s.display.key("End", *["BackSpace"] * (len(held) + 2))
        wait_for(f"{name} to be empty", lambda: s.control(name)["text"] == "")
    if isinstance(text, tuple):
        # Typed in pieces, with keys between them (Right leaves an
        # exponent); what the field then shows is an equation's text.
        for piece in text:
            if piece.startswith("key:"):
                s.display.key(piece[4:])
            else:
                s.display.type(piece)
        wait_for(f"{name} to hold what was typed", lambda: s.control(name)["text"])
        return
    s.display.type(text)
    wait_for(f"{name} to hold {text!r}", lambda: s.control(name)["text"].replace("\u2212", "-") == text)


def enter_check(s):
    """Enter, which checks: the box it opens, closed with Enter once it is
    there (a box beside the page, or the box of a last try, which has the
    keys). The box."""
    prompts = len(s.player.prompts)
    s.display.key("Return")
    box = s.player.prompt_after(prompts, "the feedback of the check")
    s.wait_box_keys("the feedback box")
    s.display.key("Return")
    wait_for("the box to close on Enter", lambda: box_count(s) == 0 and not s.popups())
    return box


def to_input(s, name, bound=8):
    """Ctrl+Tab until name has the keys; where Ctrl+Tab leaves them (a
    fill-in), Tab."""
    for _ in range(bound):
        now = focused(s)
        if now == [name]:
            return
        for key in ("ctrl+Tab", "Tab"):
            s.display.key(key)
            try:
                wait_for("the keys to move", lambda: focused(s) != now, timeout=3, worked=s.player.worked)
                break
            except AssertionError:
                pass
    has_keys(s, name)


def state(s):
    return review_attr(s.review(), "state")


def go_on(s):
    """Enter presses Continue while the problem pauses between steps."""
    for _ in range(5):
        if state(s) != "paused":
            return
        s.display.key("Return")
        wait_for("the problem to go on", lambda: state(s) != "paused", timeout=10, worked=s.player.worked)


def complete(s, example):
    go_on(s)
    wait_for(f"{example} to be complete", lambda: state(s) == "complete")


# --- the scripts -------------------------------------------------------------------


def steps(*groups):
    """A problem of answer fields, step by step: each group the fields of a
    step (name, how its value is written; or name and the right and a wrong
    text). In each step all wrong first (Enter moves on while an answer is
    empty, then checks), then all right (Ctrl+Tab from the field the keys
    stayed in); complete after the last step's right check."""
    def script(s, example):
        rows = inspector(s)
        for group in groups:
            right, wrong = {}, {}
            for name, *how in group:
                if len(how) == 2:
                    right[name], wrong[name] = how
                else:
                    value = solve(rows, name)
                    right[name], wrong[name] = how[0](value), how[0](value + 1)
            names = [a[0] for a in group]
            go_on(s)
            has_keys(s, names[0])
            used = int(tries(s) or 0)
            for name in names:
                retype(s, name, wrong[name])
                if name != names[-1]:
                    s.display.key("Return")
            box = enter_check(s)
            expect(state(s) == "waitinginput", f"{example}: the wrong check moved on: {box.get('text')!r}")
            expect(int(tries(s)) == used + 1, f"{example}: tries {tries(s)} after the wrong check")
            for name in names:
                to_input(s, name)
                retype(s, name, right[name])
            enter_check(s)
        complete(s, example)
    return script


def fields(*answers):
    """The fields of a problem of one step."""
    return steps(answers)


def two_places(v):
    return f"{v:.2f}"


def whole(v):
    return f"{v:.0f}"


def one_place(v):
    return f"{v:.1f}"


def savings_quiz(s, example):
    """One pick by the arrows (a wrong answer, then the right one), then
    the tick boxes ticked by Space."""
    rows = inspector(s)
    rate = f"{number(rows['R']):g}" if "R" in rows else s.control("RATE")["text"].strip()
    has_keys(s, "M1")
    items = s.shown("M1")["items"]
    answers = [re.sub(r"[\[\]]", "", item["text"].split(" ", 1)[-1]).strip() for item in items]
    right = answers.index("$" + rate)
    wrong = 0 if right else 1
    picked = lambda: [i for i, item in enumerate(s.shown("M1")["items"]) if item.get("checked")]
    for target in (wrong, right):
        now = picked()
        for _ in range((target - now[0]) % len(items) if now else target + 1):
            s.display.key("Down")
        wait_for(f"answer {target} picked", lambda: picked() == [target])
        enter_check(s)
    has_keys(s, "M2")
    texts = [item["text"] for item in s.shown("M2")["items"]]
    at = s.control("M2")["current"]
    for i, text in enumerate(texts):
        if "higher rate" in text or "longer term" in text:
            for _ in range(i - at):
                s.display.key("Down")
            at = i
            wait_for(f"the frame on box {i}", lambda: s.control("M2")["current"] == i)
            s.display.key("space")
    enter_check(s)
    complete(s, example)


def number_line(s, example):
    """The point moved with the arrows (one short of the end first), and
    Enter checks it."""
    rows = inspector(s)
    b = int(number(rows["b"]))
    has_keys(s, "LINE")
    # The point starts at 0.
    for target in (b - 1, b):
        key = "Right" if target > 0 else "Left"
        start = float(re.findall(r"-?\d+", s.control("NC1")["text"].replace("\u2212", "-"))[0])
        if target == start:
            # A point never moved is no answer: away and back.
            s.display.key("Right")
            wait_for("the point to move", lambda: s.control("NC1")["text"].replace("\u2212", "-").strip() != str(target))
            s.display.key("Left")
        for _ in range(abs(int(target - start))):
            s.display.key(key)
        wait_for(f"the point at {target}", lambda: s.control("NC1")["text"].replace("\u2212", "-").strip() == str(target))
        enter_check(s)
    complete(s, example)


def point(s):
    """Where the point is, as its label beside the graph shows it (x and y
    in brackets, with minus signs); None while it shows no point."""
    found = re.findall(r"-?\d+", s.control("XC1")["text"].replace("\u2212", "-"))
    return tuple(int(v) for v in found) if len(found) == 2 else None


def plot_intercept(s, example):
    """The point moved with the arrows to the intercept, Enter goes on to
    the slope's field; a wrong slope, then (Ctrl+Tab back to the field)
    the right one."""
    rows = inspector(s)
    m, b = int(number(rows["m"])), int(number(rows["b"]))
    has_keys(s, "LINE")
    s.display.key(*["Right"] * 4, *(["Up"] * (b + 4)))
    wait_for(f"the point at 0, {b}", lambda: point(s) == (0, b))
    # The first Enter places the point, the next one goes on to the slope.
    for _ in range(2):
        if focused(s) != ["LINE"]:
            break
        s.display.key("Return")
        try:
            wait_for("the keys to leave the graph", lambda: focused(s) != ["LINE"], timeout=3,
                     worked=s.player.worked)
        except AssertionError:
            pass
    has_keys(s, "S1")
    retype(s, "S1", str(m + 1))
    box = enter_check(s)
    expect(state(s) == "waitinginput" and tries(s) == "1", f"the wrong slope: {box.get('text')!r}")
    # After the box the keys are back on the page's first input, the graph;
    # Ctrl+Tab takes them to the slope again.
    to_input(s, "S1")
    retype(s, "S1", str(m))
    enter_check(s)
    complete(s, example)


def socratic(s, example):
    """A wrong product, then the right one."""
    rows = inspector(s)
    right = whole(solve(rows, "A1"))
    has_keys(s, "A1")
    retype(s, "A1", whole(number(rows["A"]) + number(rows["B"])))
    enter_check(s)
    retype(s, "A1", right)
    enter_check(s)
    complete(s, example)


def socratic_hints(s, example):
    """Two wrong products ask for a hint: the first hint's button has the
    keys, Enter chooses it, Enter agrees to what it costs, and its steps
    are answered right."""
    rows = inspector(s)
    has_keys(s, "A1")
    for wrong in ("1", "2"):
        retype(s, "A1", wrong)
        enter_check(s)
    wait_for("the hint buttons to have the keys", lambda: focused(s) == ["btnHint0"])
    prompts = len(s.player.prompts)
    s.display.key("Return")
    # The hint costs points: its box asks first, and Enter (OK) takes it
    # once the box's window is the one the keys go to.
    confirm = s.player.prompt_after(prompts, "the hint's confirmation")
    expect(confirm.get("kind") == "hint confirmation", f"not the confirmation: {confirm}")
    window = s.wait_popup("the confirmation's window")
    wait_for("the confirmation to have the keys", lambda: s.display.active_window() == window)
    s.display.key("Return")
    s.wait_no_popup("the confirmation to close on Enter")
    for name in ("A2", "A3", "A4"):
        has_keys(s, name)
        retype(s, name, whole(solve(rows, name)))
        enter_check(s)
    complete(s, example)


def break_even(s, example):
    """Continue by Enter, the quantity wrong (the price for the margin)
    and then right, the profit right."""
    rows = inspector(s)
    go_on(s)
    has_keys(s, "BE")
    retype(s, "BE", whole(number(rows["FIXED"]) / number(rows["PRICE"])))
    enter_check(s)
    retype(s, "BE", whole(solve(rows, "BE")))
    enter_check(s)
    go_on(s)
    has_keys(s, "PROFIT")
    retype(s, "PROFIT", f"{solve(rows, 'PROFIT'):,.0f}")
    enter_check(s)
    complete(s, example)


def pie_gaps(s, example):
    """The fill-ins chosen with Up and Down, Enter moving on and checking:
    a wrong share first, then the right one; then the comparison."""
    rows = inspector(s)
    p = int(number(rows["p"]))

    def choose(name, wanted):
        has_keys(s, name)
        # Down to the end of the list, then Up: the choice wanted may lie
        # above the one shown (the drawn values order the list).
        for key in ("Down", "Up"):
            for _ in range(8):
                if wanted(s.control(name)["text"].strip()):
                    return
                s.display.key(key)
                s.control(name)
        expect(wanted(s.control(name)["text"].strip()), f"{name}: no choice wanted ({s.control(name)['text']!r})")

    choose("COUNT", lambda t: t == str(p))
    s.display.key("Return")
    choose("SHARE", lambda t: t and t.replace(" ", "") != f"1/{p}")
    box = enter_check(s)
    expect(state(s) == "waitinginput", f"the wrong share moved on: {box.get('text')!r}")
    to_input(s, "SHARE")
    choose("SHARE", lambda t: t.replace(" ", "") == f"1/{p}")
    enter_check(s)
    choose("MORE", lambda t: t == "smaller")
    s.display.key("Return")
    choose("FEWER", lambda t: t == "larger")
    enter_check(s)
    complete(s, example)


def essay(s, example):
    """Two lines written (Enter starts the second), handed in."""
    has_keys(s, "WHY")
    s.display.type("It should keep producing")
    s.display.key("Return")
    s.display.type("while the price covers its variable cost.")
    expect(state(s) == "waitinginput", "Enter handed the essay in")
    expect(ESSAY_HAND_IN, "no keys hand the essay in (ESSAY_HAND_IN)")
    prompts = len(s.player.prompts)
    s.display.key(*ESSAY_HAND_IN)
    s.player.prompt_after(prompts, "the essay's feedback")
    s.wait_box_keys("the essay's feedback box")
    s.display.key("Return")
    complete(s, example)


# The keys that press Check Answer from the essay: Tab gives the keys to
# the page, where Enter checks.
ESSAY_HAND_IN = ("Tab", "Return")


def pick_account(s, table, text):
    """An account picked in the current cell of a table: Down opens the
    cell's list on its current item (the blank one in an empty cell), Down
    moves one item at a time, Enter takes the highlighted one."""
    s.display.key("Down")
    items = s.shown(table + ".list")["items"]
    index = next(i for i, item in enumerate(items) if item["text"] == text)
    now = next((i for i, item in enumerate(items) if item.get("selected")), 0)
    if index != now:
        s.display.key(*[("Down" if index > now else "Up")] * abs(index - now))
    wait_for(f"{text} highlighted", lambda: s.control(table + ".list")["items"][index].get("selected"))
    s.display.key("Return")
    s.wait_no_popup("the account's list to close")


def income_statement(s, example):
    """The table filled with the keys from its first cell: each amount typed
    (whole dollars), each account picked from its list (Down opens it, Down
    moves, Enter takes), Enter moving on to the next cell to fill; Enter in
    the last cell checks: a wrong net income first, then the right one."""
    rows = inspector(s)
    v = {name: round(number(rows[name])) for name in ("SALES", "RENT", "WAGES", "POWER")}
    total = v["RENT"] + v["WAGES"] + v["POWER"]
    grid = lambda: s.shown("AT1")
    cell = lambda r, c: next(x for x in grid()["cells"] if x["row"] == r and x["col"] == c)
    has_keys(s, "AT1")

    def at(r, c):
        wait_for(f"the cell {r},{c} to be current", lambda: grid()["current"] == [r, c])

    def amount(r, c, value):
        at(r, c)
        s.display.type(str(value))
        s.display.key("Return")

    def account(r, text):
        at(r, 0)
        pick_account(s, "AT1", text)
        wait_for(f"the account {text}", lambda: cell(r, 0)["text"].strip() == text)
        s.display.key("Return")

    amount(2, 2, v["SALES"])
    for r, (text, name) in enumerate((("Rent expense", "RENT"), ("Wages expense", "WAGES"),
                                      ("Utilities expense", "POWER")), start=4):
        account(r, text)
        amount(r, 1, v[name])
    amount(7, 2, total)
    at(8, 2)
    expect(tries(s) == "0", f"Enter checked before every cell was filled: tries {tries(s)}")
    s.display.type(str(v["SALES"] - total + 1))
    box = enter_check(s)
    expect(state(s) == "waitinginput" and tries(s) == "1", f"the wrong net income: {box.get('text')!r}")
    # The cell keeps the keys after the box; what is typed replaces it.
    at(8, 2)
    s.display.type(str(v["SALES"] - total))
    enter_check(s)
    complete(s, example)


def journal_entry(s, example):
    """The journal entry filled with the keys from its first cell: each
    account picked from its list, each amount typed, Enter moving on past
    the cells that must stay blank; Enter in the last cell checks: a wrong
    credit first, then the right one."""
    rows = inspector(s)
    v = {name: round(number(rows[name])) for name in ("RENT", "POWER")}
    grid = lambda: s.shown("JE")
    cell = lambda r, c: next(x for x in grid()["cells"] if x["row"] == r and x["col"] == c)
    has_keys(s, "JE")

    def at(r, c):
        wait_for(f"the cell {r},{c} to be current", lambda: grid()["current"] == [r, c])

    def account(r, text):
        at(r, 0)
        pick_account(s, "JE", text)
        wait_for(f"the account {text}", lambda: cell(r, 0)["text"].strip() == text)
        s.display.key("Return")

    def amount(r, c, value):
        at(r, c)
        s.display.type(str(value))
        s.display.key("Return")

    def blank(r, c):
        at(r, c)
        s.display.key("Return")

    account(1, "Rent expense")
    amount(1, 1, v["RENT"])
    blank(1, 2)
    account(2, "Utilities expense")
    amount(2, 1, v["POWER"])
    blank(2, 2)
    account(3, "Cash")
    blank(3, 1)
    at(3, 2)
    expect(tries(s) == "0", f"Enter checked before the last cell: tries {tries(s)}")
    s.display.type(str(v["RENT"] + v["POWER"] + 1))
    box = enter_check(s)
    expect(state(s) == "waitinginput" and tries(s) == "1", f"the wrong credit: {box.get('text')!r}")
    at(3, 2)
    s.display.type(str(v["RENT"] + v["POWER"]))
    enter_check(s)
    complete(s, example)


SCRIPTS = {
    "sale-price.xml": fields(("SALE", two_places)),
    "price-elasticity.xml": fields(("S1", two_places)),
    "compound-interest.xml": steps([("FV", lambda v: f"{v:,.2f}")], [("INT", two_places)]),
    "expand-product.xml": steps([("P1", ("x^2", "key:Right", "+x-6"), ("x^2", "key:Right", "+x+6"))],
                                   [("P2", "5x", "6x")]),
    "budget-charts.xml": fields(("S1", one_place)),
    "figure-collection.xml": fields(("S1", whole)),
    "graph-explorer.xml": fields(("S1", two_places)),
    "loan-timeline.xml": fields(("OWED", whole)),
    "market-equilibrium.xml": fields(("S1", two_places)),
    "xy-graph-tour.xml": fields(("S1", one_place)),
    "calculator-curves.xml": fields(("R1", whole), ("Y1", whole)),
    "drawn-shapes.xml": fields(("S1", whole)),
    "socratic-restart.xml": socratic,
    "socratic-multiplication.xml": socratic_hints,
    "break-even-guided.xml": break_even,
    "savings-quiz.xml": savings_quiz,
    "pie-gaps.xml": pie_gaps,
    "number-line-interval.xml": number_line,
    "plot-intercept.xml": plot_intercept,
    "shutdown-essay.xml": essay,
    "income-statement.xml": income_statement,
    "journal-entry.xml": journal_entry,
}


def keys_alone(args):
    """Every example that takes no drawing, finished with the keys alone:
    wrong and right answers (SCRIPTS); those in WAITING are named and left
    out."""
    examples = sorted(os.path.basename(p) for p in glob.glob(os.path.join(args.examples, "*.xml")))
    unscripted = [e for e in examples if e not in SCRIPTS and e not in LEFT_OUT]
    expect(not unscripted, f"examples without a key script: {unscripted}")
    only = os.environ.get("TARNWELL_KEYS_EXAMPLES")
    failed = []
    for example in examples:
        if example in LEFT_OUT or (only and example not in only.split(",")):
            continue
        if example in WAITING:
            print(f"keys_alone: {example} waits for {WAITING[example]}")
            continue
        try:
            with Session(args, "keys_alone_" + os.path.splitext(example)[0], example) as s:
                SCRIPTS[example](s, example)
                s.shot("finished")
        except AssertionError as e:
            failed.append(f"{example}: {e}")
    expect(not failed, "examples the keys did not finish:\n  " + "\n  ".join(failed))


def skipped_cell_keys(args):
    """income-statement with the keys alone, Sales revenue (2,2) left behind
    by Tab: Ctrl+H (and Ctrl with other letters) in a cell with an
    amount typed leaves the player running and the amount there; with every
    other cell filled, Enter in the last cell goes back to the skipped one
    and uses no try; filled, Enter there checks. The box of a wrong answer
    beside the page closes on Esc, checking nothing; the right answer then
    finishes the table."""
    with Session(args, "skipped_cell_keys", "income-statement.xml") as s:
        rows = inspector(s)
        v = {name: round(number(rows[name])) for name in ("SALES", "RENT", "WAGES", "POWER")}
        total = v["RENT"] + v["WAGES"] + v["POWER"]
        grid = lambda: s.shown("AT1")
        cell = lambda r, c: next(x for x in grid()["cells"] if x["row"] == r and x["col"] == c)
        has_keys(s, "AT1")

        def at(r, c):
            wait_for(f"the cell {r},{c} to be current", lambda: grid()["current"] == [r, c])

        at(2, 2)
        s.display.key("Tab")
        wait_for("Tab to leave the first cell", lambda: grid()["current"] != [2, 2])
        for r, (text, name) in enumerate((("Rent expense", "RENT"), ("Wages expense", "WAGES"),
                                          ("Utilities expense", "POWER")), start=4):
            at(r, 0)
            pick_account(s, "AT1", text)
            wait_for(f"the account {text}", lambda: cell(r, 0)["text"].strip() == text)
            s.display.key("Return")
            at(r, 1)
            s.display.type(str(v[name]))
            if r == 4:
                # Keys a text box does not take, in a cell being typed.
                s.display.key("ctrl+h", "ctrl+b", "ctrl+w", "ctrl+e", "ctrl+shift+t")
                expect(s.player.proc.poll() is None, "Ctrl with a letter ended the player")
                s.shot("ctrl-letters-in-a-cell")
            s.display.key("Return")
            if r < 6:
                at(r + 1, 0)
            else:
                at(7, 2)
            expect(digits(cell(r, 1)["text"]) == str(v[name]), f"the amount {v[name]} became {cell(r, 1)['text']!r}")
        s.display.type(str(total))
        s.display.key("Return")
        at(8, 2)
        s.display.type(str(v["SALES"] - total + 1))
        s.display.key("Return")
        at(2, 2)
        s.shot("back-to-the-skipped-cell")
        expect(tries(s) == "0", f"Enter checked with a cell empty: tries {tries(s)}")
        expect(cell(2, 2)["text"].strip() == "", f"the skipped cell holds {cell(2, 2)['text']!r}")
        s.display.type(str(v["SALES"]))
        prompts = len(s.player.prompts)
        s.display.key("Return")
        box = s.player.prompt_after(prompts, "the feedback of the check")
        wait_for("the wrong net income to be checked", lambda: tries(s) == "1")
        expect(state(s) == "waitinginput", f"the wrong net income: {box.get('text')!r}")
        wait_for("the box beside the page", lambda: box_count(s) == 1)
        s.display.key("Escape")
        wait_for("the box to close on Esc", lambda: box_count(s) == 0 and not s.popups())
        expect(tries(s) == "1", f"Esc checked: tries {tries(s)}")
        s.shot("box-closed-by-esc")
        # On to the net income with Tab.
        for _ in range(10):
            if grid()["current"] == [8, 2]:
                break
            now = grid()["current"]
            s.display.key("Tab")
            wait_for("Tab to move on", lambda: grid()["current"] != now)
        at(8, 2)
        s.display.type(str(v["SALES"] - total))
        enter_check(s)
        complete(s, "income-statement.xml")
        for r, c in ((2, 2), (4, 1)):
            expect(cell(r, c)["text"].strip(), f"the cell {r},{c} lost its amount")


CASES = (keys_alone, skipped_cell_keys)
