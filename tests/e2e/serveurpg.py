#!/usr/bin/env python3
"""A real, private PostgreSQL 15 cluster for the acceptance cases, as tests/ServeurPg.h is for
the C++ suites: made by initdb in a temporary folder, its own Unix socket folder and a free
loopback port.

The superuser "vistalou" is trusted, on the socket and on 127.0.0.1; every other role gives its
password (scram-sha-256). initdb and postgres refuse root: under root every server program runs
as user 65534, in a folder that user owns, and the suite still connects as root through the
socket.

A server never outlives the suite: close() (or the end of a "with" block, or the end of the
interpreter) stops it at once, and a watcher started with each folder, in a session of its own
and reading a pipe only this process writes to, stops the server and removes the folder when
the suite dies without that (SIGKILL, a crash). Every server has a fresh folder and port, so
one left behind by a killed watcher never collides with the next.

    with ServeurPg() as pg:
        pg.start()
        pg.psql("CREATE ROLE eleve LOGIN PASSWORD 'juste'")
        standby = pg.standby()

usage: serveurpg.py   checks itself (start, a query, a crash, a standby, a promotion); exit 77
when PostgreSQL 15 is not installed.
"""

import atexit
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

BINARIES = "/usr/lib/postgresql/15/bin/"
USER = 65534
# A server program's longest wait: generous, for two busy cores.
WAIT = 120

_OPEN = []


class Unavailable(Exception):
    """PostgreSQL 15 is not installed here: a case using it is skipped."""


class ServerError(Exception):
    pass


