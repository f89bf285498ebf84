#!/usr/bin/python3
"""FTP server for the updater's tests and benchmark (pyftpdlib), on 127.0.0.1 only.

Every folder directly under ROOT is the home of one account named after the folder, so tests running
side by side each get a mirror of their own; all accounts share one password. Files beside a home
folder (never inside it, so they are not listed) change how that account is served:

  <home>.listing  raw lines added to the listing of the account's root folder
  <home>.dos      when present, listings are written in the DOS/IIS style instead of the Unix style
  <home>.cut      file names (one a line) whose transfer breaks off after half of the file
  <home>.deny     file names (one a line) whose transfer is refused with 550

Usage: ftpserver.py ROOT PORT PASSWORD [--tls CERTFILE] [--passive FIRST-LAST] [--throttle BYTES_PER_S]
                    [--ready FILE]

With --ready the server writes its port to FILE once it listens: a connection to the port alone
could reach another program that took the port in the meantime.

When PORT, or a port of the passive range, is taken by another program the server says which and
ends with status 98 (EADDRINUSE), so that whoever started it can try other ports.
"""
import argparse
import errno
import os
import socket
import sys
import time

from OpenSSL import SSL
from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class FolderAuthorizer(DummyAuthorizer):
    """Accounts are the folders under the root, all with one password, read-only."""

    def __init__(self, root, password):
        super().__init__()
        self.root = os.path.realpath(root)
        self.password = password

    def _home(self, username):
        if not username or username.startswith('.') or '/' in username:
            return None
        home = os.path.join(self.root, username)
        return home if os.path.isdir(home) else None

    def validate_authentication(self, username, password, handler):
        if self._home(username) is None or password != self.password:
            raise AuthenticationFailed('Authentication failed.')

    def get_home_dir(self, username):
        return self._home(username)

    def has_user(self, username):
        return self._home(username) is not None

    def has_perm(self, username, perm, path=None):
        return perm in 'elr'

    def get_perms(self, username):
        return 'elr'

    def get_msg_login(self, username):
        return 'Login successful.'

    def get_msg_quit(self, username):
        return 'Goodbye.'


def control_lines(home, suffix):
    try:
        with open(os.path.realpath(home) + suffix, encoding='utf-8') as f:
            return [line.rstrip('\r\n') for line in f if line.strip()]
    except OSError:
        return []


class MirrorFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        home = os.path.realpath(self.root)
        if os.path.exists(home + '.dos'):
            lines = self._dos_lines(basedir, listing)
        else:
            lines = super().format_list(basedir, listing, ignore_err)
        for line in lines:
            yield line
        if os.path.realpath(basedir) == home:
            for line in control_lines(home, '.listing'):
                yield (line + '\r\n').encode('utf-8')

    def _dos_lines(self, basedir, listing):
        for name in listing:
            st = self.lstat(os.path.join(basedir, name))
            stamp = time.strftime('%m-%d-%y  %I:%M%p', time.localtime(st.st_mtime))
            if os.path.isdir(os.path.join(basedir, name)):
                line = '%s       <DIR>          %s\r\n' % (stamp, name)
            else:
                line = '%s %20d %s\r\n' % (stamp, st.st_size, name)
            yield line.encode('utf-8')


class CutProducer:
    """Sends the first half of a file, then fails as a dropped connection would."""

    def __init__(self, fd):
        self.fd = fd
        self.half = os.fstat(fd.fileno()).st_size // 2
        self.sent = False

    def more(self):
        if self.sent:
            self.fd.close()
            raise OSError('connection dropped')
        self.sent = True
        return self.fd.read(self.half)


class MirrorMixin:
    def ftp_RETR(self, file):
        home = os.path.realpath(self.fs.root)
        name = os.path.basename(file)
        if name in control_lines(home, '.deny'):
            self.respond('550 Permission denied.')
            return None
        if name in control_lines(home, '.cut'):
            fd = open(file, 'rb')
            self.push_dtp_data(CutProducer(fd), isproducer=True, cmd='RETR')
            return file
        return super().ftp_RETR(file)


class PlainHandler(MirrorMixin, FTPHandler):
    pass


class TlsDataHandler(TLS_DTPHandler):
    # A client may start its TLS handshake on a data connection before it sends the transfer
    # command; pyftpdlib would take that early data on an idle data connection for a disconnection.
    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        return super().readable()


class TlsHandler(MirrorMixin, TLS_FTPHandler):
    dtp_handler = TlsDataHandler
    # Nothing in the clear: a client that would not use TLS is refused.
    tls_control_required = True
    tls_data_required = True


ADDRESS_IN_USE = 98


def port_in_use(port):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind(('127.0.0.1', port))
        return False
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            return True
        raise
    finally:
        s.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('root')
    parser.add_argument('port', type=int)
    parser.add_argument('password')
    parser.add_argument('--tls')
    parser.add_argument('--passive')
    parser.add_argument('--throttle', type=int, default=0)
    parser.add_argument('--ready')
    args = parser.parse_args()

    handler = TlsHandler if args.tls else PlainHandler
    if args.tls:
        # Clients resume the control connection's TLS session on data connections; OpenSSL refuses
        # that unless the context has a session id context.
        context = SSL.Context(SSL.TLS_SERVER_METHOD)
        context.use_certificate_chain_file(args.tls)
        context.use_privatekey_file(args.tls)
        context.set_session_id(b'quenda-mirror')
        handler.certfile = args.tls
        handler.ssl_context = context
    handler.authorizer = FolderAuthorizer(args.root, args.password)
    handler.abstracted_fs = MirrorFS
    handler.banner = 'Quenda test mirror ready.'
    if args.passive:
        first, last = (int(p) for p in args.passive.split('-'))
        handler.passive_ports = range(first, last + 1)
        # pyftpdlib binds a passive port only when a transfer asks for one, and would quietly take
        # any port when the range is full: a range already in use is refused now. Bound as
        # pyftpdlib binds them, so that connections of the past in TIME_WAIT do not count.
        for port in handler.passive_ports:
            if port_in_use(port):
                print('passive port %d is in use' % port, file=sys.stderr, flush=True)
                sys.exit(ADDRESS_IN_USE)
    if args.throttle:
        dtp = ThrottledDTPHandler
        dtp.write_limit = args.throttle
        handler.dtp_handler = dtp
    try:
        server = FTPServer(('127.0.0.1', args.port), handler)
    except OSError as e:
        # pyftpdlib raises its own error around the one of bind().
        if errno.EADDRINUSE not in (e.errno, *(getattr(a, 'errno', None) for a in e.args)):
            raise
        print('port %d is in use' % args.port, file=sys.stderr, flush=True)
        sys.exit(ADDRESS_IN_USE)
    server.max_cons = 64
    if args.ready:
        with open(args.ready + '.tmp', 'w') as f:
            f.write('%d\n' % args.port)
        os.replace(args.ready + '.tmp', args.ready)
    server.serve_forever()


if __name__ == '__main__':
    main()
