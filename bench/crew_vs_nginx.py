#!/usr/bin/env python3
"""crvnta-crew against nginx serving the same pages saved as files, on a railroad folder with 1
and with 2,000 kept sessions (each a copy of the crew tests' session kept with its records, the
text and the JSON of each list, numbered 1 to N, the last printed last). wrk asks for the index and for a train page of the newest session, with 1,
64 and 512 kept-alive connections, 5 seconds each.

  requests per second / nginx's      aim: at least 0.8 at every size and count
  p99 latency / nginx's              aim: at most 1.5
  resident memory with 2,000 sessions, a second after the runs    aim: under 20 MB
  a new session on the index, from the rename of its last file to the index showing it
  (its final ETag)    aim: within 50 ms (five sessions added one after the other before the
  wrk runs)

nginx is the distribution's, started here on a free port with a config and prefix of its own in
a temporary folder, worker_processes as many as the cores the servers get. Each server runs
pinned to the same cores (BENCH_SERVER_CORES, default the last two), wrk to two others
(BENCH_CLIENT_CORES, default the two before them).

usage: crew_vs_nginx.py BUILD_DIR       (exits 1 when an aim is missed; 0 without wrk or nginx)
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "crew", "testdata", "records", "PAPERWORK")
CONNECTIONS = (1, 64, 512)
SECONDS = 5
RATE_AIM, P99_AIM, RSS_AIM_MB, NEW_AIM_MS = 0.8, 1.5, 20, 50


def cores(name, default):
    return os.environ.get(name, default)


def server_cores():
    n = os.cpu_count()
    return cores("BENCH_SERVER_CORES", "%d,%d" % (n - 2, n - 1))


def client_cores():
    n = os.cpu_count()
    return cores("BENCH_CLIENT_CORES", "%d,%d" % (n - 4, n - 3))


def write_session(folder, number, stamp):
    """The fixture's session 2 as session `number`, its files dated `stamp`, each written under
    a temporary name and renamed, as crvnta keeps them."""
    for name in sorted(os.listdir(FIXTURE)):
        with open(os.path.join(FIXTURE, name), "rb") as f:
            text = f.read()
        text = text.replace(b"#2", b"#%d" % number).replace(b"CRVNTA.2", b"CRVNTA.%d" % number)
        text = text.replace(b'"number": "2"', b'"number": "%d"' % number)
        target = os.path.join(folder, name.replace("-2", "-%d" % number))
        temp = os.path.join(folder, ".%s.partial" % os.path.basename(target))
        with open(temp, "wb") as f:
            f.write(text)
        os.utime(temp, (stamp, stamp))
        os.rename(temp, target)


def make_railroad(root, sessions):
    paperwork = os.path.join(root, "PAPERWORK")
    os.makedirs(paperwork)
    start = time.time() - sessions - 10
    for n in range(1, sessions + 1):
        write_session(paperwork, n, start + n)
    return paperwork


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as r:
        return r.read()


def start_crew(build, root):
    out = open(os.path.join(root, "crew.out"), "w+")
    p = subprocess.Popen(["taskset", "-c", server_cores(), os.path.join(build, "crvnta-crew"),
                          "--listen", "127.0.0.1:0"], cwd=root, stdout=out, stderr=out)
    for _ in range(1200):  # a minute: the first reading parses every kept file
        out.seek(0)
        m = re.search(r"Open on this computer: (http://\S+)", out.read())
        if m:
            return p, m.group(1)
        time.sleep(0.05)
    p.kill()
    raise RuntimeError("crvnta-crew printed no address")


def start_nginx(root, pages):
    prefix = os.path.join(root, "nginx")
    os.makedirs(os.path.join(prefix, "logs"))
    port = free_port()
    workers = len(server_cores().split(","))
    conf = os.path.join(prefix, "nginx.conf")
    with open(conf, "w") as f:
        f.write("""daemon off;
