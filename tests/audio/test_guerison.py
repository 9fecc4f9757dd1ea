#!/usr/bin/env python3
"""A live connection that drops heals inside the engine.

ampliphonie-ecoute (the live stream player without a window, which ends as
soon as its stream ends) plays a real Icecast 2 mount fed by ffmpeg on a
PulseAudio null sink whose monitor is read. Icecast stops for 3 s and
starts again on the same port, its source mounting again. The sound must be
heard again within 2 s of the mount's return and go on, the program never
having ended: nothing outside the engine reconnects here.

  test_guerison.py     exit 0 passed, 1 failed, 77 skipped
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import banc_lecture as bl  # noqa: E402

SAUTE = 77


def cas(banc, construit):
    banc.pulse()
    moniteur = banc.moniteur()
    icecast = banc.icecast(banc.musique(12))
    ecoute = banc.lancer([os.path.join(construit, "Player/audio/ecoute/ampliphonie-ecoute"), icecast.url,
                          "--tampon", "5000", "--secondes", "120"])
    if not bl.attendre(lambda: moniteur.son_depuis(0.3), 20):
        return "no sound within 20 s"
    time.sleep(3)
    icecast.arreter()
    coupure = time.monotonic()
    time.sleep(max(0.0, 3 - (time.monotonic() - coupure)))
    retour = icecast.demarrer()
    print(f"Icecast away {retour - coupure:.2f} s", flush=True)
    if ecoute.poll() is not None:
        return "the program ended during the outage: its stream ended"
    # From 2 s after the return, sound all along for 8 s: what the buffer held
    # before the cut (5 s at most) is long gone by then.
    bl.attendre(lambda: time.monotonic() >= retour + 2, 10)
    while time.monotonic() < retour + 10:
        if not moniteur.son_depuis(0.5):
            return f"no sound {time.monotonic() - retour:.2f} s after the mount came back"
        if ecoute.poll() is not None:
            return "the program ended: its stream ended"
        time.sleep(0.1)
    return None


def main():
    manque = [p for p in ("pulseaudio", "parec", "pactl", "icecast2", "ffmpeg") if not shutil.which(p)]
    if manque:
        print("skipped: not installed: " + " ".join(manque))
        return SAUTE
    construit = os.environ.get("AMP_BUILD_DIR") or os.path.join(os.path.dirname(__file__), "..", "..", "build",
                                                                 "default")
    bl.sigterm_en_sortie()
    banc = bl.Banc(construit)
    try:
        echec = cas(banc, construit)
        if echec:
            print(f"FAILED: {echec}", flush=True)
            banc.rapport()
            return 1
    except Exception:
        banc.rapport()
        raise
    finally:
        banc.fermer()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