def _environment(extra=None):
    """The caller's environment less what would point libpq or the server elsewhere, in the C
    locale so that messages read the same everywhere."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("PG") and not k.startswith("LC_")}
    env.update(LC_ALL="C", PGCONNECT_TIMEOUT="20")
    env.update(extra or {})
    return env


def _run(args, server, cwd, input=None, env=None):
    """Runs a program to its end (a server program as user 65534 under root); its status,
    output and errors."""
    if server and os.geteuid() == 0:
        args = ["setpriv", "--reuid=%d" % USER, "--regid=%d" % USER, "--clear-groups",
                "--"] + list(args)
    try:
        p = subprocess.run(args, cwd=cwd, input=input, env=_environment(env), text=True,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=WAIT)
    except subprocess.TimeoutExpired:
        return False, "", "%s did not end" % args[0]
    return p.returncode == 0, p.stdout, p.stderr


def _free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _value(v):
    """A value of a libpq connection string, quoted when it must be."""
    v = str(v)
    if v and not any(c in v for c in " '\\="):
        return v
    return "'" + v.replace("\\", "\\\\").replace("'", "\\'") + "'"


def _write_private(path, text):
    """A file with mode 0600: libpq ignores a password file that others may read."""
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w") as f:
        os.fchmod(f.fileno(), 0o600)
        f.write(text)
    return path


def _temporary_root():
    """The usual temporary folder, unless user 65534 could not reach into it or its path is
    too long for the socket's (a Unix socket's path holds 107 bytes at most)."""
    usual = tempfile.gettempdir()
    if len(os.fsencode(usual)) > 64:
        return "/tmp"
    if os.geteuid() != 0:
        return usual
    d = usual
    while d != "/":
        if not os.stat(d).st_mode & 0o001:
            return "/tmp"
        d = os.path.dirname(d)
    return usual


def psql(conninfo, sql, env=None):
    """SQL through psql, stopping at the first error, on any connection string ("service=...");
    env adds variables to psql's environment only (PGPASSFILE, PGSERVICEFILE): a password never
    on a command line. Its status, rows (unaligned, "|" between columns) and errors."""
    ok, out, err = _run([BINARIES + "psql", "-v", "ON_ERROR_STOP=1", "-X", "-q", "-A", "-t",
                         "-w", "-d", conninfo, "-f", "-"], False, tempfile.gettempdir(),
                        input=sql, env=env)
    return ok, out.strip(), err


class ServeurPg:
    """A new cluster, not started. rapide: fsync off, for measures of the game and not of the
    disk; the default keeps the server's durability, which crash cases rely on."""

    def __init__(self, rapide=False, _copy=False):
        if not os.path.exists(BINARIES + "initdb"):
            raise Unavailable("PostgreSQL 15 is not installed (postgresql-15)")
        self.folder = tempfile.mkdtemp(prefix="vistalou-pg-", dir=_temporary_root())
        self.data = os.path.join(self.folder, "data")
        self.log = os.path.join(self.folder, "serveur.log")
        self.port = _free_port()
        self._watcher = None
        _OPEN.append(self)
        if os.geteuid() == 0:
            os.chown(self.folder, USER, USER)
        self._watch()
        if not _copy:
            self._initdb()
            self._write_place()
            self._write_settings(rapide)
            self._write_access()

    @property
    def socket_dir(self):
        return self.folder

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _watch(self):
        script = ('cat >/dev/null; p=$(head -n 1 "$1/data/postmaster.pid" 2>/dev/null);'
                  ' if [ -n "$p" ] && kill -QUIT "$p"; then i=0;'
                  ' while kill -0 "$p" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1;'
                  ' i=$((i + 1)); done; fi; rm -rf -- "$1"')
        self._watcher = subprocess.Popen(["sh", "-c", script, "veilleur", self.folder],
                                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                         start_new_session=True)

    def _initdb(self):
        # No sync: a test's cluster need not survive the machine's crash, only the server's.
        ok, _, err = _run([BINARIES + "initdb", "-D", self.data, "-A", "trust", "-U",
                           "vistalou", "-E", "UTF8", "--locale=C", "--no-sync"], True,
                          self.folder)
        if not ok:
            self.close()
            raise ServerError("initdb failed: " + err)

    def _write(self, name, text, append=False):
        """A file of the cluster, its owner user 65534 as the rest."""
        path = os.path.join(self.data, name)
        new = not os.path.exists(path)
        with open(path, "a" if append else "w") as f:
            f.write(text)
        if new and os.geteuid() == 0:
            os.chown(path, USER, USER)

    def _write_place(self):
        """Where this server listens, in a file of its own that a standby's copy replaces."""
        self._write("lieu.conf", "port = %d\nunix_socket_directories = '%s'\n"
                    "listen_addresses = '127.0.0.1'\n"
                    % (self.port, self.folder.replace("'", "''")))

    def _write_settings(self, rapide):
        text = ("\n# The tests' cluster.\ninclude 'lieu.conf'\nmax_connections = 100\n"
                "shared_buffers = 16MB\nwal_level = replica\nmax_wal_senders = 5\n"
                "hot_standby = on\n")
        if rapide:
            text += "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
        self._write("postgresql.conf", text, append=True)

    def _write_access(self):
        """Trust for the superuser only; every other role gives its password."""
        self._write("pg_hba.conf",
                    "local all         vistalou                trust\n"
                    "local replication vistalou                trust\n"
                    "local all         all                     scram-sha-256\n"
                    "host  all         vistalou 127.0.0.1/32   trust\n"
                    "host  replication vistalou 127.0.0.1/32   trust\n"
                    "host  all         all      127.0.0.1/32   scram-sha-256\n")

    def _pg_ctl(self, *args):
        ok, out, err = _run([BINARIES + "pg_ctl"] + list(args)
                            + ["-D", self.data, "-w", "-t", str(WAIT)], True, self.folder)
        if not ok:
            raise ServerError("pg_ctl %s failed: %s%s\n%s" % (args[0], out, err,
                                                              self.log_tail()))

    def running(self):
        return os.path.exists(os.path.join(self.data, "postmaster.pid"))

    def start(self):
        """pg_ctl start -w; a port taken meanwhile by another program: a fresh one, twice at
        most."""
        for attempt in range(3):
            try:
                self._pg_ctl("start", "-l", self.log)
                return
            except ServerError:
                if attempt == 2 or "Address already in use" not in self.log_tail():
                    raise
                self.port = _free_port()
                self._write_place()

    def stop(self, immediate=False):
        self._pg_ctl("stop", "-m", "immediate" if immediate else "fast")

    def promote(self):
        self._pg_ctl("promote")

    def conninfo(self, base="postgres", role="vistalou", extra=""):
        return self._conninfo(self.folder, base, role, extra)

    def conninfo_tcp(self, base="postgres", role="vistalou", extra=""):
        return self._conninfo("127.0.0.1", base, role, extra)

    def _conninfo(self, host, base, role, extra):
        c = "host=%s port=%d user=%s dbname=%s" % (_value(host), self.port, _value(role),
                                                    _value(base))
        return c + " " + extra if extra else c

    def psql(self, sql, base="postgres", role="vistalou", env=None):
        """Runs sql as role on base; its rows, or ServerError with psql's message."""
        ok, out, err = psql(self.conninfo(base, role), sql, env)
        if not ok:
            raise ServerError("psql: " + err.strip())
        return out

    def create_database(self, name):
        self.psql('CREATE DATABASE "%s"' % name.replace('"', '""'))

    def wait_for(self, sql, timeout=10.0):
        """Polls a query until it answers "t"."""
        end = time.monotonic() + timeout
        while True:
            ok, out, _ = psql(self.conninfo(), sql)
            if ok and out == "t":
                return True
            if time.monotonic() > end:
                return False
            time.sleep(0.05)

    def standby(self):
        """A hot standby of this running server: pg_basebackup -R into a folder of its own,
        its own socket folder and port, started and streaming."""
        s = ServeurPg(_copy=True)
        try:
            ok, _, err = _run([BINARIES + "pg_basebackup", "-D", s.data, "-R", "-X", "stream",
                               "--checkpoint=fast", "--no-sync", "-d", self.conninfo()], True,
                              s.folder)
            if not ok:
                raise ServerError("pg_basebackup failed: " + err)
            s._write_place()
            s.start()
            if not s.wait_for("SELECT status = 'streaming' FROM pg_stat_wal_receiver", WAIT):
                raise ServerError("the standby does not stream:\n" + s.log_tail())
        except BaseException:
            s.close()
            raise
        return s

    def wait_caught_up(self, standby, timeout=10.0):
        """Whether the standby replays up to this server's current WAL position in time."""
        lsn = self.psql("SELECT pg_current_wal_lsn()")
        return standby.wait_for("SELECT pg_last_wal_replay_lsn() >= '%s'::pg_lsn" % lsn,
                                timeout)

    def write_services(self, services):
        """A pg_service.conf (mode 0600) in this server's folder of {section: {key: value}};
        its path."""
        lines = []
        for name, keys in services.items():
            lines.append("[%s]" % name)
            lines.extend("%s=%s" % (k, v) for k, v in keys.items())
        if any("\n" in l or "\r" in l for l in lines):
            raise ValueError("a service's name or value holds a line break")
        return _write_private(os.path.join(self.folder, "pg_service.conf"),
                              "\n".join(lines) + "\n")

    def write_passfile(self, role, password, name="pgpass"):
        """A password file (mode 0600) giving role's password for this server, on its socket
        and on 127.0.0.1, any base; its path."""
        def field(v):
            return str(v).replace("\\", "\\\\").replace(":", "\\:")
        text = "".join("%s:%d:*:%s:%s\n" % (field(h), self.port, field(role), field(password))
                       for h in (self.folder, "127.0.0.1"))
        return _write_private(os.path.join(self.folder, name), text)

    def log_tail(self, lines=15):
        try:
            with open(self.log, errors="replace") as f:
                return "\n".join(f.read().splitlines()[-lines:])
        except OSError:
            return ""

    def close(self):
        """Stops the server at once and removes its folder."""
        if self in _OPEN:
            _OPEN.remove(self)
        if self.running():
            try:
                self.stop(immediate=True)
            except ServerError:
                pass
        if self._watcher:
            self._watcher.kill()
            self._watcher.wait()
            self._watcher.stdin.close()
            self._watcher = None
        shutil.rmtree(self.folder, ignore_errors=True)