worker_processes %d;
pid %s/nginx.pid;
error_log %s/logs/error.log;
events { worker_connections 2048; }
http {
  access_log off;
  default_type "text/html; charset=utf-8";
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  client_body_temp_path %s/body;
  proxy_temp_path %s/proxy;
  fastcgi_temp_path %s/fastcgi;
  uwsgi_temp_path %s/uwsgi;
  scgi_temp_path %s/scgi;
  server {
    listen 127.0.0.1:%d;
    root %s;
    location / { try_files $uri $uri/index.html =404; }
  }
}
""" % (workers, prefix, prefix, prefix, prefix, prefix, prefix, prefix, port, pages))
    p = subprocess.Popen(["taskset", "-c", server_cores(), "nginx", "-p", prefix, "-c", conf],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    url = "http://127.0.0.1:%d/" % port
    for _ in range(100):
        try:
            fetch(url)
            return p, url
        except OSError:
            time.sleep(0.05)
    p.terminate()  # the master stops its workers; a kill would leave them running
    p.wait(timeout=5)
    raise RuntimeError("nginx did not start")


def wrk(url, connections):
    threads = min(connections, 2)
    out = subprocess.run(["taskset", "-c", client_cores(), "wrk", "-t%d" % threads,
                          "-c%d" % connections, "-d%ds" % SECONDS, "--latency", url],
                         capture_output=True, text=True, check=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    m = re.search(r"99%\s+([\d.]+)(us|ms|s)\b", out)
    p99 = float(m.group(1)) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[m.group(2)]
    errors = re.search(r"(Non-2xx|Socket errors).*", out)
    return rate, p99, errors.group(0) if errors else ""


def rss_mb(pid):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024
    return values.get("VmRSS", 0), values.get("VmHWM", 0)


def etag_of(url):
    with urllib.request.urlopen(url, timeout=10) as r:
        r.read()
        return r.headers.get("ETag")


def new_session_ms(url, paperwork, number):
    """From the rename of a new session's last file to the index showing the folder as it then
    is (its ETag the one it keeps once everything has settled), in ms. The session's files come
    one after the other, as crvnta keeps them, so the index may name the session before its last
    file is read: only its final ETag tells that the last file is in."""
    write_session(paperwork, number, time.time())
    done = time.monotonic()
    seen = []
    while time.monotonic() - done < 1:
        try:
            etag = etag_of(url)
            seen.append((time.monotonic() - done, etag))
        except OSError:
            pass
        time.sleep(0.001)
    settled = etag_of(url)
    if b"Session %d" % number not in fetch(url):
        return float("inf")
    for at, etag in seen:
        if etag == settled:
            return at * 1000
    return float("inf")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    for tool in ("wrk", "nginx", "taskset"):
        if not shutil.which(tool):
            print("crew_vs_nginx: SKIPPED, %s is not installed" % tool)
            return 0
    missed = []
    print("crew_vs_nginx: wrk %d s a run on cores %s, servers on cores %s; rate in requests/s,"
          " p99 in ms" % (SECONDS, client_cores(), server_cores()))
    print("  %-34s %5s %10s %10s %6s %8s %8s %6s" % ("page, sessions", "conns", "crew rate",
                                                     "nginx rate", "ratio", "crew p99",
                                                     "nginx p99", "ratio"))
    for sessions in (1, 2000):
        root = tempfile.mkdtemp(prefix="crew-bench-")
        os.chmod(root, 0o755)  # nginx's workers read the pages as a user of their own
        crew = nginx = None
        try:
            paperwork = make_railroad(root, sessions)
            crew, crew_url = start_crew(build, root)
            fetch(crew_url)
            waits = [new_session_ms(crew_url, paperwork, sessions + k) for k in range(1, 6)]
            worst = max(waits)
            ok = worst <= NEW_AIM_MS
            if not ok:
                missed.append("new session, %d sessions" % sessions)
            print("  a new session on the index, %d kept: %s ms (worst %.0f), aim %d ms%s"
                  % (sessions, " ".join("%.0f" % w for w in waits), worst, NEW_AIM_MS,
                     "" if ok else "  MISSED"))
            pages = os.path.join(root, "pages")
            newest = sessions + 5
            addresses = {"index": "", "train page": "session/%d/train/1" % newest}
            for path in addresses.values():
                target = os.path.join(pages, path, "index.html") if path.endswith("/") or not path \
                    else os.path.join(pages, path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(fetch(crew_url + path))
            nginx, nginx_url = start_nginx(root, pages)
            for page, path in addresses.items():
                for connections in CONNECTIONS:
                    ours = wrk(crew_url + path, connections)
                    theirs = wrk(nginx_url + path, connections)
                    rate = ours[0] / theirs[0]
                    p99 = ours[1] / theirs[1]
                    ok = rate >= RATE_AIM and p99 <= P99_AIM and not ours[2]
                    if not ok:
                        missed.append("%s, %d sessions, %d connections" % (page, sessions,
                                                                           connections))
                    print("  %-34s %5d %10.0f %10.0f %6.2f %8.2f %8.2f %6.2f%s%s"
                          % ("%s, %d" % (page, sessions), connections, ours[0], theirs[0], rate,
                             ours[1], theirs[1], p99, "" if ok else "  MISSED",
                             "  " + ours[2] if ours[2] else ""))
            if sessions == 2000:
                # wrk's connections are gone a moment after it ends, and with the last of them
                # the buffers they took.
                time.sleep(1)
                rss, peak = rss_mb(crew.pid)
                ok = rss < RSS_AIM_MB
                if not ok:
                    missed.append("memory")
                print("  resident memory, %d sessions, a second after the runs: %.1f MB (peak"
                      " during them %.1f MB), aim under %d MB%s"
                      % (sessions, rss, peak, RSS_AIM_MB, "" if ok else "  MISSED"))
        finally:
            for p in (crew, nginx):
                if p:
                    p.send_signal(signal.SIGTERM)
                    try:
                        p.wait(timeout=5)
                    except subprocess.TimeoutExpired:
                        p.kill()
            shutil.rmtree(root, ignore_errors=True)
    if missed:
        print("crew_vs_nginx: missed " + "; ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
