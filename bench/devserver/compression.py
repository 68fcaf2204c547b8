#!/usr/bin/env python3
"""The song-list page as the app asks for it, from the local server and from nginx serving the
same bytes, side by side in one run:

    python3 bench/devserver/compression.py --server build/release/bin/lorra-devserver \
        [--before /tmp/old/lorra-devserver] [--seconds 5]

The catalog is made here: 120 songs shaped as the demo content's (a Myanmar title, eight timed
lyric lines, an MP3 address), asked for as one page of 120 with the eight application fields.
The app's client offers every encoding it knows ("deflate, gzip, br, zstd"), and so does each
row marked "app" here. nginx (Debian's package, started here on a free loopback port with a
configuration of its own in a temporary folder, and stopped at the end) serves the page our
server sent, saved as a file: as it is ("static"), and compressed on the fly at gzip level 1.

Each row is wrk over one kept-alive connection (the time of one request: median and p99) and
over 64 (requests per second). The target: the server's median with the app's header within
2x nginx's static file. The load average is printed with each row.
"""

import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

import benchserver
from benchserver import ROOT, SETTINGS, milliseconds
APP_ENCODING = "deflate, gzip, br, zstd"

LINES = ["ကြောင်လေး ကြောင်လေး မြောင်မြောင် မြည်တယ်", "ငှက်ကလေး ပျံသန်း တောင်ပံ ခတ်တယ်",
         "နေမင်းကြီး ထွက်ပြီ မနက်ခင်း ရောက်ပြီ", "ကလေးတို့ ကစားကြ ပျော်ရွှင်ကြမယ်"]


def make_content(folder):
    songs_dir = os.path.join(folder, "songs")
    os.makedirs(songs_dir)
    group = "5cfe37850d9ec332716051d3"
    songs = []
    for i in range(120):
        name = "song-%03d.mp3" % i
        with open(os.path.join(songs_dir, name), "wb") as f:
            f.write(b"\xff\xfb\x90\x00" * 64)
        lyrics = "".join("[00:%02d.50]%s %d[00:%02d.00]\n" % (2 * k, LINES[k % 4], i, 2 * k + 2)
                         for k in range(8))
        songs.append({"id": "61%022x" % i, "index": i, "audio_group_id": group,
                      "slug": "songs-%03d" % i, "title": "သီချင်း %d" % i,
                      "titles": {"en": "Song %d" % i, "mm": "သီချင်း %d" % i},
                      "description": "Song %d" % i, "lyrics": lyrics,
                      "audios": {"128kbps": "media:songs/" + name}, "duration": 16.0})
    catalog = {"catalog": {"audio_group": [{"id": group, "index": 0, "slug": "songs",
                                            "title": "သီချင်းများ"}],
                           "audio_content": songs}}
    with open(os.path.join(folder, "catalog.json"), "w", encoding="utf-8") as f:
        json.dump(catalog, f, ensure_ascii=False)


def start_server(binary, work, content):
    data = tempfile.mkdtemp(prefix="data-", dir=work)
    return benchserver.start_server(binary, data, content, ["--log-level", "warning"])


def page_query():
    """The eight application fields and the list fields of the app's song-list request."""
    with open(SETTINGS, encoding="utf-8") as f:
        settings = json.load(f)
    # The settings hold the secret as the bytes of its UTF-16 text, comma-separated.
    secret = bytes(int(b) for b in settings["SecretCodeEncrypted"].split(",")).decode("utf-16-le")
    seconds = int(time.time())
    return urllib.parse.urlencode({
        "app_id": settings["serverConfig"]["AppID"], "app_key": settings["serverConfig"]["AppKey"],
        "secret_code": secret, "access_token": "",
        "random_seed": (seconds + 62135596800) * 10_000_000 // 2, "application_code": "mm",
        "platform": "android", "bundle_code": 1, "order_by": "index", "order": 1,
        "page_index": 0, "count_per_page": 120, "timestamp": 0})


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_nginx(work, page):
    www = os.path.join(work, "www")
    os.makedirs(os.path.join(www, "gz"))
    # Started as root, nginx's workers read as an unprivileged user.
    for folder in (work, www, os.path.join(www, "gz")):
        os.chmod(folder, 0o755)
    for name in ("page.json", "gz/page.json"):
        with open(os.path.join(www, name), "wb") as f:
            f.write(page)
        os.chmod(os.path.join(www, name), 0o644)
    port = free_port()
    temp = os.path.join(work, "nginx-temp")
    os.makedirs(temp)
    conf = os.path.join(work, "nginx.conf")
    with open(conf, "w") as f:
        f.write(f"""
daemon off;
worker_processes auto;
pid {work}/nginx.pid;
error_log {work}/nginx-error.log;
events {{ worker_connections 4096; }}
http {{
    access_log off;
    client_body_temp_path {temp}/body;
    proxy_temp_path {temp}/proxy;
    fastcgi_temp_path {temp}/fastcgi;
    uwsgi_temp_path {temp}/uwsgi;
    scgi_temp_path {temp}/scgi;
    types {{ application/json json; }}
    server {{
        listen 127.0.0.1:{port};
        root {www};
        location /gz/ {{
            gzip on;
            gzip_comp_level 1;
            gzip_types application/json;
            gzip_min_length 1024;
        }}
    }}
}}
""")
    proc = subprocess.Popen(["nginx", "-c", conf, "-p", work], stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.2):
                return proc, port
        except OSError:
            time.sleep(0.05)
    proc.kill()
    sys.exit("nginx did not start; see " + os.path.join(work, "nginx-error.log"))