@atexit.register
def _close_all():
    for s in reversed(list(_OPEN)):
        s.close()


def _self_check():
    with ServeurPg() as pg:
        t = time.monotonic()
        pg.start()
        print("started in %.2f s" % (time.monotonic() - t))
        pg.psql("CREATE TABLE t (n int); INSERT INTO t VALUES (1)")
        pg.stop(immediate=True)
        pg.start()
        assert pg.psql("SELECT n FROM t") == "1"
        pg.psql("CREATE ROLE eleve LOGIN PASSWORD 'juste'")
        ok, _, err = psql(pg.conninfo(role="eleve"), "SELECT 1",
                          {"PGPASSFILE": pg.write_passfile("eleve", "faux")})
        assert not ok and "password authentication failed" in err, err
        ok, out, err = psql(pg.conninfo_tcp(role="eleve"), "SELECT current_user",
                            {"PGPASSFILE": pg.write_passfile("eleve", "juste")})
        assert ok and out == "eleve", err
        t = time.monotonic()
        with pg.standby() as standby:
            print("standby in %.2f s" % (time.monotonic() - t))
            pg.psql("INSERT INTO t VALUES (2)")
            assert pg.wait_caught_up(standby)
            assert standby.psql("SELECT count(*) FROM t") == "2"
            services = pg.write_services({"ecole": {
                "host": "%s,%s" % (standby.socket_dir, pg.socket_dir),
                "port": "%d,%d" % (standby.port, pg.port), "user": "vistalou",
                "dbname": "postgres", "target_session_attrs": "read-write"}})
            ok, out, err = psql("service=ecole", "SHOW port", {"PGSERVICEFILE": services})
            assert ok and out == str(pg.port), err
            standby.promote()
            standby.psql("INSERT INTO t VALUES (3)")
            assert standby.psql("SELECT sum(n) FROM t") == "6"
    print("ok")


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    try:
        _self_check()
    except Unavailable as e:
        print("SKIP: %s" % e)
        sys.exit(77)
