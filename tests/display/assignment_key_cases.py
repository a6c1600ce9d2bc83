"""The example homework and test played from the test server with the keys
alone on a real display: every item answered, one left unfinished and come
back to, and the hand-in pressed, all through the keys (F6 to the button
bar and the title bar, Tab along a bar, the arrows in the question strip,
Enter or Space on the button with the keys). What is posted is read from the
server's log; the button with the keys must wear a mark that shows it.
Boxes that the player asks through the script channel (not windows on the
screen) are answered there. Registered by play_on_display.py."""

import json
import os
import re
import urllib.parse

from key_cases import box_count
from panel_cases import AssignmentServer
from screen import Session, expect, wait_for


def focused(s):
    return [c["name"] for c in s.player.request("controls") if c.get("focused")]


def keys_to(s, keys, name):
    """keys pressed; name then has the keys."""
    s.display.key(*keys)
    try:
        wait_for(f"{name} to have the keys after {' '.join(keys)}", lambda: focused(s) == [name])
    except AssertionError:
        raise AssertionError(f"after {' '.join(keys)} {focused(s) or 'nothing'} has the keys, not {name}") from None


def tab_to(s, name, limit=12):
    """Tab along the bar until name has the keys."""
    for _ in range(limit):
        if focused(s) == [name]:
            return
        before = focused(s)
        s.display.key("Tab")
        wait_for("Tab to move the keys", lambda: focused(s) != before)
    expect(focused(s) == [name], f"Tab never reached {name}: {focused(s)} has the keys")


def typed(s, name, text):
    """text typed where the keys are: into name."""
    expect(focused(s) == [name], f"{focused(s)} has the keys, not {name}")
    s.display.type(text)
    wait_for(f"{name} to hold {text}", lambda: s.control(name)["text"] == text)


def question(s):
    return int(s.player.get("CurQuestion"))


def changed(a, b, rect):
    """How many pixels of rect differ between two screenshots."""
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if a.pixel(x, y) != b.pixel(x, y))


def marked(s, name, keys, label):
    """keys give name the keys; its face on the screen then differs from
    before (the mark of the keys)."""
    rect = s.shown(name)["rect"]
    before = s.shot(f"{label}-before")
    keys_to(s, keys, name)
    after = wait_for(f"{name} to show the keys' mark",
                     lambda: (lambda img: img if changed(before, img, rect) >= 12 else None)(s.shot(label)))
    return after


def posts(server):
    """The result posts logged, decoded, in order."""
    with open(server.log, encoding="utf-8") as f:
        lines = [json.loads(line) for line in f if line.strip()]
    return [urllib.parse.unquote_plus(r.get("plain") or r.get("body", "")) for r in lines
            if r.get("event") == "request" and r.get("path") == "/submit"]


def answer_asked(s, count, button):
    """A box asked through the script channel beyond the first count,
    answered with button."""
    box = s.player.prompt_after(count, "the player's question")
    s.player.answer(box, button)
    return box


def check_by_keys(s):
    """Enter in the last answer checks; a feedback box beside the page
    closes on Enter."""
    count = len(s.player.prompts)
    s.display.key("Return")
    box = s.player.prompt_after(count, "the feedback of the check")
    # A box beside the page is shown before the channel hears of it; any
    # other box the player asks through the channel.
    if box_count(s) != 1:
        s.player.answer(box, box.get("default") or box["buttons"][0])
        return
    s.wait_box_keys("the feedback box")
    s.display.key("Return")
    wait_for("the box to close on Enter", lambda: box_count(s) == 0)