def wrk(url, encoding, threads, connections, seconds):
    command = ["wrk", f"-t{threads}", f"-c{connections}", f"-d{seconds}s", "--latency", url]
    if encoding:
        command[1:1] = ["-H", "Accept-Encoding: " + encoding]
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    figures = {}
    for line in out.splitlines():
        words = line.split()
        if words[:1] == ["50%"]:
            figures["p50"] = milliseconds(words[1])
        elif words[:1] == ["99%"]:
            figures["p99"] = milliseconds(words[1])
        elif line.startswith("Requests/sec:"):
            figures["rate"] = float(words[1])
        elif line.strip().startswith("Non-2xx"):
            figures["errors"] = line.strip()
    return figures


def fetch(url, encoding):
    request = urllib.request.Request(url, headers={"Accept-Encoding": encoding} if encoding else {})
    with urllib.request.urlopen(request) as reply:
        return reply.read(), reply.headers.get("Content-Encoding", "identity")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--server", default=os.path.join(ROOT, "build/release/bin/lorra-devserver"))
    parser.add_argument("--before", help="an earlier build of the server, measured beside it")
    parser.add_argument("--seconds", type=int, default=5)
    args = parser.parse_args()
    for tool in ("wrk", "nginx"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (scripts/packages.txt lists it)")
    work = tempfile.mkdtemp(prefix="lorra-devserver-compression-")
    procs = []
    try:
        content = os.path.join(work, "content")
        make_content(content)
        servers = {}
        for name, binary in [("ours", args.server)] + (
                [("before", args.before)] if args.before else []):
            proc, port = start_server(binary, work, content)
            procs.append(proc)
            servers[name] = port
        query = page_query()
        ours = f"http://127.0.0.1:{servers['ours']}/audio_contents?{query}"
        page, _ = fetch(ours, "")
        if b'"code":200' not in page[:20]:
            sys.exit("the server did not answer the page: " + page[:200].decode(errors="replace"))
        packed, encoding = fetch(ours, APP_ENCODING)
        nginx, nginx_port = start_nginx(work, page)
        procs.append(nginx)
        print(f"page: {len(page)} bytes as it is; {len(packed)} bytes {encoding} with the app's "
              f"Accept-Encoding")
        rows = [("nginx static file", f"http://127.0.0.1:{nginx_port}/page.json", ""),
                ("nginx static file, app", f"http://127.0.0.1:{nginx_port}/page.json",
                 APP_ENCODING),
                ("nginx gzip 1 on the fly, app", f"http://127.0.0.1:{nginx_port}/gz/page.json",
                 APP_ENCODING),
                ("ours, app", ours, APP_ENCODING),
                ("ours, no encoding", ours, "")]
        if "before" in servers:
            rows.append(("before, app", ours.replace(str(servers["ours"]),
                                                     str(servers["before"]), 1), APP_ENCODING))
        print(f"{'':<30} {'p50 ms':>8} {'p99 ms':>8} {'req/s 1':>9} {'req/s 64':>9}  load")
        results = {}
        for name, url, enc in rows:
            one = wrk(url, enc, 1, 1, args.seconds)
            many = wrk(url, enc, 4, 64, args.seconds)
            results[name] = one
            print(f"{name:<30} {one['p50']:>8.3f} {one['p99']:>8.3f} {one['rate']:>9.0f} "
                  f"{many['rate']:>9.0f}  {os.getloadavg()[0]:.1f}"
                  + ("  " + one["errors"] if "errors" in one else ""), flush=True)
        ratio = results["ours, app"]["p50"] / results["nginx static file"]["p50"]
        print(f"ours with the app's header / nginx static file, median time: {ratio:.2f} "
              f"(target <= 2: {'met' if ratio <= 2 else 'NOT met'})")
        return 0 if ratio <= 2 else 1
    finally:
        for proc in procs:
            proc.terminate()
            proc.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
