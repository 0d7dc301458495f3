#!/usr/bin/python3
"""A stand-in service for the views benchmark: answers every request on
loopback with a success envelope, so a sign-in completes and the account's
lists load (empty). Prints its port on the first line."""
import json
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

LOGIN = {"info": {"email": "bench@example.com", "username": "bench", "pwd": "", "ip_nums": 10},
         "session_id": "bench-session", "pay_desk_url": ""}


class Handler(BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        self.rfile.read(length)
        if self.path in ("/api/login", "/api/register"):
            payload = LOGIN
        elif self.path == "/api/get_ip_balance":
            payload = {"ip_num": 10}
        elif self.path in ("/api/check_update", "/api/advert"):
            body = json.dumps({"code": 2, "msg": "none", "ret_data": None}).encode()
            return self.reply(body)
        elif self.path == "/api/config":
            payload = {}
        else:
            payload = []
        self.reply(json.dumps({"code": 0, "msg": "ok", "ret_data": payload}).encode())

    do_GET = do_POST

    def reply(self, body):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
