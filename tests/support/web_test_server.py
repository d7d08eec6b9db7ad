"""The web server of the HTTP, SOAP and TLS client tests: Python's
http.server on loopback ports, each port plain, TLS with the test CA's
server certificate, TLS that requires a client certificate the test CA
signed, or TLS with a certificate nobody trusts.

Paths: /echo answers with the request's body and tells what arrived in
X- headers (method, path, content type, the X-Test header, authorization,
the body in hexadecimal); /auth asks for basic authentication first;
/status/N answers with status N; /soap a SOAP answer; /plain a text
without XML; /pieces 50,000 bytes written in five pieces without a length;
/utf16 a UTF-16 text with an odd last byte; /longheader/N a header line
whose value is N bytes; /big an 'a' and 20,000 UTF-8
two-byte characters; /whoami the common name of the client's certificate;
/transport the transport-document service's answer to the request's
DocumentNumber, with the document code "AT-" and that common name;
/close closes without answering; /hang never answers."""
import argparse
import http.server
import re
import ssl
import threading
import time

SOAP = (
    '<?xml version="1.0" encoding="utf-8"?>'
    '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">'
    "<soap:Body><m:GetPriceResponse xmlns:m=\"urn:shop\">"
    "<m:Price>12.50</m:Price><m:InStock>true</m:InStock>"
    "<m:Items><m:Item>first</m:Item><m:Item>second &amp; last</m:Item></m:Items>"
    '<m:Result code="E7">done</m:Result>'
    "</m:GetPriceResponse></soap:Body></soap:Envelope>"
)


class Handler(http.server.BaseHTTPRequestHandler):
    def setup(self):
        if hasattr(self.request, "do_handshake"):
            self.request.do_handshake()
        super().setup()

    def log_message(self, *args):
        pass

    def answer(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def client_name(self):
        name = "anonymous"
        certificate = self.request.getpeercert() if hasattr(self.request, "getpeercert") else None
        if certificate:
            for field in certificate.get("subject", ()):
                for key, value in field:
                    if key == "commonName":
                        name = value
        return name

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length else b""
        path = self.path
        if path.startswith("/echo"):
            self.answer(200, body, [
                ("X-Method", self.command),
                ("X-Path", path),
                ("X-Content-Type", self.headers.get("Content-Type", "none")),
                ("X-Test", self.headers.get("X-Test", "none")),
                ("X-Authorization", self.headers.get("Authorization", "none")),
                ("X-Body-Hex", body.hex() or "none"),
            ])
        elif path.startswith("/auth"):
            if "Authorization" not in self.headers:
                self.answer(401, b"who?", [("WWW-Authenticate", 'Basic realm="shop"')])
            else:
                self.answer(200, self.headers["Authorization"].encode())
        elif path.startswith("/status/"):
            code = int(path[len("/status/"):])
            self.answer(code, ("status %d" % code).encode())
        elif path.startswith("/soap"):
            self.answer(200, SOAP.encode(), [("Content-Type", "text/xml; charset=utf-8")])
        elif path.startswith("/plain"):
            self.answer(200, b"no xml here")
        elif path.startswith("/pieces"):
            self.send_response(200)
            self.end_headers()
            for n in range(5):
                self.wfile.write(bytes([ord("a") + n]) * 10000)
                self.wfile.flush()
        elif path.startswith("/utf16"):
            self.answer(200, "ol\u00e1".encode("utf-16-le") + b"x")
        elif path.startswith("/big"):
            self.answer(200, ("a" + "\u00e9" * 20000).encode())
        elif path.startswith("/large/"):
            self.answer(200, b"L" * int(path[len("/large/"):]))
        elif path.startswith("/longheader/"):
            self.answer(200, b"body", [("X-Long", "h" * int(path[len("/longheader/"):]))])
        elif path.startswith("/whoami"):
            self.answer(200, ("client " + self.client_name()).encode())
        elif path.startswith("/transport"):
            number = re.search(rb"<DocumentNumber>(.*?)</DocumentNumber>", body)
            answer = (
                "<S:Envelope><S:Body><ns2:envioDocumentoTransporteResponseElem>"
                "<ReturnCode>0</ReturnCode><ReturnMessage>OK</ReturnMessage>"
                "<DocumentNumber>%s</DocumentNumber><ATDocCodeID>AT-%s</ATDocCodeID>"
                "</ns2:envioDocumentoTransporteResponseElem></S:Body></S:Envelope>"
                % (number.group(1).decode() if number else "", self.client_name())
            )
            self.answer(200, answer.encode(), [("Content-Type", "text/xml;charset=utf-8")])
        elif path.startswith("/close"):
            self.close_connection = True
        elif path.startswith("/hang"):
            time.sleep(3600)
        else:
            self.answer(404, b"no such path")

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = do_OPTIONS = do_TRACE = handle_any


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    context = None

    def get_request(self):
        connection, address = self.socket.accept()
        if self.context:
            connection = self.context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False)
        return connection, address

    def handle_error(self, request, client_address):
        pass


def context_for(mode, args):
    if mode == "plain":
        return None
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    if mode == "untrusted":
        context.load_cert_chain(args.untrusted_cert, args.untrusted_key)
    else:
        context.load_cert_chain(args.cert, args.key)
    if mode == "tls-client":
        context.verify_mode = ssl.CERT_REQUIRED
        context.load_verify_locations(args.ca)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen", action="append", required=True, help="PORT:MODE")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--untrusted-cert")
    parser.add_argument("--untrusted-key")
    parser.add_argument("--ca")
    args = parser.parse_args()
    threads = []
    for listen in args.listen:
        port, mode = listen.split(":")
        server = Server(("127.0.0.1", int(port)), Handler)
        server.context = context_for(mode, args)
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        threads.append(thread)
    for thread in threads:
        thread.join()


if __name__ == "__main__":
    main()