def keys_test(args):
    """test: question 1 answered; F6 takes the keys to the strip, Right and
    Enter open question 2, left unanswered for question 3 (Right, Space),
    which is answered; Home and Enter bring back question 1, End, Left and
    Enter question 2, which is answered then; Tab along the bar to Submit
    Test, Enter hands the test in; every question is posted right, and F6
    reaches the summary's buttons. Each control the keys land on wears a
    mark."""
    workdir = os.path.join(args.out, "keys_test")
    with AssignmentServer(args, workdir) as server:
        with Session(args, "keys_test", None, ["--page", server.url("test.html")]) as s:
            wait_for("A1 to have the keys", lambda: focused(s) == ["A1"])
            typed(s, "A1", "20")
            keys_to(s, ["Return"], "A2")
            typed(s, "A2", "30")
            marked(s, "NavButton1", ["F6"], "strip-keys")
            marked(s, "NavButton2", ["Right"], "strip-right")
            keys_to(s, ["Return"], "A1")
            expect(question(s) == 2, f"question {question(s)} shows, not 2")
            # Question 2 left with nothing typed: Space on the strip's next.
            keys_to(s, ["F6"], "NavButton2")
            keys_to(s, ["Right"], "NavButton3")
            keys_to(s, ["space"], "A1")
            expect(question(s) == 3, f"question {question(s)} shows, not 3")
            typed(s, "A1", "25")
            keys_to(s, ["Return"], "A2")
            typed(s, "A2", "20")
            # Back to question 1 (Home), its answers kept; then question 2.
            keys_to(s, ["F6"], "NavButton3")
            keys_to(s, ["Home"], "NavButton1")
            keys_to(s, ["Return"], "A1")
            expect(question(s) == 1 and s.control("A2")["text"] == "30", "question 1 did not come back as answered")
            keys_to(s, ["F6"], "NavButton1")
            keys_to(s, ["End"], "NavButton3")
            keys_to(s, ["Left"], "NavButton2")
            keys_to(s, ["Return"], "A1")
            expect(question(s) == 2, f"question {question(s)} shows, not 2")
            typed(s, "A1", "8")
            keys_to(s, ["Return"], "A2")
            typed(s, "A2", "6")
            keys_to(s, ["F6"], "NavButton2")
            marked(s, "btnRight", ["Tab"], "arrow-keys")
            tab_to(s, "btnSubmitTest")
            s.shot("submit-keys")
            count = len(s.player.prompts)
            s.display.key("Return")
            wait_for("the summary", lambda: s.on_screen("frmTestSummary"))
            expect(len(s.player.prompts) == count, f"the hand-in asked: {s.player.prompts[count:]}")
            sent = posts(server)
            for item in (1, 2, 3):
                expect(any(re.search(r"(^|&)item=%d&correct=1&" % item, p) for p in sent),
                       f"question {item} is not posted right:\n" + "\n".join(sent))
            expect(s.player.widget("fldScore")["text"].startswith("100%"),
                   f"the summary's score: {s.player.widget('fldScore')['text']!r}")
            s.display.key("F6")
            wait_for("a summary button to have the keys",
                     lambda: focused(s) in (["btnReviewTest"], ["btnPrintSummary"]))
            name = focused(s)[0]
            other = "btnPrintSummary" if name == "btnReviewTest" else "btnReviewTest"
            if s.on_screen(other):
                marked(s, other, ["Tab"], "summary-keys")


