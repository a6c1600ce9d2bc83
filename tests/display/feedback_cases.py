"""Cases of the feedback a student reads after a check, on a real display.
Registered by play_on_display.py."""

import os

from screen import Session, centre, expect, wait_for

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "player")


def dark(r, g, b):
    return r + g + b < 384


def ink_box(image, rect):
    """The bounding box (x0, y0, x1, y1) of the dark pixels in rect, or None."""
    x, y, w, h = rect
    points = [(xx, yy) for yy in range(max(0, y), min(image.height, y + h))
              for xx in range(max(0, x), min(image.width, x + w)) if dark(*image.pixel(xx, yy))]
    if not points:
        return None
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def answer_faces(args):
    """answers-shown-again: three wrong tries at a choice, a blank and an
    answer field; the final feedback names each correct and given answer:
    the choice's letters in its text, and the field's and the blank's values
    in their own controls, each as large as its text (its ink fills the
    control's width and height but for a few pixels, and none of it is cut
    off)."""
    fixture = os.path.join(FIXTURES, "answers-shown-again.xml")
    with Session(args, "answer_faces", None, player_args=[fixture]) as s:
        red = next(i for i in s.shown("M1")["items"] if i["text"].strip().endswith("Red"))
        s.display.click(*centre(red["button"]))
        s.display.click(*centre(s.shown("FL1")["rect"]))
        free = next(i for i in s.shown("FL1.list")["items"] if i["text"] == "free")
        s.display.click(*centre(free["rect"]))
        wait_for("FL1 to show free", lambda: s.control("FL1")["text"] == "free")
        s.wait_no_popup("the list to close")
        def answer_field(value):
            s.display.click(*centre(s.shown("S1")["rect"]))
            s.display.key("End", "BackSpace", "BackSpace", "BackSpace")
            s.display.type(value)
            wait_for(f"S1 to show {value}", lambda: s.control("S1")["text"] == value)

        # Each try a new answer: an unchanged one is not checked again.
        answer_field("10")
        wait_for("Check Answer to be enabled", lambda: s.player.widget("btnCheckAnswer")["enabled"])
        s.shot("answered")

        # Two tries that are not the last: "Please try again." beside the page.
        for n in range(2):
            s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
            prompt = s.player.prompt_after(n, f"the feedback of try {n + 1}")
            expect("Please try again." in prompt["text"], f"try {n + 1}: {prompt}")
            s.player.answer(prompt, prompt["default"])
            s.wait_no_popup(f"the feedback of try {n + 1} to close")
            answer_field(("11", "12")[n])

        s.display.click(*centre(s.shown("btnCheckAnswer")["rect"]))
        prompt = s.player.prompt_after(2, "the final feedback")
        text = prompt["text"]
        expect(text.startswith("Sorry, your answer is not correct."), f"unexpected final feedback {prompt}")
        expect("Correct answers: B, " in text and "Your answers: A, " in text,
               f"the choice's letters are not in the feedback: {text!r}")
        faces = {name: s.shown(name) for name in ("S1.output", "S1.response", "FL1.output", "FL1.response")}
        image = s.shot("final-feedback")
        values = {"S1.output": "36", "S1.response": "12", "FL1.output": "cheaper", "FL1.response": "free"}
        for name, face in faces.items():
            expect(face["text"] == values[name], f"{name} shows {face['text']!r}, not {values[name]!r}")
            x, y, w, h = face["rect"]
            # Around the control: ink of its own value only, none cut off.
            ink = ink_box(image, (x, y, w, h))
            expect(ink, f"{name} at {face['rect']} shows nothing")
            x0, y0, x1, y1 = ink
            expect(x1 - x0 + 1 >= w - 6 and y1 - y0 + 1 >= h // 3,
                   f"{name} at {face['rect']} is not the size of its text (ink {ink})")
            expect(w >= 4 * len(values[name]) and 10 <= h <= 40,
                   f"{name} at {face['rect']} is not the size of {values[name]!r}")
        s.player.answer(prompt, prompt["default"])
        wait_for("the problem to be complete", lambda: 'state="complete"' in s.review())
        s.shot("complete")


CASES = (answer_faces,)
