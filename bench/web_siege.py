#!/usr/bin/env python3
"""The web face under siege, measured as a keeper would feel it.

Starts the console against its simulator with the web face on a free port of 127.0.0.1, then
runs each scenario named (all by default) and prints what a normal client saw:

  crowd-plain  1,000 idle TCP connections, about 1,500 new ones a second (each reconnected as
               soon as it is cut); a normal client connects once a second and asks for /metrics.
               Printed: the share of its polls answered within 2 s, and their latencies.
  crowd-tls    the same with TLS: the idle connections never send a hello.
  flood        users with bcrypt cost 13; four threads guess passwords on new connections as fast
               as they are answered; a client whose credentials are remembered asks every 100 ms
               on a kept-alive connection. Printed: its latencies (p50, p99, max).

  bench/web_siege.py [--console build/precessa] [--seconds 30] [scenario ...]

Needs python3, openssl and htpasswd (apache2-utils). Only 127.0.0.1 is ever contacted.
"""

import argparse
import base64
import os
import resource
import selectors
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, seconds=30):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.2)
    return False


class Console:
    """precessa --simulate --talk --serve 127.0.0.1:PORT in a folder of its own."""

    def __init__(self, program, folder, config=None):
        self.port = free_port()
        args = [program, "--simulate", "--talk", "--data-dir", folder, "--serve", "127.0.0.1:%d" % self.port]
        if config:
            args += ["--serve-config", config]
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        self.process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for_port(self.port):
            self.stop()
            sys.exit("the console did not start serving")

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def request(path, credentials=None):
    auth = ""
    if credentials:
        auth = "Authorization: Basic %s\r\n" % base64.b64encode(credentials.encode()).decode()
    return ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n" % (path, auth)).encode()


def read_answer(sock):
    """Reads one answer; returns its status (0 when none came)."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            return 0
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(body) < length:
        chunk = sock.recv(65536)
        if not chunk:
            break
        body += chunk
    return int(head.split(b" ")[1])


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))] if ordered else float("nan")


def idle_crowd(port, stop, held=1000, rate=1500.0):
    """Holds up to `held` idle connections, opening `rate` a second, reconnecting what is cut."""
    selector = selectors.DefaultSelector()
    opened = []
    counts = {"opened": 0, "cut": 0}
    start = time.monotonic()
    while not stop.is_set():
        due = int((time.monotonic() - start) * rate) - counts["opened"]
        for _ in range(max(0, min(due, 200))):
            s = socket.socket()
            s.setblocking(False)
            try:
                s.connect_ex(("127.0.0.1", port))
            except OSError:
                s.close()
                continue
            selector.register(s, selectors.EVENT_READ)
            opened.append(s)
            counts["opened"] += 1
            while len(opened) > held:
                old = opened.pop(0)
                selector.unregister(old)
                old.close()
        for key, _ in selector.select(timeout=0.002):
            s = key.fileobj
            try:
                data = s.recv(4096)
            except OSError:
                data = b""
            if not data:
                selector.unregister(s)
                opened.remove(s)
                s.close()
                counts["cut"] += 1
    for s in opened:
        s.close()
    return counts


def crowd(console_port, seconds, tls_context):
    stop = threading.Event()
    result = {}
    attacker = threading.Thread(target=lambda: result.update(idle_crowd(console_port, stop)))
    attacker.start()
    time.sleep(2)  # the crowd builds up
    latencies, failures = [], 0
    polls = int(seconds)
    for _ in range(polls):
        began = time.monotonic()
        status = 0
        try:
            raw = socket.create_connection(("127.0.0.1", console_port), timeout=5)
            sock = tls_context.wrap_socket(raw, server_hostname="127.0.0.1") if tls_context else raw
            with sock:
                sock.settimeout(5)
                sock.sendall(request("/metrics"))
                status = read_answer(sock)
        except OSError:
            status = 0
        took = time.monotonic() - began
        if status == 200:
            latencies.append(took)
        else:
            failures += 1
        time.sleep(max(0.0, 1.0 - took))
    stop.set()
    attacker.join()
    within = sum(1 for t in latencies if t <= 2.0)
    print("  %d polls: %d answered within 2 s (%.0f %%), %d not answered; latency p50 %.3f s, p95 %.3f s, max %.3f s"
          % (polls, within, 100.0 * within / polls, failures, percentile(latencies, 0.5),
             percentile(latencies, 0.95), max(latencies) if latencies else float("nan")))
    print("  the crowd opened %d connections (%.0f a second), %d were cut by the face"
          % (result.get("opened", 0), result.get("opened", 0) / (seconds + 2), result.get("cut", 0)))


def make_certificate(folder):
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                    "/CN=precessa-siege", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                    os.path.join(folder, "console.key"), "-out", os.path.join(folder, "console.crt")],
                   check=True, capture_output=True)
    context = ssl.create_default_context(cafile=os.path.join(folder, "console.crt"))
    return context


def flood(console_port, seconds):
    stop = threading.Event()
    guesses = [0]

    def guess(number):
        k = 0
        while not stop.is_set():
            try:
                with socket.create_connection(("127.0.0.1", console_port), timeout=30) as s:
                    s.sendall(request("/metrics", "keeper:guess-%d-%d" % (number, k)))
                    read_answer(s)
                    guesses[0] += 1
            except OSError:
                pass
            k += 1

    keeper = socket.create_connection(("127.0.0.1", console_port), timeout=30)
    keeper.sendall(request("/metrics", "keeper:swing on"))
    if read_answer(keeper) != 200:
        sys.exit("the keeper was not let in")
    threads = [threading.Thread(target=guess, args=(n,)) for n in range(4)]
    for t in threads:
        t.start()
    latencies = []
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        began = time.monotonic()
        keeper.sendall(request("/metrics", "keeper:swing on"))
        status = read_answer(keeper)
        latencies.append(time.monotonic() - began if status == 200 else float("inf"))
        time.sleep(0.1)
    stop.set()
    for t in threads:
        t.join()
    keeper.close()
    ms = [1000 * t for t in latencies]
    print("  %d remembered requests during %d answered guesses: p50 %.1f ms, p99 %.1f ms, max %.1f ms"
          % (len(ms), guesses[0], percentile(ms, 0.5), percentile(ms, 0.99), max(ms)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--console", default="build/precessa")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("scenarios", nargs="*", default=["crowd-plain", "crowd-tls", "flood"])
    args = parser.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 8192)), hard))
    with tempfile.TemporaryDirectory() as folder:
        for scenario in args.scenarios:
            config = None
            tls_context = None
            if scenario == "crowd-tls":
                tls_context = make_certificate(folder)
                config = os.path.join(folder, "web.yml")
                with open(config, "w") as f:
                    f.write("tls_server_config:\n  cert_file: console.crt\n  key_file: console.key\n")
            elif scenario == "flood":
                hashed = subprocess.run(["htpasswd", "-nbBC", "13", "keeper", "swing on"], check=True,
                                        capture_output=True, text=True).stdout.strip().split(":", 1)[1]
                config = os.path.join(folder, "web.yml")
                with open(config, "w") as f:
                    f.write("basic_auth_users:\n  keeper: '%s'\n" % hashed)
            elif scenario != "crowd-plain":
                sys.exit("no scenario " + scenario)
            data = tempfile.mkdtemp(dir=folder)
            console = Console(args.console, data, config)
            print(scenario + ":")
            try:
                if scenario == "flood":
                    flood(console.port, args.seconds)
                else:
                    crowd(console.port, args.seconds, tls_context)
            finally:
                console.stop()


if __name__ == "__main__":
    main()
