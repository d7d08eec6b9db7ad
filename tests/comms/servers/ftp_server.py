#!/usr/bin/python3
# The FTP server of the FTP client's tests: pyftpdlib on a loopback port,
# one user with a home folder, plain or with explicit TLS on the control and
# data connections. Options make it behave as some servers do: announce
# another host in its PASV answers, know no MLSD or MLST, refuse "AUTH TLS"
# while accepting "AUTH SSL", or secure its data connections with another
# certificate than its control connection (a TLS context of their own, so no
# data connection resumes the control connection's session).
import argparse
import fnmatch
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from OpenSSL import SSL
from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--root", required=True)
parser.add_argument("--user", default="alice")
parser.add_argument("--password", default="secret")
parser.add_argument("--tls", action="store_true")
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--masquerade")
parser.add_argument("--no-mlsd", action="store_true")
parser.add_argument("--only-auth-ssl", action="store_true")
parser.add_argument("--data-cert")
parser.add_argument("--data-key")
args = parser.parse_args()

logging.basicConfig(level=logging.INFO)

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

base = TLS_FTPHandler if args.tls else FTPHandler


class Handler(base):
    def ftp_AUTH(self, line):
        if args.only_auth_ssl and line.upper() != "SSL":
            self.respond("504 Only AUTH SSL here.")
            return
        super().ftp_AUTH(line)

    def ftp_LIST(self, path):
        folder, pattern = os.path.split(path)
        if not any(c in pattern for c in "*?[") or not self.fs.isdir(folder):
            return super().ftp_LIST(path)
        names = sorted(n for n in self.fs.listdir(folder) if fnmatch.fnmatch(n, pattern))
        producer = BufferedIteratorProducer(self.fs.format_list(folder, names))
        self.push_dtp_data(producer, isproducer=True, cmd="LIST")
        return path


Handler.authorizer = authorizer
Handler.banner = "WClient test server ready."
if args.tls:
    Handler.certfile = args.cert
    Handler.keyfile = args.key
    Handler.tls_control_required = True
    Handler.tls_data_required = True
if args.masquerade:
    Handler.masquerade_address = args.masquerade
if args.data_cert:
    data_context = SSL.Context(SSL.TLS_METHOD)
    data_context.use_certificate_chain_file(args.data_cert)
    data_context.use_privatekey_file(args.data_key)

    class DataHandler(TLS_DTPHandler):
        def __init__(self, sock, cmd_channel):
            # Plain first, then secured with the data connections' own context.
            super(TLS_DTPHandler, self).__init__(sock, cmd_channel)
            if self.cmd_channel._prot:
                self.secure_connection(data_context)

        # A handshake the client ends by closing (or by an alert taken as an
        # error) is reported as its refusal too, whichever way it ended.
        def handle_close(self):
            if self._ssl_accepting:
                return self.handle_failed_ssl_handshake()
            return super().handle_close()

        def handle_error(self):
            if self._ssl_accepting:
                return self.handle_failed_ssl_handshake()
            return super().handle_error()

    Handler.dtp_handler = DataHandler
if args.no_mlsd:
    Handler.proto_cmds = {k: v for k, v in Handler.proto_cmds.items() if k not in ("MLSD", "MLST")}

server = FTPServer(("127.0.0.1", args.port), Handler)
server.serve_forever()
