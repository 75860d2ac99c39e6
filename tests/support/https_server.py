#!/usr/bin/env python3
"""Throwaway HTTPS server for the network tests (driven by https_server.h).

    https_server.py --cert C --key K --routes ROUTES.json --port-file PORT --log LOG.jsonl

Listens on 127.0.0.1 on a free port, writes that port to PORT once it accepts connections,
and answers HTTP/1.0. ROUTES.json maps a path (matched without query string or fragment)
to an answer; it is read again for every request, so a test can change the answers while
the server runs. An answer object may hold:

    status            status code (default 200)
    reason            reason phrase (default: the standard one)
    body              text, sent as UTF-8
    body_base64       bytes, base64-encoded
    body_file         name of a file whose bytes are sent
    headers           {"Name": "value"} or [["Name", "value"], ...]
    location          value of a Location header (for redirects)
    delay_seconds     wait this long before answering
    truncate_to       announce the whole Content-Length but send only this many bytes
    no_content_length send no Content-Length; the body ends when the connection closes
    chunk_size, chunk_delay_seconds
                      send the body in pieces of chunk_size bytes with a pause before each

An unknown path gets 404. Every request is appended to LOG as one JSON line, before the
answer is sent: method, path (with query), version, headers ([[name, value], ...] in the
order received) and body (bytes as latin-1 code points, so they map back one to one).
The server exits when its standard input closes, so it never outlives the test.
"""

import argparse
import base64
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "GlossaroTestServer/1.0"
    sys_version = ""
    # A client that stops talking must not hold a thread for ever.
    timeout = 60

    def setup(self):
        self.request.settimeout(self.timeout)
        # The handshake runs here, on the request's own thread, so a client that never
        # finishes it cannot stall the accepting loop.
        self.request.do_handshake()
        super().setup()

    def finish(self):
        try:
            super().finish()
        finally:
            # close_notify lets a client tell the end of an unannounced body from a cut one.
            try:
                self.request.unwrap()
            except (OSError, ValueError):
                pass

    def log_message(self, format, *args):
        pass

    def _serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self.server.record({
            "method": self.command,
            "path": self.path,
            "version": self.request_version,
            "headers": [[name, value] for name, value in self.headers.items()],
            "body": body.decode("latin-1"),
        })

        route_path = self.path.split("#", 1)[0].split("?", 1)[0]
        try:
            with open(self.server.routes_file, encoding="utf-8") as f:
                routes = json.load(f)
        except (OSError, ValueError) as error:
            routes = {}
            sys.stderr.write("cannot read routes: %s\n" % error)
        route = routes.get(route_path, {"status": 404, "body": "not found"})

        delay = float(route.get("delay_seconds", 0))
        if delay > 0:
            time.sleep(delay)

        if "body_file" in route:
            with open(route["body_file"], "rb") as f:
                payload = f.read()
        elif "body_base64" in route:
            payload = base64.b64decode(route["body_base64"])
        else:
            payload = route.get("body", "").encode("utf-8")

        self.send_response(int(route.get("status", 200)), route.get("reason"))
        if "location" in route:
            self.send_header("Location", route["location"])
        headers = route.get("headers", [])
        if isinstance(headers, dict):
            headers = list(headers.items())
        for name, value in headers:
            self.send_header(name, value)
        if not route.get("no_content_length", False):
            self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if self.command == "HEAD":
            return

        if "truncate_to" in route:
            payload = payload[: int(route["truncate_to"])]
        chunk = int(route.get("chunk_size", 0)) or len(payload) or 1
        pause = float(route.get("chunk_delay_seconds", 0))
        for start in range(0, len(payload), chunk):
            if pause > 0:
                time.sleep(pause)
            self.wfile.write(payload[start:start + chunk])
            self.wfile.flush()
        self.close_connection = True

    do_GET = _serve
    do_POST = _serve
    do_HEAD = _serve
    do_PUT = _serve
    do_DELETE = _serve


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, routes_file, log_file):
        super().__init__(address, Handler)
        self.routes_file = routes_file
        self.log_file = log_file
        self.log_lock = threading.Lock()

    def record(self, entry):
        line = json.dumps(entry, ensure_ascii=True) + "\n"
        with self.log_lock:
            with open(self.log_file, "a", encoding="ascii") as f:
                f.write(line)

    def handle_error(self, request, client_address):
        # Refused handshakes and clients that hang up are what the tests provoke.
        error = sys.exc_info()[1]
        if isinstance(error, (ssl.SSLError, ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def exit_when_parent_goes():
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except OSError:
        pass
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key)

    server = Server(("127.0.0.1", 0), os.path.abspath(args.routes), os.path.abspath(args.log))
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    open(args.log, "a").close()

    threading.Thread(target=exit_when_parent_goes, daemon=True).start()

    temporary = args.port_file + ".tmp"
    with open(temporary, "w", encoding="ascii") as f:
        f.write(str(server.server_address[1]))
    os.replace(temporary, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
