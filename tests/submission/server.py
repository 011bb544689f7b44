#!/usr/bin/env python3
"""A submission server for the shell's tests, on one address and port.

It serves at most --connections connections and lives at most --lifetime
seconds.  For each connection it reads the request header up to its empty
line, then exactly Content-Length bytes of body, parses the body as
multipart/form-data with the standard library's email parser, saves what
it got into --save, and answers as --mode says:

  ok        "HTTP/1.0 200 OK", headers, then "Received NAME (SIZE bytes).\\n"
  bare      only "Received NAME (SIZE bytes).\\n"
  extra     as ok, with one more character after it
  short     a reply shorter than the expected ending
  fill:N    a reply of exactly N bytes that ends with the expected ending
  close     closes without a reply
  reset     resets the connection right after the request header
  silent    never answers; waits until the client closes
  trickle   answers one byte every 0.2 seconds until the client closes
  echo      answers with the request body itself
  none      listens on nothing: the port is bound, connections are refused
  full      listens with an accept queue that its own connections fill and
            never accepts: the host drops a client's SYN, so its connect
            waits

Saved files: request.bin (header and body as received), upload.bin (the
file field's content), filename.txt (its filename), log.txt (one line
per connection).  "ready PORT" on standard output tells that the server
listens.
"""
import argparse
import email.parser
import email.policy
import re
import os
import select
import socket
import socketserver
import struct
import sys
import time

MAX_HEADER_LINES = 64
MAX_LINE = 8192


def log(save, text):
    with open(os.path.join(save, "log.txt"), "a") as f:
        f.write(text + "\n")


def save_bytes(save, name, data):
    with open(os.path.join(save, name), "wb") as f:
        f.write(data)


def parse_form(content_type, body):
    """The fields of a multipart/form-data body: name -> (filename, bytes).

    The standard library's parser splits the parts; the file name is read
    from the raw Content-Disposition text, between its quotes, so that it
    comes back byte for byte as the client sent it (backslashes are no
    escapes in a form's file name)."""
    message = email.parser.BytesParser().parsebytes(
        b"Content-Type: " + content_type + b"\r\n\r\n" + body)
    if not message.is_multipart():
        return None
    fields = {}
    for part in message.get_payload():
        name = part.get_param("name", header="content-disposition")
        disposition = part.get("content-disposition", "")
        found = re.search(r'filename="([^"]*)"', disposition)
        filename = found.group(1) if found else None
        fields[name] = (filename, part.get_payload(decode=True))
    return fields


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        args = self.server.args
        self.connection.settimeout(max(1.0, self.server.deadline - time.monotonic()))
        header = b""
        headers = {}
        for _ in range(MAX_HEADER_LINES):
            line = self.rfile.readline(MAX_LINE)
            header += line
            if not line.endswith(b"\r\n") or line == b"\r\n":
                break
            if b":" in line:
                key, value = line.split(b":", 1)
                headers[key.strip().lower()] = value.strip()
        if not header:
            log(args.save, "no request")
            return
        if not header.endswith(b"\r\n\r\n"):
            log(args.save, "incomplete header")
            return
        if args.mode == "reset":
            log(args.save, "reset after header")
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
            return
        try:
            length = int(headers.get(b"content-length", b""))
        except ValueError:
            log(args.save, "no content length")
            return
        body = self.rfile.read(length)
        save_bytes(args.save, "request.bin", header + body)
        if len(body) != length:
            log(args.save, "short body %d of %d" % (len(body), length))
            return
        if args.mode == "echo":
            log(args.save, "echo %d" % length)
            self.wfile.write(body)
            return
        if args.mode == "silent":
            log(args.save, "silent")
            try:
                while self.connection.recv(4096):
                    pass
            except OSError:
                pass
            return
        if args.mode == "trickle":
            log(args.save, "trickle")
            try:
                while time.monotonic() < self.server.deadline:
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass
            return
        fields = parse_form(headers.get(b"content-type", b""), body)
        if fields is None or "reportfile" not in fields:
            log(args.save, "not a form with a reportfile")
            return
        filename, content = fields["reportfile"]
        content = content or b""
        save_bytes(args.save, "upload.bin", content)
        save_bytes(args.save, "filename.txt", filename.encode("utf-8", "surrogateescape"))
        submit = fields.get("submit")
        log(args.save, "received %d bytes, submit=%r" % (len(content), submit[1] if submit else None))
        if args.mode == "close":
            return
        expected = b"Received " + filename.encode("utf-8", "surrogateescape") + \
            b" (%d bytes).\n" % len(content)
        ok = b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + expected
        if args.mode == "ok":
            reply = ok
        elif args.mode == "bare":
            reply = expected
        elif args.mode == "extra":
            reply = ok + b"!"
        elif args.mode == "short":
            reply = b"Received\n"
        elif args.mode.startswith("fill:"):
            total = int(args.mode[5:])
            head = b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"
            reply = head + b"x" * (total - len(head) - len(expected)) + expected
        else:
            log(args.save, "unknown mode " + args.mode)
            return
        self.wfile.write(reply)


class Server(socketserver.TCPServer):
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        log(self.args.save, "error %s" % error)
        print("server: %s" % error, file=sys.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--port", type=int, default=80)
    parser.add_argument("--mode", default="ok")
    parser.add_argument("--save", required=True)
    parser.add_argument("--connections", type=int, default=1)
    parser.add_argument("--lifetime", type=float, default=60.0)
    args = parser.parse_args()
    deadline = time.monotonic() + args.lifetime

    if args.mode in ("none", "full"):
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((args.address, args.port))
        fillers = []
        if args.mode == "full":
            # A backlog of 0 holds one connection; the later ones wait.
            s.listen(0)
            for _ in range(3):
                c = socket.socket()
                c.setblocking(False)
                c.connect_ex(s.getsockname())
                fillers.append(c)
            time.sleep(0.2)
        print("ready %d" % s.getsockname()[1], flush=True)
        # Until the test closes standard input, or the lifetime ends.
        while time.monotonic() < deadline:
            ready, _, _ = select.select([sys.stdin], [], [], deadline - time.monotonic())
            if ready and not os.read(sys.stdin.fileno(), 4096):
                break
        return 0

    with Server((args.address, args.port), Handler) as server:
        server.args = args
        server.deadline = deadline
        print("ready %d" % server.server_address[1], flush=True)
        for _ in range(args.connections):
            left = deadline - time.monotonic()
            if left <= 0:
                break
            server.timeout = left
            server.handle_request()
    return 0


if __name__ == "__main__":
    sys.exit(main())
