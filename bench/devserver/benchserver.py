"""What the local server's benchmark scripts share: the server started on a port of its own
choosing, and wrk's times read as milliseconds."""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SETTINGS = os.path.join(ROOT, "app/settings/desktop.json")


def start_server(binary, data, content, extra=(), log=subprocess.DEVNULL):
    """Starts the server on a free port; answers the process and the port it printed."""
    command = [binary, "--port", "0", "--data", data, "--content", content,
               "--settings", SETTINGS, *extra]
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=log, text=True)
    line = proc.stdout.readline()
    if not line.startswith("port "):
        sys.exit("the server printed no port: " + line)
    return proc, int(line.split()[1])


def milliseconds(text):
    """A time as wrk prints it ("1.5ms", "2s", "830us", "1m") in milliseconds."""
    value, unit = re.match(r"([\d.]+)(us|ms|s|m)", text).groups()
    return float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0, "m": 60000.0}[unit]
