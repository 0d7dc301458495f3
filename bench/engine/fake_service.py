#!/usr/bin/env python3
"""Stand-in for the service during engine benchmarks: every line search
returns the two benchmark lines, every bind names their upstream SOCKS5
server (no credential, so the engine greets it without authentication)."""
import json
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

PORT, BULK_UPSTREAM, IDLE_UPSTREAM = (int(a) for a in sys.argv[1:4])
LINES = {"bench-line": BULK_UPSTREAM, "idle-line": IDLE_UPSTREAM}


class Handler(BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        form = dict(p.split("=", 1) for p in self.rfile.read(length).decode().split("&") if "=" in p)
        if self.path == "/i/get_line_list":
            data = [{"sn": sn, "ip": "198.51.100.7"} for sn in LINES]
        elif self.path == "/engine/bind" and form.get("sn") in LINES:
            data = {"sn": form["sn"], "server": "127.0.0.1:%d" % LINES[form["sn"]], "ip": "198.51.100.7",
                    "country": "US", "state": "", "city": "", "postal": "", "proxy_user": "", "proxy_pass": ""}
        else:
            self._answer({"code": 4, "msg": "Line not found"})
            return
        self._answer({"code": 0, "msg": "ok", "ret_data": data})

    def _answer(self, body):
        text = json.dumps(body).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(text)))
        self.end_headers()
        self.wfile.write(text)

    def log_message(self, *args):
        pass


HTTPServer(("127.0.0.1", PORT), Handler).serve_forever()