def keys_homework(args):
    """homework: item 1 answered right and checked with Enter; F6 and Tab to
    the next arrow, Enter opens item 2, which is left unfinished (one answer
    typed; its arrow asks, No leaves it); item 3 answered right; Shift+Tab
    to the previous arrow brings back item 2, which keeps its answer and is
    finished; Shift+F6 reaches Submit Homework, which Enter presses. The
    arrows and Submit Homework wear the mark of the keys."""
    workdir = os.path.join(args.out, "keys_homework")
    with AssignmentServer(args, workdir) as server:
        with Session(args, "keys_homework", None, ["--page", server.url("homework.html")]) as s:
            def answer(first, second):
                wait_for("A1 to have the keys", lambda: focused(s) == ["A1"])
                typed(s, "A1", first)
                keys_to(s, ["Return"], "A2")
                typed(s, "A2", second)
                check_by_keys(s)
                wait_for("the item to be complete", lambda: s.player.get("ProblemState") == "complete")

            def next_item(expect_item, asked=None):
                s.display.key("F6")
                wait_for("the bar to have the keys", lambda: focused(s) and focused(s) != ["A1"]
                         and focused(s) != ["A2"])
                tab_to(s, "btnExArrowRight")
                count = len(s.player.prompts)
                s.display.key("Return")
                if asked:
                    box = answer_asked(s, count, asked)
                    expect("You will not receive credit" in box["text"], f"unexpected box {box}")
                wait_for(f"item {expect_item}", lambda: question(s) == expect_item)

            answer("1.5", "15")
            next_item(2)
            wait_for("A1 to have the keys", lambda: focused(s) == ["A1"])
            typed(s, "A1", "25")
            next_item(3, asked="No")
            answer("10", "30")
            # Back to item 2 by the previous arrow.
            s.display.key("F6")
            wait_for("the bar to have the keys", lambda: focused(s) not in (["A1"], ["A2"], []))
            for _ in range(12):
                if focused(s) == ["btnExArrowLeft"]:
                    break
                before = focused(s)
                s.display.key("shift+Tab")
                wait_for("Shift+Tab to move the keys", lambda: focused(s) != before)
            s.shot("left-arrow-keys")
            expect(focused(s) == ["btnExArrowLeft"], f"Shift+Tab never reached the previous arrow: {focused(s)}")
            s.display.key("Return")
            wait_for("item 2", lambda: question(s) == 2)
            wait_for("item 2's answer kept", lambda: s.control("A1")["text"] == "25")
            wait_for("A1 to have the keys", lambda: focused(s) == ["A1"])
            s.display.key("End", "BackSpace", "BackSpace")
            wait_for("A1 to be empty", lambda: s.control("A1")["text"] == "")
            answer("25", "20")
            marked(s, "btnSubmitHomework", ["shift+F6"], "submit-keys")
            count = len(s.player.prompts)
            s.display.key("Return")
            box = s.player.prompt_after(count, "what Submit Homework says")
            s.shot("submitted")
            s.player.answer(box, box.get("default") or box["buttons"][0])
            sent = posts(server)
            for item in (1, 2, 3):
                expect(any(re.search(r"(^|&)item=%d&" % item, p) and 'state="complete"' in p for p in sent),
                       f"item {item} is not posted complete:\n" + "\n".join(sent))


def same_face(s, name, before, label):
    """name's face on the screen is the one it had in the screenshot before
    (the mark of the keys drawn as it was)."""
    rect = s.shown(name)["rect"]
    wait_for(f"{name} to look as it did with the keys",
             lambda: (lambda img: img if changed(before, img, rect) == 0 else None)(s.shot(label)))


def refused_test_box(args):
    """test: question 1 half answered; Tab along the bar to Submit Test,
    Enter: No in the box that says the question is not complete, No in the
    one that asks whether to submit the test. The keys are
    back on Submit Test, which wears its mark as before the box; F6 takes
    them into the problem, where typed digits go into its answer; nothing
    was handed in."""
    workdir = os.path.join(args.out, "refused_test_box")
    with AssignmentServer(args, workdir) as server:
        with Session(args, "refused_test_box", None, ["--page", server.url("test.html")]) as s:
            wait_for("A1 to have the keys", lambda: focused(s) == ["A1"])
            typed(s, "A1", "20")
            keys_to(s, ["F6"], "NavButton1")
            tab_to(s, "btnSubmitTest")
            before = s.shot("submit-keys")
            count = len(s.player.prompts)
            s.display.key("Return")
            box = answer_asked(s, count, "No")
            expect("You have not completed all parts of this exercise." in box["text"], f"unexpected box {box}")
            box = answer_asked(s, count + 1, "No")
            expect("Are you sure you want to submit your test?" in box["text"], f"unexpected box {box}")
            wait_for("Submit Test to have the keys back", lambda: focused(s) == ["btnSubmitTest"])
            same_face(s, "btnSubmitTest", before, "after-no")
            keys_to(s, ["F6"], "A1")
            s.display.type("5")
            wait_for("the digit typed into A1", lambda: s.control("A1")["text"] == "205")
            expect(not any("state=" in p for p in posts(server)), "the test was handed in:\n"
                   + "\n".join(posts(server)))


