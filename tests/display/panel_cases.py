"""Cases of the problem panel's face on a real display: the title bar of
assignments, the graph palette beside its graph, the test navigator's arrows,
the learning-aid pictures and the windows' titles. Registered by
play_on_display.py."""

import json
import os
import re
import shutil
import subprocess
import threading
import urllib.parse

from screen import Failure, Session, centre, expect, press_alt_f4, wait_for


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


class AssignmentServer:
    """The test server on 127.0.0.1 (a port the system chooses) serving the
    example assignments; it stops when its stdin closes."""

    def __init__(self, args, workdir, root=None, script=None):
        """root and script: a site and its routes instead of the examples'."""
        here = os.path.dirname(os.path.abspath(__file__))
        root = root or os.path.join(args.examples, "assignments")
        script = script or os.path.join(root, "assignments.json")
        os.makedirs(workdir, exist_ok=True)
        self.log = os.path.join(workdir, "requests.jsonl")
        self.proc = subprocess.Popen(
            ["python3", os.path.join(here, "..", "support", "test_server.py"), "--port", "0", "--root", root,
             "--script", script, "--log", self.log],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        line = self.proc.stdout.readline().decode()
        m = re.match(r"PORT (\d+)", line)
        if not m:
            self.close()
            raise Failure(f"the test server did not start: {line!r}")
        self.port = int(m.group(1))
        # The server goes on writing a line for each request (they are in
        # the log too): read on, so that it never waits on a full pipe.
        threading.Thread(target=self.proc.stdout.read, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def requests(self, path):
        """The queries of the requests of path logged so far, in order."""
        with open(self.log, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f if line.strip()]
        return [r.get("query", "") for r in lines if r.get("event") == "request" and r.get("path") == path]

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def count(image, rect, match):
    """How many pixels of rect (x, y, w, h) match(r, g, b)."""
    x0, y0, w, h = rect
    return sum(1 for y in range(max(0, y0), min(image.height, y0 + h))
               for x in range(max(0, x0), min(image.width, x0 + w)) if match(*image.pixel(x, y)))


def taken(s, what):
    """Waits until the player has taken a move or resize: its window, as the
    script channel lists it, stands where the window manager put it (the
    window manager's word comes first; a control read before the player's
    is still in the old place)."""
    wait_for(what, lambda: tuple(s.control("ControlWindow")["rect"]) == s.display.geometry(s.window))


def resize(s, width, height):
    """The window resized as the student drags it; waits until it has that
    size and the player has laid itself out in it."""
    s.display.run(["xdotool", "windowsize", str(s.window), str(width), str(height)])
    wait_for(f"the window to be {width}x{height}",
             lambda: tuple(s.display.geometry(s.window)[2:]) == (width, height))
    taken(s, f"the player to take the size {width}x{height}")


def move(s, x, y):
    """The window moved; waits until its client area has left its place and
    the player knows it."""
    before = s.display.geometry(s.window)[:2]
    s.display.run(["xdotool", "windowmove", str(s.window), str(x), str(y)])
    wait_for("the window to move", lambda: s.display.geometry(s.window)[:2] != before)
    taken(s, "the player to take the move")


def title_bar(args):
    """homework and test: the title bar's texts (completion, item number,
    points) have their own row under the banner, in order, the item number
    clear of the completion text and the points after it, nothing over
    anything else or the hand-in button; so also in a narrower window."""
    workdir = os.path.join(args.out, "title_bar")
    with AssignmentServer(args, workdir) as server:
        for page in ("homework", "test"):
            with Session(args, f"title_bar_{page}", None, ["--page", server.url(page + ".html")]) as s:
                for width in (None, 800):
                    if width:
                        resize(s, width, 700)
                    when = f"{page} {width or 'at the start'}"
                    names = ("lblBanner", "lblCompleted", "lblCurQuestion", "lblStats", "btnSubmitHomework")
                    rects = wait_for("the item texts", lambda: (lambda r: r if all(
                        r[n] for n in names[:4]) else None)({n: s.on_screen(n) for n in names}))
                    s.shot(f"title-{width or 'start'}")
                    shown = [(n, r) for n, r in rects.items() if r]
                    for i, (a, ra) in enumerate(shown):
                        for b, rb in shown[i + 1:]:
                            expect(not overlaps(ra, rb), f"{when}: {a} {ra} overlaps {b} {rb}")
                    banner, done, number, stats = (rects[n] for n in names[:4])
                    expect(done[1] >= banner[1] + banner[3], f"{when}: the texts share the banner's row")
                    for n in ("lblCurQuestion", "lblStats"):
                        r = rects[n]
                        expect(abs((r[1] + r[3] // 2) - (done[1] + done[3] // 2)) <= 1, f"{when}: {n} off the row")
                    expect(number[0] >= done[0] + done[2] + 10, f"{when}: the item number is not clear of {done}")
                    expect(stats[0] == number[0] + number[2] + 15, f"{when}: the points are not 15 after the number")
                    window = s.display.geometry(s.window)
                    for n, r in shown:
                        expect(inside(r, window), f"{when}: {n} {r} leaves the window {window}")


def palette_shown(s, when):
    """The graph palette right of the problem area, inside the window, drawn."""
    palette = wait_for("the graph palette", lambda: s.on_screen("frmGraphPalette"))
    problem = s.on_screen("pnlMain")
    window = s.display.geometry(s.window)
    expect(palette[0] >= problem[0] + problem[2], f"{when}: the palette {palette} is over the problem {problem}")
    expect(inside(palette, window), f"{when}: the palette {palette} is not inside the window {window}")
    expect(not s.popups(), f"{when}: the palette (or something else) is a window of its own: {s.popups()}")
    # Its tool faces: dark strokes on light buttons. After a resize the window
    # manager shows the window before the player has repainted it: looked at
    # again until it is drawn.
    def ink():
        dark = count(s.shot(f"palette-{when}"), palette, lambda r, g, b: r + g + b < 3 * 110)
        return dark if dark > 100 else None
    wait_for(f"{when}: the palette at {palette} drawn (over 100 dark pixels)", ink)


def graph_palette(args):
    """supply-demand-drawing: the drawing graph's palette sits beside the
    problem in the player's window, not over it, and stays there when the
    window is moved and resized."""
    with Session(args, "graph_palette", "supply-demand-drawing.xml") as s:
        palette_shown(s, "start")
        move(s, 40, 30)
        palette_shown(s, "moved")
        resize(s, 1150, 820)
        palette_shown(s, "larger")
        resize(s, 900, 640)
        palette_shown(s, "smaller")


def pointing(image, rect):
    """Which way the arrow drawn in rect points: -1 left, 1 right. The mark is
    the dark part of the face; a triangle has most of its ink on the side of
    its base, away from its tip."""
    x0, y0, w, h = rect
    ink = {}
    for y in range(y0 + 2, y0 + h - 2):
        for x in range(x0 + 2, x0 + w - 2):
            r, g, b = image.pixel(x, y)
            if r + g + b < 350:
                ink[(x, y)] = 350 - (r + g + b)
    expect(ink, f"no arrow drawn at {rect}")
    xs = [p[0] for p in ink]
    middle = (min(xs) + max(xs)) / 2
    before = sum(v for p, v in ink.items() if p[0] < middle)
    after = sum(v for p, v in ink.items() if p[0] >= middle)
    return -1 if after > before else 1


def nav_arrows(args):
    """test: each arrow of the question navigator points the way a click on it
    moves (next and last right, previous and first left)."""
    workdir = os.path.join(args.out, "nav_arrows")
    with AssignmentServer(args, workdir) as server:
        with Session(args, "nav_arrows", None, ["--page", server.url("test.html")]) as s:
            steps = (("btnRight", 2), ("btnEnd", 3), ("btnLeft", 2), ("btnStart", 1))
            for arrow, question in steps:
                before = int(s.player.get("CurQuestion"))
                rect = wait_for(f"the {arrow} arrow", lambda: s.on_screen(arrow))
                image = s.shot(f"before-{arrow}")
                face = pointing(image, rect)
                s.display.click(*centre(rect))
                wait_for(f"question {question} after {arrow}", lambda: int(s.player.get("CurQuestion")) == question)
                moved = 1 if question > before else -1
                expect(face == moved, f"{arrow} points {'right' if face > 0 else 'left'} but moves "
                                      f"{'right' if moved > 0 else 'left'}")


def aid_pictures(args):
    """price-elasticity: the learning-aid buttons show pictures (several
    colours, no caption), each its own, and keep their hints."""
    with Session(args, "aid_pictures", "price-elasticity.xml") as s:
        image = s.shot("aids")
        faces = []
        for name in ("btnLAMail", "btnLAPrint"):
            w = s.control(name)
            expect(w and w["visible"], f"{name} is not shown")
            expect(w["text"] == "", f"{name} shows the caption {w['text']!r}")
            x, y, bw, bh = w["rect"]
            inner = (x + 6, y + 4, bw - 12, bh - 8)
            face = [image.pixel(px, py) for py in range(inner[1], inner[1] + inner[3])
                    for px in range(inner[0], inner[0] + inner[2])]
            colours = set(face)
            ink = count(image, inner, lambda r, g, b: r + g + b < 3 * 128)
            expect(len(colours) >= 4 and ink >= 15, f"{name} shows no picture ({len(colours)} colours, {ink} dark)")
            faces.append(face)
        expect(faces[0] != faces[1], "the aids show the same picture")
        # The hint comes up over a resting pointer.
        rect = s.on_screen("btnLAPrint")
        s.display.hover(*centre(rect))
        tip = s.display.geometry(s.wait_popup("the Print button's hint"))
        s.shot("hint")
        expect(abs(tip[0] - rect[0]) < 200 and abs(tip[1] - (rect[1] + rect[3])) < 80,
               f"the hint {tip} is not by the button {rect}")


def titles_and_texts(args):
    """The smaller things a student reads: the window says what it plays;
    the supply's constant is never shown as 0 ("Q = P - 0 crates"); the bar
    chart has room for its bars."""
    with Session(args, "titles_and_texts", "supply-demand-drawing.xml") as s:
        title = s.display.window_title(s.window)
        expect(title == "Tarnwell - Drawing a market", f"the window is titled {title!r}")
        text = s.player.request("snapshot")["text"]
        m = re.search(r"Q = P - (\S+) crates", text)
        expect(m and m.group(1) not in ("0", "\u22120"), f"the supply reads {m.group(0) if m else text!r}")
    with Session(args, "titles_and_texts_charts", "budget-charts.xml") as s:
        bars = s.shown("BARS")
        expect(bars["rect"][2] >= 180, f"the bar chart is cramped: {bars['rect']}")
        s.shot("charts")


def submits(workdir, item):
    """The result posts of an item the server has logged so far."""
    posts = []
    try:
        with open(os.path.join(workdir, "requests.jsonl")) as f:
            for line in f:
                r = json.loads(line)
                if (r.get("event") == "request" and r.get("path") == "/submit"
                        and re.search(r"(^|&)item=%d(&|$)" % item, r.get("body", ""))):
                    posts.append(r)
    except FileNotFoundError:
        pass
    return posts


def homework_attempt(args):
    """homework: item 1 answered right, Try Again, a new answer typed; the
    right arrow (No: leave it unfinished) records the new attempt in one post,
    and the left arrow brings back that attempt, not the finished one."""
    workdir = os.path.join(args.out, "homework_attempt")
    with AssignmentServer(args, workdir) as server:
        with Session(args, "homework_attempt", None, ["--page", server.url("homework.html")]) as s:
            def type_into(name, text):
                s.display.click(*centre(s.shown(name)["rect"]))
                s.display.type(text)
                wait_for(f"{name} to show {text}", lambda: s.control(name)["text"] == text)

            def press(name):
                s.display.click(*centre(wait_for(f"{name} to be pressable", lambda: (
                    lambda c: c["rect"] if c and c["visible"] and c["enabled"] else None)(s.control(name)))))

            type_into("A1", "1.5")
            type_into("A2", "15")
            boxes = len(s.player.prompts)
            press("btnCheckAnswer")
            box = s.player.prompt_after(boxes, "the feedback of the check")
            s.player.answer(box, box.get("default") or box["buttons"][0])
            wait_for("the item to be complete", lambda: s.player.get("ProblemState") == "complete")
            s.shot("complete")
            press("btnTryAgain")
            wait_for("a new attempt", lambda: s.player.get("ProblemState") == "waitinginput"
                     and s.control("A1")["text"] == "")
            type_into("A1", "2")
            before = len(submits(workdir, 1))
            boxes = len(s.player.prompts)
            press("btnExArrowRight")
            box = s.player.prompt_after(boxes, "the question before an unfinished item is left")
            expect("You will not receive credit" in box.get("text", ""), f"unexpected box {box}")
            s.player.answer(box, "No")
            wait_for("item 2", lambda: int(s.player.get("CurQuestion")) == 2)
            left = submits(workdir, 1)[before:]
            expect(len(left) == 1, f"leaving item 1 posted {len(left)} records")
            expect("value%3D%222%22" in left[0]["body"], "the record left is not the new attempt")
            press("btnExArrowLeft")
            wait_for("item 1", lambda: int(s.player.get("CurQuestion")) == 1)
            wait_for("the new attempt back", lambda: s.control("A1")["text"] == "2")
            expect(s.control("A2")["text"] == "", "the second answer of the finished attempt is shown")
            expect(s.player.get("ProblemState") == "waitinginput", "the finished attempt is shown")
            expect(s.control("btnCheckAnswer")["visible"], "Check Answer is not offered")
            s.shot("back")


def close_keeps_work(args):
    """expand-product as homework with --review-data: an answer typed and the
    window closed with Alt+F4 keeps the answer in the file, and the next run
    shows it."""
    workdir = os.path.join(args.out, "close_keeps_work")
    os.makedirs(workdir, exist_ok=True)
    review = os.path.join(workdir, "review.xml")
    player_args = ["--homework", "--review-data", review, os.path.join(args.examples, "expand-product.xml")]
    with Session(args, "close_keeps_work", None, player_args) as s:
        s.display.click(*centre(s.shown("P1")["rect"]))
        s.display.type("x*x-6")
        shown = wait_for("P1 to show the answer", lambda: (lambda t: t if t.endswith("6") else None)(
            s.control("P1")["text"]))
        s.shot("typed")
        press_alt_f4(s.display, s.player.proc)
        wait_for("the player to end", lambda: s.player.proc.poll() is not None)
    expect(os.path.exists(review), "closing the window kept nothing")
    with open(review) as f:
        kept = f.read()
    expect('state="waitinginput"' in kept, "the file does not hold the unfinished problem:\n" + kept)
    with Session(args, "close_keeps_work_again", None, player_args) as s:
        wait_for(f"the answer {shown!r} back", lambda: s.control("P1")["text"] == shown)
        s.shot("restored")


def last_try_kept(args):
    """sale-price as homework with --review-data: three wrong answers typed
    and checked with clicks; while the last one's box ("Sorry, your answer
    is not correct.") is still open the file already holds the finished
    problem, and a player killed then comes back with it finished."""
    workdir = os.path.join(args.out, "last_try_kept")
    os.makedirs(workdir, exist_ok=True)
    review = os.path.join(workdir, "review.xml")
    player_args = ["--homework", "--review-data", review, os.path.join(args.examples, "sale-price.xml")]
    with Session(args, "last_try_kept", None, player_args) as s:
        for n, digit in enumerate("123"):
            s.display.click(*centre(s.shown("SALE")["rect"]))
            s.display.key("End")
            s.display.type(digit)
            typed = "123"[:n + 1]
            wait_for(f"SALE to show {typed}", lambda: s.control("SALE")["text"] == typed)
            s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
            prompt = s.player.prompt_after(n, f"the feedback of try {n + 1}")
            if n < 2:
                s.player.answer(prompt, prompt["default"])
                s.wait_no_popup(f"the feedback of try {n + 1} to close")
        expect(prompt["text"].startswith("Sorry, your answer is not correct."), f"final feedback: {prompt}")
        s.wait_popup("the final feedback to show")
        s.shot("final-feedback-open")
        with open(review) as f:
            kept = f.read()
        expect('state="complete"' in kept and 'value="123" name="SALE"' in kept,
               "the last try is not in the file while its box is open:\n" + kept)
    # Session's end kills the player with the box still open.
    with Session(args, "last_try_kept_again", None, player_args) as s:
        expect(s.player.get("ProblemState") == "complete", "the problem came back unfinished")
        s.shot("restored")


def grade_entry(args):
    """A handed-in test opened for grading at its essay, which holds the
    student's answer (so that Enter could be taken for checking it): a grade
    typed into the grade box goes to the server with a click on Submit
    Grade, and another one with Enter in the box."""
    workdir = os.path.join(args.out, "grade_entry")
    site = os.path.join(workdir, "site")
    os.makedirs(site, exist_ok=True)
    shutil.copy(os.path.join(args.examples, "shutdown-essay.xml"), os.path.join(site, "essay.xml"))
    files = {
        "grade-list.xml": '<testresults handedin="12/01/2026 10:00"><ex id="1" essay="1" points="5" lastcorrect="0"/>'
                          "</testresults>",
        "grade.html": "<html><body><object id='player'>"
                      "<param name='GetNavigationListURL' value='grade-list.xml'>"
                      "<param name='GetExerciseURL' value='test/item'><param name='GetResultsURL' value='test/results'>"
                      "<param name='GradeEssay' value='true'><param name='GradeEssayUrl' value='grade'>"
                      "</object></body></html>",
    }
    for name, text in files.items():
        with open(os.path.join(site, name), "w", encoding="utf-8") as f:
            f.write(text)
    review = ('<kivxreviewdata state="complete" step="$$$"><data name="WHY"><rvxml><document>'
              "<text>It covers no costs.</text></document></rvxml></data></kivxreviewdata>")
    script = os.path.join(workdir, "grade.json")
    with open(script, "w", encoding="utf-8") as f:
        json.dump([{"cmd": "route", "path": "/test/item", "attempts": [{"body_file": "essay.xml"}]},
                   {"cmd": "route", "path": "/test/results", "attempts": [{"body": review}]},
                   {"cmd": "route", "path": "/grade", "attempts": [{"body": "OK"}]}], f)

    def grades(server):
        return [urllib.parse.parse_qs(q).get("grade", [""])[0] for q in server.requests("/grade")]

    with AssignmentServer(args, workdir, site, script) as server:
        with Session(args, "grade_entry", None, ["--page", server.url("grade.html")]) as s:
            button = s.shown("btnSubmitGrade")
            box = s.shown("edtGradePoints")
            s.shown("WHY")
            s.shot("grading")
            done = "Your grade has been submitted successfully."
            for n, (grade, press) in enumerate((("3", "click"), ("4", "Return"))):
                s.display.click(*centre(box["rect"]))
                s.display.key("ctrl+a")
                s.display.type(grade)
                wait_for(f"the box to hold {grade}", lambda: s.control("edtGradePoints")["text"] == grade)
                if press == "click":
                    s.display.click(*centre(button["rect"]))
                else:
                    s.display.key(press)
                prompt = s.player.prompt_after(n, f"the grade {grade} to be confirmed ({press})")
                s.shot(f"graded-{grade}")
                expect(prompt.get("text") == done, f"{press} gave {prompt}")
                s.player.answer(prompt, prompt.get("default") or prompt["buttons"][0])
                wait_for(f"the grade {grade} at the server", lambda: grades(server)[n:] == [grade])
            expect(grades(server) == ["3", "4"], f"the server got {grades(server)}")
            expect(len(s.player.prompts) == 2, f"more than the two confirmations: {s.player.prompts}")
            status = s.player.get("ProblemState")
            expect(status == "complete", f"the reviewed essay is {status}")


CASES = (title_bar, graph_palette, nav_arrows, aid_pictures, titles_and_texts, homework_attempt,
         close_keeps_work, last_try_kept, grade_entry)
