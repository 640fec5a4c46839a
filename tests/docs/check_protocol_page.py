#!/usr/bin/env python3
"""Checks docs/protocol.md against a running dtarvinod (the demo set-up).

The page marks what it shows with comments: the code block after
<!-- example request --> is sent as a request, framed as the page says, and
the answer must be the block after <!-- example answer --> (Service_Time may
differ), with the lengths the page gives; the block after <!-- client --> is
run as the page's <!-- client run --> block shows, with $PORT the server's
port, and must print what that block shows.

Exits 1 after listing every difference, so a page that went stale fails the
build.

usage: check_protocol_page.py PAGE PORT
"""
import os
import re
import socket
import subprocess
import sys
import tempfile

HEADER = 50


def blocks(text):
    """The first code block after each <!-- name --> marker, by name."""
    found = {}
    for m in re.finditer(r"<!-- ([a-z ]+) -->\n```[a-z]*\n(.*?)```", text,
                         re.S):
        found[m.group(1)] = m.group(2)
    return found


def exchange(port, text):
    body = text.encode("utf-8") + b"\0"
    with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
        s.sendall(str(len(body)).encode("ascii").ljust(HEADER, b"\0") + body)
        data = b""
        while chunk := s.recv(65536):
            data += chunk
    return data[:HEADER], data[HEADER:]


def without_service_time(text):
    return re.sub(r"<Service_Time>\d+</Service_Time>",
                  "<Service_Time>N</Service_Time>", text)


def main(page, port):
    text = open(page, encoding="utf-8").read()
    shown = blocks(text)
    problems = []
    for name in ("example request", "example answer", "client", "client run"):
        if name not in shown:
            problems.append("no code block after <!-- %s -->" % name)
    if problems:
        return problems

    request = shown["example request"].rstrip("\n")
    answer = shown["example answer"].rstrip("\n")
    said = re.search(r"request text is (\d+) bytes, so the\s+body is (\d+) "
                     r"bytes and the header holds `(\d+)`", text)
    if not said or said.groups() != (str(len(request)), str(len(request) + 1),
                                     str(len(request) + 1)):
        problems.append("the request's lengths are not those of its text (%d)"
                        % len(request))
    said = re.search(r"The answer, (\d+) bytes of body after the header "
                     r"`(\d+)`", text)
    if not said or said.groups() != (str(len(answer) + 1),) * 2:
        problems.append("the answer's lengths are not those of its text (%d)"
                        % (len(answer) + 1))
    header, body = exchange(port, request)
    digits = header.rstrip(b"\0")
    if not digits.isdigit() or int(digits) != len(body):
        problems.append("the answer's header %r does not give its body's "
                        "length %d" % (header, len(body)))
    got = body.rstrip(b"\0").decode("utf-8", "replace")
    if without_service_time(got) != without_service_time(answer):
        problems.append("the example's answer differs:\n  page:   %s\n"
                        "  server: %s" % (answer, got))

    run = shown["client run"].splitlines()
    command, expected = run[0], run[1:]
    if not command.startswith("$ python3 client.py "):
        return problems + ["the client run does not start with "
                           "'$ python3 client.py '"]
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "client.py"), "w",
                  encoding="utf-8") as f:
            f.write(shown["client"])
        words = command[2:].replace("$PORT", str(port)).split()
        result = subprocess.run(words, cwd=work, capture_output=True,
                                text=True, timeout=120)
    if result.returncode != 0 or result.stdout.splitlines() != expected:
        problems.append("the client printed (exit %d):\n%s%s\nnot:\n%s" % (
            result.returncode, result.stdout, result.stderr,
            "\n".join(expected)))
    return problems


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    found = main(sys.argv[1], int(sys.argv[2]))
    for problem in found:
        print("%s: %s" % (sys.argv[1], problem), file=sys.stderr)
    sys.exit(1 if found else 0)
