#!/usr/bin/env python3
"""Serves the browser build (build-web/app) with the headers a threaded page needs.

  web/serve.py [--host 127.0.0.1] [--port 8080] [--root build-web/app]

Every reply carries Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy:
require-corp, without which the page gets no shared memory and so no threads. Browsers give shared
memory only to secure pages: on 127.0.0.1 plain HTTP is one; on any other address the server speaks
HTTPS with a self-signed certificate made once for that address (the browser asks to trust it).
"""
import argparse
import functools
import http.server
import ipaddress
import os
import socketserver
import ssl
import subprocess
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        if self.path == "/" or self.path.startswith("/?"):
            self.path = "/florimo.html" + self.path[1:]
        super().do_GET()

    def log_message(self, fmt, *args):
        if os.environ.get("FLORIMO_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def is_loopback(host):
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return host == "localhost"


def certificate(host):
    """A self-signed certificate for host, made once and kept in the user's cache."""
    folder = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "florimo", "serve")
    os.makedirs(folder, exist_ok=True)
    cert, key = os.path.join(folder, host + ".crt"), os.path.join(folder, host + ".key")
    if not (os.path.exists(cert) and os.path.exists(key)):
        try:
            kind = "IP" if ipaddress.ip_address(host) else "DNS"
        except ValueError:
            kind = "DNS"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "365",
                        "-subj", "/CN=" + host, "-addext", "subjectAltName=%s:%s" % (kind, host),
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        os.chmod(key, 0o600)
    return cert, key


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8080, help="0 takes a free port")
    p.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build-web", "app"))
    a = p.parse_args()
    root = os.path.abspath(a.root)
    if not os.path.exists(os.path.join(root, "florimo.html")):
        sys.exit("serve: no page in %s; run 'make web' first" % root)
    server = Server((a.host, a.port), functools.partial(Handler, directory=root))
    scheme = "http"
    if not is_loopback(a.host):
        cert, key = certificate(a.host)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    print("serve: Florimo at %s://%s:%d/ (Ctrl-C stops)" % (scheme, a.host, server.server_address[1]), flush=True)
    sys.stdout.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
