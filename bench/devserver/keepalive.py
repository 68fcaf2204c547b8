#!/usr/bin/env python3
"""Latency of many kept-alive clients that ask as fast as they can (wrk on /check_connection),
for one server program or two side by side (an earlier build as --before), in one run:

    python3 bench/devserver/keepalive.py --server build/release/bin/lorra-devserver \
        [--before /tmp/old/lorra-devserver] [--connections 600,1000,2000] [--seconds 10]

Each row is one wrk run (6 threads, 5 s client time-out) against a fresh server started with
--log-level warning: requests per second, the median, p99 and the largest latency, and the
requests that got no answer within 5 s. The target at 2,000 connections: p99 under 50 ms and no
request over 1 s. The load average is printed with each row, since other work on the machine
moves the figures.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

import benchserver
from benchserver import ROOT, milliseconds


def start_server(binary):
    work = tempfile.mkdtemp(prefix="lorra-devserver-keepalive-")
    log = open(os.path.join(work, "log"), "w")
    proc, port = benchserver.start_server(binary, os.path.join(work, "data"),
                                          os.path.join(work, "no-content"),
                                          ["--log-level", "warning"], log)
    return proc, port, work


def run_wrk(port, connections, seconds):
    out = subprocess.run(["wrk", "-t6", f"-c{connections}", f"-d{seconds}s", "--timeout", "5s",
                          "--latency", f"http://127.0.0.1:{port}/check_connection"],
                         capture_output=True, text=True, check=True).stdout
    figures = {"timeouts": 0}
    for line in out.splitlines():
        words = line.split()
        if line.strip().startswith("Latency") and len(words) >= 4:
            figures["max"] = milliseconds(words[3])
        elif words[:1] == ["50%"]:
            figures["p50"] = milliseconds(words[1])
        elif words[:1] == ["99%"]:
            figures["p99"] = milliseconds(words[1])
        elif line.startswith("Requests/sec:"):
            figures["rate"] = float(words[1])
        elif "timeout" in line and line.strip().startswith("Socket errors"):
            figures["timeouts"] = int(re.search(r"timeout (\d+)", line).group(1))
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--server", default=os.path.join(ROOT, "build/release/bin/lorra-devserver"))
    parser.add_argument("--before", help="an earlier build of the server, measured beside it")
    parser.add_argument("--connections", default="600,1000,2000")
    parser.add_argument("--seconds", type=int, default=10)
    args = parser.parse_args()
    if not shutil.which("wrk"):
        sys.exit("wrk is not installed (scripts/packages.txt lists it)")
    programs = [("this build", args.server)] + ([("before", args.before)] if args.before else [])
    print(f"{'server':<11} {'conns':>5} {'req/s':>9} {'p50 ms':>8} {'p99 ms':>8} {'max ms':>8} "
          f"{'no answer':>9}  load")
    verdict = True
    for connections in [int(c) for c in args.connections.split(",")]:
        for name, binary in programs:
            proc, port, work = start_server(binary)
            try:
                f = run_wrk(port, connections, args.seconds)
            finally:
                proc.terminate()
                proc.wait()
                shutil.rmtree(work, ignore_errors=True)
            load = os.getloadavg()[0]
            print(f"{name:<11} {connections:>5} {f['rate']:>9.0f} {f['p50']:>8.2f} "
                  f"{f['p99']:>8.2f} {f['max']:>8.1f} {f['timeouts']:>9}  {load:.1f}", flush=True)
            if name == "this build" and connections == 2000:
                verdict = f["p99"] < 50 and f["max"] < 1000 and f["timeouts"] == 0
    print("target at 2,000 connections (p99 < 50 ms, none over 1 s):",
          "met" if verdict else "NOT met")
    return 0 if verdict else 1


if __name__ == "__main__":
    sys.exit(main())