def refused_homework_box(args):
    """homework: item 1 half answered; Shift+F6 to Submit Homework, Enter:
    No in the warning that the item earns no credit yet, OK in "There is
    nothing more to submit". The keys are back on Submit Homework, which
    wears its mark as before; the next Enter presses it again (its warning
    comes back) and checks nothing: no try is posted."""
    workdir = os.path.join(args.out, "refused_homework_box")
    with AssignmentServer(args, workdir) as server:
        with Session(args, "refused_homework_box", None, ["--page", server.url("homework.html")]) as s:
            wait_for("A1 to have the keys", lambda: focused(s) == ["A1"])
            typed(s, "A1", "1.5")
            keys_to(s, ["shift+F6"], "btnSubmitHomework")
            before = s.shot("submit-keys")
            count = len(s.player.prompts)
            s.display.key("Return")
            box = answer_asked(s, count, "No")
            expect("You will not receive credit" in box["text"], f"unexpected box {box}")
            box = answer_asked(s, count + 1, "OK")
            expect(box["text"].startswith("There is nothing more to submit"), f"unexpected box {box}")
            wait_for("Submit Homework to have the keys back", lambda: focused(s) == ["btnSubmitHomework"])
            same_face(s, "btnSubmitHomework", before, "after-ok")
            count = len(s.player.prompts)
            s.display.key("Return")
            box = s.player.prompt_after(count, "what Submit Homework says again")
            s.player.answer(box, "Yes" if "Yes" in box["buttons"] else box.get("default") or box["buttons"][0])
            expect("You will not receive credit" in box["text"], f"Enter did not press Submit Homework: {box}")
            expect(not any('tries="1"' in p for p in posts(server)), "a try was posted:\n"
                   + "\n".join(posts(server)))


def frame_ink(image, rect):
    """Dark pixels on the edge of rect: a dotted frame round it."""
    x0, y0, w, h = rect
    edge = [(x, y0) for x in range(x0, x0 + w)] + [(x, y0 + h - 1) for x in range(x0, x0 + w)]
    edge += [(x0, y) for y in range(y0, y0 + h)] + [(x0 + w - 1, y) for y in range(y0, y0 + h)]
    return sum(1 for x, y in edge if sum(image.pixel(x, y)) < 3 * 100)


def choice_mark(args):
    """savings-quiz: the first question, a choice with one pick, has the
    keys as the problem opens: its first answer wears the dotted frame
    before anything is picked; Down picks it, Down again the second answer,
    and the frame goes with the pick; F6 takes the keys to the bar, and the frame goes."""
    with Session(args, "choice_mark", "savings-quiz.xml") as s:
        wait_for("M1 to have the keys", lambda: focused(s) == ["M1"])
        items = s.shown("M1")["items"]
        first, second = items[0]["button"], items[1]["button"]

        def framed(label, rect, other):
            image = s.shot(label)
            return image if frame_ink(image, rect) >= 8 and frame_ink(image, other) < 4 else None

        def picked(n):
            wait_for(f"answer {n} picked", lambda: [i for i, it in enumerate(s.shown("M1")["items"])
                                                    if it.get("checked")] == [n])

        wait_for("the first answer framed", lambda: framed("start", first, second))
        s.display.key("Down")
        picked(0)
        wait_for("the frame on the first answer picked", lambda: framed("first-picked", first, second))
        s.display.key("Down")
        picked(1)
        wait_for("the frame on the second answer", lambda: framed("second-picked", second, first))
        s.display.key("F6")
        wait_for("the keys to leave the choice", lambda: focused(s) != ["M1"])
        wait_for("no frame once the keys are gone", lambda: (lambda img: img if frame_ink(img, first) < 4
                                                              and frame_ink(img, second) < 4 else None)(s.shot("bar")))


CASES = (keys_test, keys_homework, choice_mark, refused_test_box, refused_homework_box)
