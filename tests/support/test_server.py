#!/usr/bin/env python3
"""A local HTTP server for the tests: 127.0.0.1 only, on a port the system
chooses, printed on the first line of stdout as "PORT <n>".

It serves the files of --root, answers "/mathserver/MathServ" from the canned
answers of --answers (a JSON file: {"text": {expr: answer}, "image": {expr:
gif}, "plot": {expr: gif}}), and plays scripted replies per path and attempt.
Every request is logged as one JSON line in --log ("request": method, path,
query, headers, body, connection id, attempt, start; written before the
reply goes out), followed by its "end" (status, outcome, end time); the same
lines, and connection ends ("closed"), go to stdout as "EVENT <json>" unless
--quiet is given (a server started by hand in a terminal, and the tests'
helper, which reads the log: every request's line is written before its
reply, so a stdout nobody reads fills up and holds every reply after it).

Commands arrive on stdin, one JSON object a line (the end of stdin stops the
server, unless --serve-forever); each is answered "OK <n>":
  {"cmd": "route", "path": "/p", "attempts": [reply, ...]}  (the last repeats)
  {"cmd": "route", "path": "/p", "query": {"item": "2"}, "attempts": [...]}
                                     only requests whose query holds these
                                     values; counted apart (an assignment's
                                     items, faults per item and attempt)
  {"cmd": "release", "path": "/p"}   held replies of that path go on
  {"cmd": "clear"}                   routes and attempt counts forgotten
  {"cmd": "quit"}
A reply: "status" (200), "headers" {}, "body" (text) or "body_file" (under
--root), "content_type", "hold" (after "partial" bytes of the body, wait for
a release or the client's end), "reset" (after "partial" bytes, close with a
TCP reset), "truncate" (announce the whole body, send that many bytes,
close), "malformed" (no HTTP at all), "length" (announce that many bytes
whatever the body holds, send the body, close: a server that lies about it).

  {"cmd": "results", "path": "/p"}   the path takes result posts (below)
  {"cmd": "faults", "path": "/p", "seed": 7, "share": 0.3}
                                     a seeded random share of the path's
                                     requests fails (500, reset, hold,
                                     truncated "OK", redirect, "OK" with 500);
                                     the fault is logged with the request
A held reply is announced as {"event": "held", "path"} when the hold starts.

A result path (--results PATH, or the command) answers "OK" unless a route
says otherwise. A body sent as "application/x-binary" is unscrambled with the
player's key byte (ResultScrambleKey, read from src/player/ServerReply.h) and
logged as "plain" beside the raw body; a post whose reply started "OK" with a
2xx status and went out in full is logged again as {"event": "accepted",
"path", "query", "plain"}: the posts the player may count as saved.

--script FILE runs the commands of a JSON file (a list of them) at the start,
so a server started by hand (--serve-forever) can play scripted assignments.
"""
import argparse
import http.server
import json
import mimetypes
import os
import random
import re
import select
import socket
import struct
import sys
import threading
import time
import urllib.parse

for _v in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
    os.environ.pop(_v, None)

LOCK = threading.Lock()
ROUTES = {}      # path -> list of replies
ATTEMPTS = {}    # path -> count
RELEASES = {}    # path -> threading.Event of the current holds
NEXT_CONN = [0]
ARGS = None


def emit(record):
    line = json.dumps(record, sort_keys=True)
    with LOCK:
        with open(ARGS.log, "a", encoding="utf-8") as f:
            f.write(line + "\n")
        if not ARGS.quiet:
            sys.stdout.write("EVENT " + line + "\n")
            sys.stdout.flush()


def release_event(path):
    with LOCK:
        ev = RELEASES.get(path)
        if ev is None or ev.is_set():
            ev = threading.Event()
            RELEASES[path] = ev
        return ev


def query_key(path, query):
    return path + "?" + "&".join("%s=%s" % (k, query[k]) for k in sorted(query)) if query else path


QUERY_ROUTES = {}  # path -> list of query dicts with routes of their own
RESULT_PATHS = set()
FAULTS = {}  # path -> (random.Random, share)
FAULT_KINDS = [
    ("status 500", {"status": 500, "body": "<html>Internal Server Error</html>"}),
    ("reset", {"reset": True, "partial": 0}),
    ("hold", {"hold": True, "body": "OK"}),
    ("truncated OK", {"body": "OK\r\nTIME:1/2/2026 9:00 AM", "truncate": 2}),
    ("redirect", {"status": 302, "headers": {"Location": "/elsewhere"}, "body": "OK"}),
    ("OK with status 500", {"status": 500, "body": "OK"}),
]


