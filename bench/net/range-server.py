#!/usr/bin/env python3
"""A file server for the shaped-link benchmark: GET with byte ranges ("bytes=N-" or
"bytes=N-M"), and a log line per request with what it sent.

Each line of the log (tab-separated): the request's number, the client's address, the status, the
first byte sent, the bytes of the body written to the socket, the bytes of the body the client's
side acknowledged (TCP's own count, read once the body is written and acknowledged or the
connection has broken), and "done" or the error that ended it. The acknowledged count is what
crossed the link: a resumed request that starts below what the earlier ones delivered fetches
those bytes twice.
"""

import argparse
import http.server
import os
import socket
import struct
import threading
import time

CHUNK = 16 * 1024
TCP_ESTABLISHED = 1
# struct tcp_info: tcpi_state is its first byte, tcpi_bytes_acked the 64-bit field at byte 120.
BYTES_ACKED = 120


def tcp_state(sock):
    """The connection's state and the bytes it has had acknowledged."""
    try:
        info = sock.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 256)
    except OSError:
        return 0, None
    return info[0], struct.unpack_from("Q", info, BYTES_ACKED)[0]


class CountingWriter:
    """The socket's writer, counting what went through it (headers too)."""

    def __init__(self, inner):
        self.inner, self.count = inner, 0

    def write(self, data):
        n = self.inner.write(data)
        self.count += len(data)
        return n

    def flush(self):
        self.inner.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # A write that makes no progress for this long ends the request, as a stalled link would.
    timeout = 30
    counter = 0
    lock = threading.Lock()

    def setup(self):
        super().setup()
        self.wfile = CountingWriter(self.wfile)

    def log_message(self, format, *args):
        pass

    def acked_since(self, start, written):
        """The body's bytes acknowledged: waits until all of it is, or the connection breaks."""
        acked, moved = 0, time.monotonic()
        while True:
            state, total = tcp_state(self.connection)
            if total is not None and min(written, total - start) > acked:
                acked, moved = min(written, total - start), time.monotonic()
            if acked >= written or state != TCP_ESTABLISHED or time.monotonic() - moved > 30:
                return max(acked, 0)
            time.sleep(0.05)

    def record(self, status, first, written, acked, how):
        with Handler.lock:
            Handler.counter += 1
            line = "\t".join(str(x) for x in (Handler.counter, self.client_address[0], status,
                                               first, written, acked, how))
            with open(self.server.log, "a") as log:
                log.write(line + "\n")

    def do_GET(self):
        path = self.server.file
        if self.path.split("?")[0] != "/" + os.path.basename(path):
            self.send_error(404)
            return
        size = os.path.getsize(path)
        first, last, status = 0, size - 1, 200
        wanted = self.headers.get("Range")
        if wanted and wanted.startswith("bytes=") and "," not in wanted:
            a, _, b = wanted[6:].partition("-")
            try:
                first = int(a)
                last = min(int(b), size - 1) if b else size - 1
                status = 206
            except ValueError:
                first, last, status = 0, size - 1, 200
            if status == 206 and first >= size:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                self.record(416, first, 0, 0, "done")
                return
        self.send_response(status)
        self.send_header("Content-Type", "audio/mpeg")
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Content-Length", str(last - first + 1))
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, size))
        self.end_headers()
        self.wfile.flush()
        start = self.wfile.count
        written, how = 0, "done"
        try:
            with open(path, "rb") as f:
                f.seek(first)
                left = last - first + 1
                while left > 0:
                    piece = f.read(min(CHUNK, left))
                    if not piece:
                        break
                    self.wfile.write(piece)
                    written += len(piece)
                    left -= len(piece)
        except OSError as e:
            how = type(e).__name__
        self.record(status, first, written, self.acked_since(start, written), how)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--file", required=True)
    parser.add_argument("--address", required=True)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer((args.address, args.port), Handler)
    server.daemon_threads = True
    server.file, server.log = args.file, args.log
    open(args.log, "w").close()
    print("serving", args.file, "on", args.address, args.port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
