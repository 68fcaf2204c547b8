#!/usr/bin/env python3
"""How the local server holds up against clients that do not behave, in one run of the program:

- latency of a normal request (GET /check_connection on a new connection) with nothing else
  going on, then with N idle connections (connected, silent) and N slow ones (a request head
  trickled one byte a second) open, for N = 70 and 2000;
- the server's peak resident memory while a client sends a 1 GiB body, with a length given and
  chunked.

    python3 bench/devserver/connections.py --server build/release/bin/lorra-devserver

Every figure is taken from the same server process; "no answer" means the request got no reply
within the client's patience (--patience seconds).
"""

import argparse
import os
import resource
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import benchserver
from benchserver import ROOT


def start_server(binary, extra):
    work = tempfile.mkdtemp(prefix="lorra-devserver-conn-")
    log = open(os.path.join(work, "log"), "w")
    proc, port = benchserver.start_server(binary, os.path.join(work, "data"),
                                          os.path.join(work, "no-content"), extra, log)
    return proc, port, work


def status_kb(pid, key):
    """A "VmRSS:"-style line of the process's status, in kB; -1 when absent."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return -1


def rss_kb(pid):
    return status_kb(pid, "VmRSS")


def normal_request(port, patience):
    """Seconds until the whole reply of one request on a new connection, or None."""
    started = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=patience) as s:
            s.sendall(b"GET /check_connection HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                      b"Connection: close\r\n\r\n")
            reply = b""
            while True:
                left = patience - (time.monotonic() - started)
                if left <= 0:
                    return None
                s.settimeout(left)
                piece = s.recv(65536)
                if not piece:
                    break
                reply += piece
        if not reply.startswith(b"HTTP/1.1 200"):
            return None
        return time.monotonic() - started
    except OSError:
        return None


def latencies(port, count, patience):
    times = [normal_request(port, patience) for _ in range(count)]
    answered = [t for t in times if t is not None]
    if not answered:
        return "no answer (%d of %d)" % (count, count)
    text = "median %.1f ms, max %.1f ms" % (statistics.median(answered) * 1000,
                                            max(answered) * 1000)
    if len(answered) < count:
        text += ", %d of %d no answer" % (count - len(answered), count)
    return text


class Crowd:
    """N connections that never finish a request: idle ones say nothing, slow ones trickle a
    request head one byte a second."""

    def __init__(self, port, count, slow):
        self.sockets = []
        self.stop = threading.Event()
        self.refused = 0
        for _ in range(count):
            try:
                s = socket.create_connection(("127.0.0.1", port), timeout=5)
                s.setblocking(False)
                self.sockets.append(s)
            except OSError:
                self.refused += 1
        self.thread = None
        if slow:
            self.thread = threading.Thread(target=self.trickle, daemon=True)
            self.thread.start()

    def trickle(self):
        head = b"GET /check_connection HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + b"a" * 4096
        offset = 0
        while not self.stop.is_set():
            for s in self.sockets:
                try:
                    s.send(head[offset % len(head):offset % len(head) + 1])
                except OSError:
                    pass
            offset += 1
            self.stop.wait(1.0)

    def open_count(self):
        alive = 0
        for s in self.sockets:
            try:
                data = s.recv(1, socket.MSG_PEEK)
                alive += 1 if data else 0
            except BlockingIOError:
                alive += 1
            except OSError:
                pass
        return alive

    def close(self):
        self.stop.set()
        if self.thread:
            self.thread.join()
        for s in self.sockets:
            s.close()


def big_body(port, pid, chunked, total):
    """Sends a body of `total` bytes as fast as the server takes it; returns (bytes sent, the
    reply's status line or the error, the server's peak resident memory in kB)."""
    head = "POST /analytics/events HTTP/1.1\r\nHost: 127.0.0.1\r\n" \
           "Content-Type: application/x-www-form-urlencoded\r\n"
    head += "Transfer-Encoding: chunked\r\n\r\n" if chunked else \
        "Content-Length: %d\r\n\r\n" % total
    block = b"a" * (1 << 20)
    sent = 0
    outcome = "no reply"
    peak = [rss_kb(pid)]
    done = threading.Event()

    def sample():
        while not done.is_set():
            peak[0] = max(peak[0], rss_kb(pid))
            done.wait(0.02)

    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
            s.sendall(head.encode())
            try:
                while sent < total:
                    piece = block[:min(len(block), total - sent)]
                    if chunked:
                        s.sendall(b"%x\r\n" % len(piece) + piece + b"\r\n")
                    else:
                        s.sendall(piece)
                    sent += len(piece)
                if chunked:
                    s.sendall(b"0\r\n\r\n")
            except OSError as e:
                outcome = "sending stopped: " + e.strerror
            try:
                s.settimeout(60)
                reply = s.recv(4096)
                if reply:
                    outcome = reply.split(b"\r\n")[0].decode(errors="replace")
            except OSError as e:
                outcome += "; " + (e.strerror or str(e))
    except OSError as e:
        outcome = "connection failed: " + (e.strerror or str(e))
    done.set()
    sampler.join()
    return sent, outcome, peak[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--server", default=os.path.join(ROOT, "build/release/bin/lorra-devserver"))
    parser.add_argument("--patience", type=float, default=30.0,
                        help="seconds a normal request may take before it counts as unanswered")
    parser.add_argument("--requests", type=int, default=10, help="normal requests per figure")
    parser.add_argument("--body-mib", type=int, default=1024, help="size of the big body")
    parser.add_argument("--crowds", default="70,2000", help="sizes of the crowds of connections")
    parser.add_argument("server_args", nargs="*", help="more options for the server")
    args = parser.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

    extra = list(args.server_args)
    # Quiet, where the server can be told so: a line per request is not what is measured.
    usage = subprocess.run([args.server, "--help"], capture_output=True, text=True).stdout
    if "--log-level" in usage:
        extra += ["--log-level", "warning"]
    proc, port, work = start_server(args.server, extra)
    try:
        print("server pid %d, port %d, resident %d kB at start" % (proc.pid, port, rss_kb(proc.pid)))
        print("alone: %s" % latencies(port, args.requests, args.patience))
        for count in [int(c) for c in args.crowds.split(",")]:
            for slow in (False, True):
                crowd = Crowd(port, count, slow)
                time.sleep(0.5)
                kind = "slow" if slow else "idle"
                result = latencies(port, args.requests, args.patience)
                print("%d %s connections (%d refused at connect, %d still open after): %s" %
                      (count, kind, crowd.refused, crowd.open_count(), result))
                crowd.close()
                time.sleep(1.0)
        total = args.body_mib << 20
        for chunked in (False, True):
            before = rss_kb(proc.pid)
            sent, outcome, peak = big_body(port, proc.pid, chunked, total)
            print("%d MiB body%s: %d MiB sent, reply %r, resident %d kB before, peak %d kB" %
                  (args.body_mib, " (chunked)" if chunked else "", sent >> 20, outcome, before,
                   peak))
            time.sleep(1.0)
        print("alone again: %s" % latencies(port, args.requests, args.patience))
        print("peak resident over the run: %d kB" % status_kb(proc.pid, "VmHWM"))
    finally:
        proc.terminate()
        proc.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