def scramble_key():
    """The player's scrambling byte, from the one line that defines it."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "src", "player", "ServerReply.h"), encoding="utf-8") as f:
        m = re.search(r"ResultScrambleKey\s*=\s*(0x[0-9A-Fa-f]+|\d+)", f.read())
    return int(m.group(1), 0)


SCRAMBLE_KEY = scramble_key()


def route_key(url):
    """The route a request takes: the first query route of its path whose
    values its query holds, else the path's own."""
    query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
    for q in QUERY_ROUTES.get(url.path, []):
        if all(query.get(k, [None])[-1] == v for k, v in q.items()):
            return query_key(url.path, q)
    return url.path


def run_command(cmd):
    if cmd["cmd"] == "route":
        with LOCK:
            q = {k: str(v) for k, v in cmd.get("query", {}).items()}
            key = query_key(cmd["path"], q)
            if q and q not in QUERY_ROUTES.setdefault(cmd["path"], []):
                QUERY_ROUTES[cmd["path"]].append(q)
            ROUTES[key] = cmd["attempts"]
            ATTEMPTS[key] = 0
    elif cmd["cmd"] == "results":
        with LOCK:
            RESULT_PATHS.add(cmd["path"])
    elif cmd["cmd"] == "faults":
        with LOCK:
            FAULTS[cmd["path"]] = (random.Random(cmd.get("seed", 0)), float(cmd.get("share", 0.3)))
    elif cmd["cmd"] == "release":
        release_event(cmd["path"]).set()
    elif cmd["cmd"] == "clear":
        with LOCK:
            ROUTES.clear()
            ATTEMPTS.clear()
            QUERY_ROUTES.clear()


