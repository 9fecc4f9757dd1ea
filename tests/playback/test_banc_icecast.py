#!/usr/bin/env python3
"""The end-to-end tests' Icecast (tests/support/banc_lecture.py) across a
restart, with a real icecast2 and a real ffmpeg source on loopback.

  test_banc_icecast.py CAS     runs one case (exit 0 passed, 1 failed, 77 skipped)
  test_banc_icecast.py         lists the cases
"""

import os
import shutil
import signal
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import banc_lecture as bl  # noqa: E402

SAUTE = 77


class Echec(Exception):
    pass


def verifier(condition, message):
    if not condition:
        raise Echec(message)


def LaSourceAttendUnServeurLentAAccepter(banc):
    """Icecast listening but slow to accept (frozen here, as on a loaded
    machine) while other clients fill its accept queue: the source is
    started once the server serves, and the mount comes up."""
    icecast = banc.icecast(banc.musique(4))
    icecast.arreter()
    clients = []

    def ralentir():
        if not bl.attendre(lambda: icecast.serveur is not None and _ecoute(icecast.port), 10, 0.001):
            return
        os.kill(icecast.serveur.pid, signal.SIGSTOP)
        gel = time.monotonic()
        # The queue fills once the source is on its way (or after a while,
        # for a fixture that waits for the server to serve first).
        bl.attendre(lambda: icecast.source is not None, 3, 0.001)
        for _ in range(8):  # the player retrying, our polls: more than the queue holds
            s = socket.socket()
            s.setblocking(False)
            s.connect_ex(("127.0.0.1", icecast.port))
            clients.append(s)
        time.sleep(max(0.0, 8 - (time.monotonic() - gel)))
        os.kill(icecast.serveur.pid, signal.SIGCONT)

    fil = threading.Thread(target=ralentir)
    fil.start()
    try:
        icecast.demarrer()
    finally:
        fil.join()
        for s in clients:
            s.close()
    verifier(len(clients) == 8, "the server was not slowed down")
    verifier(icecast.monte() and icecast.source.poll() is None, "the mount is not up")


def _ecoute(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


def UneSourceQuiSArreteEstRelanceeJusquAuMontage(banc):
    """A source that ends before the mount is up (here its file is not there
    yet) is started again until the mount answers."""
    musique = banc.musique(4)
    icecast = banc.icecast(musique)
    icecast.arreter()
    cache = musique + ".plus-tard"
    os.rename(musique, cache)
    debut = time.monotonic()
    threading.Timer(3, os.rename, (cache, musique)).start()
    retour = icecast.demarrer()
    verifier(retour - debut >= 3, f"the mount answered {retour - debut:.1f} s in, before its file was back")
    verifier(icecast.monte(), "the mount is not up")


def UneSourceQuiNeMontePasEstSignaleeDansLeDelai(banc):
    """A source that never mounts ends the wait at its bound, with what the
    source said."""
    musique = banc.musique(4)
    icecast = banc.icecast(musique)
    icecast.arreter()
    os.remove(musique)
    debut = time.monotonic()
    try:
        icecast.demarrer(delai=5)
    except RuntimeError as e:
        duree = time.monotonic() - debut
        verifier(duree < 5 + 15, f"the failure came {duree:.1f} s after the start (5 s bound for the mount)")
        verifier("did not come up" in str(e) and "source.log: " + musique in str(e),
                 f"the failure does not say why: {e}")
        return
    raise Echec("the mount came up without its file")


CAS = {f.__name__: f for f in (LaSourceAttendUnServeurLentAAccepter, UneSourceQuiSArreteEstRelanceeJusquAuMontage,
                               UneSourceQuiNeMontePasEstSignaleeDansLeDelai)}


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in CAS:
        print("\n".join(CAS))
        return 0 if len(sys.argv) == 1 else 2
    manque = [p for p in ("icecast2", "ffmpeg") if not shutil.which(p)]
    if manque:
        print("skipped: not installed: " + " ".join(manque))
        return SAUTE
    bl.sigterm_en_sortie()
    banc = bl.Banc(os.environ.get("AMP_BUILD_DIR", ""))
    try:
        CAS[sys.argv[1]](banc)
    except Echec as e:
        print(f"FAILED: {e}", flush=True)
        return 1
    finally:
        banc.fermer()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