def canned_math(query):
    answers = {}
    if ARGS.answers:
        with open(ARGS.answers, encoding="utf-8") as f:
            answers = json.load(f)
    folder = os.path.dirname(ARGS.answers) if ARGS.answers else ARGS.root
    if "plot" in query:
        name = answers.get("plot", {}).get(query["plot"][0], "plot.gif")
        with open(os.path.join(folder, name), "rb") as f:
            return 200, "image/gif", f.read()
    expr = query.get("expr", [""])[0]
    if query.get("form", [""])[0] == "input":
        text = answers.get("text", {}).get(expr)
        if text is None:
            text = expr  # an expression the server has no answer for comes back as it was sent
        return 200, "text/plain", text.encode("utf-8")
    name = answers.get("image", {}).get(expr, "formula.gif")
    with open(os.path.join(folder, name), "rb") as f:
        return 200, "image/gif", f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        # Headers and body go out in separate writes: without this each reply
        # waits for the client's delayed acknowledgement.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with LOCK:
            NEXT_CONN[0] += 1
            self.conn_id = NEXT_CONN[0]

    def finish(self):
        try:
            super().finish()
        finally:
            emit({"event": "closed", "conn": self.conn_id, "time": time.time()})

    def log_message(self, *args):
        pass

    def handle_one(self):
        start = time.time()
        url = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        with LOCK:
            key = route_key(url)
            attempt = ATTEMPTS.get(key, 0)
            ATTEMPTS[key] = attempt + 1
            script = ROUTES.get(key)
            result_path = url.path in RESULT_PATHS
            fault = None
            if url.path in FAULTS:
                rng, share = FAULTS[url.path]
                if rng.random() < share:
                    fault = FAULT_KINDS[rng.randrange(len(FAULT_KINDS))]
        record = {"event": "request", "conn": self.conn_id, "method": self.command, "path": url.path,
                  "query": url.query, "headers": {k: v for k, v in self.headers.items()},
                  "body": body.decode("latin-1"), "attempt": attempt, "start": start}
        plain = body
        if result_path and self.headers.get("Content-Type", "") == "application/x-binary":
            plain = bytes(b ^ SCRAMBLE_KEY for b in body)
        if result_path:
            record["plain"] = plain.decode("latin-1")
        if fault:
            record["fault"] = fault[0]
        # Logged before the reply goes out, so a client that has its answer
        # finds its request in the log.
        emit(record)
        reply = None
        if script:
            reply = script[min(attempt, len(script) - 1)]
        elif result_path:
            reply = {"body": "OK", "content_type": "text/plain"}
        if fault:
            reply = fault[1]
        status, outcome = self.answer(url, reply)
        emit({"event": "end", "conn": self.conn_id, "path": url.path, "attempt": attempt,
              "end": time.time(), "status": status, "outcome": outcome})
        if (result_path and outcome == "sent" and 200 <= status < 300
                and self.sent_body.startswith(b"OK")):
            emit({"event": "accepted", "path": url.path, "query": url.query, "plain": plain.decode("latin-1")})

    def answer(self, url, reply):
        self.sent_body = b""
        if reply is None:
            if url.path == "/mathserver/MathServ":
                status, ctype, data = canned_math(urllib.parse.parse_qs(url.query, keep_blank_values=True))
            else:
                path = os.path.normpath(os.path.join(ARGS.root, url.path.lstrip("/")))
                if not path.startswith(os.path.abspath(ARGS.root)) or not os.path.isfile(path):
                    status, ctype, data = 404, "text/html", b"<html>not found</html>"
                else:
                    with open(path, "rb") as f:
                        data = f.read()
                    status = 200
                    ctype = mimetypes.guess_type(path)[0] or "application/octet-stream"
            reply = {"status": status, "content_type": ctype, "_data": data}
        if reply.get("malformed"):
            self.wfile.write(b"THIS IS NOT HTTP AT ALL\r\n\r\n")
            self.wfile.flush()
            self.close_connection = True
            return 0, "malformed"
        status = reply.get("status", 200)
        if "_data" in reply:
            data = reply["_data"]
        elif "body_file" in reply:
            with open(os.path.join(ARGS.root, reply["body_file"]), "rb") as f:
                data = f.read()
        else:
            data = reply.get("body", "").encode("utf-8")
        full = data
        partial = min(reply.get("partial", 0), len(data))
        if reply.get("reset") and reply.get("partial") is None:
            self.reset()
            return status, "reset"
        self.send_response(status)
        if reply.get("content_type") is not None:
            self.send_header("Content-Type", reply["content_type"])
        for k, v in reply.get("headers", {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(reply.get("length", len(data))))
        self.end_headers()
        if "length" in reply:
            self.wfile.write(data)
            self.wfile.flush()
            self.close_connection = True
            return status, "lying length"
        if reply.get("reset"):
            self.wfile.write(data[:partial])
            self.wfile.flush()
            self.reset()
            return status, "reset"
        if "truncate" in reply:
            self.wfile.write(data[:reply["truncate"]])
            self.wfile.flush()
            self.close_connection = True
            return status, "truncated"
        if reply.get("hold"):
            ev = release_event(self.path.split("?")[0])
            self.wfile.write(data[:partial])
            self.wfile.flush()
            emit({"event": "held", "conn": self.conn_id, "path": url.path})
            while not ev.wait(0.02):
                r, _, _ = select.select([self.connection], [], [], 0)
                if r:
                    try:
                        peek = self.connection.recv(1, socket.MSG_PEEK)
                    except OSError:
                        peek = b""
                    if not peek:
                        self.close_connection = True
                        return status, "client closed while held"
            data = data[partial:]
        self.wfile.write(data)
        self.wfile.flush()
        self.sent_body = full
        return status, "sent"

    def reset(self):
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.close_connection = True
        self.connection.close()

    def do_any(self):
        try:
            self.handle_one()
        except (BrokenPipeError, ConnectionResetError, OSError):
            self.close_connection = True

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_OPTIONS = do_PATCH = do_any

    def handle_one_request(self):
        # Verbs of any name reach do_any.
        try:
            self.raw_requestline = self.rfile.readline(65537)
            if not self.raw_requestline:
                self.close_connection = True
                return
            if not self.parse_request():
                return
            self.do_any()
            self.wfile.flush()
        except (TimeoutError, OSError):
            self.close_connection = True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def commands(server):
    n = 0
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        n += 1
        cmd = json.loads(line)
        run_command(cmd)
        with LOCK:
            sys.stdout.write("OK %d\n" % n)
            sys.stdout.flush()
        if cmd["cmd"] == "quit":
            break
    for ev in list(RELEASES.values()):
        ev.set()
    server.shutdown()


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--answers")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--script", help="a JSON list of commands run at the start")
    p.add_argument("--results", action="append", default=[], help="a path that takes result posts (repeatable)")
    p.add_argument("--serve-forever", action="store_true",
                   help="ignore stdin (started by hand); otherwise the end of stdin stops the server")
    p.add_argument("--quiet", action="store_true",
                   help="no EVENT lines on stdout (the --log file holds them)")
    ARGS = p.parse_args()
    ARGS.root = os.path.abspath(ARGS.root)
    RESULT_PATHS.update(ARGS.results)
    if ARGS.script:
        with open(ARGS.script, encoding="utf-8") as f:
            for cmd in json.load(f):
                run_command(cmd)
    server = Server(("127.0.0.1", ARGS.port), Handler)
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    if not ARGS.serve_forever:
        threading.Thread(target=commands, args=(server,), daemon=True).start()
    server.serve_forever(poll_interval=0.05)


if __name__ == "__main__":
    main()
