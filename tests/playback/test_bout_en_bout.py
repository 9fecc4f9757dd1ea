#!/usr/bin/env python3
"""The player end to end, as a listener meets it.

The program is started as scripts/run starts it (the same executable,
AMPLIPHONIE_STATION_URL at the demo station), on an Xvfb display with a
notification area (one case has none), its sound going to a PulseAudio null sink whose monitor is
read; the demo station's directory sends it to a real Icecast 2 mount fed by
ffmpeg. Presses are real X input (xdotool). Each case starts its own servers.

  test_bout_en_bout.py CAS     runs one case (exit 0 passed, 1 failed, 77 skipped)
  test_bout_en_bout.py         lists the cases

AMP_BUILD_DIR names the build tree (CTest sets it).
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import banc_lecture as bl  # noqa: E402

SAUTE = 77
# The start-up countdown of a start from the start-up entry, in seconds.
DECOMPTE_S = 60


class Echec(Exception):
    pass


def verifier(condition, message):
    if not condition:
        raise Echec(message)


def journal(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def preparer(banc, zone_notification=True):
    """Display, sink, Icecast mount and station; returns (monitor, icecast, station address)."""
    banc.xvfb(zone_notification)
    banc.pulse()
    moniteur = banc.moniteur()
    icecast = banc.icecast(banc.musique(12))
    station = banc.station([icecast.url])
    return moniteur, icecast, station


def lancer_et_attendre_le_son(banc, moniteur, station, delai=20):
    lecteur = banc.lecteur(station)
    fenetre = banc.fenetre(lecteur.pid)
    verifier(fenetre is not None, "the window did not show")
    debut = time.monotonic()
    verifier(bl.attendre(lambda: moniteur.son_depuis(0.3), delai),
             f"no sound at the sink within {delai} s of the window showing, without any press")
    journal(f"plays by itself {time.monotonic() - debut:.2f} s after the window showed")
    return lecteur, fenetre


def JoueToutSeulPuisPauseSansReconnexionPuisStop(banc):
    moniteur, icecast, station = preparer(banc)
    lecteur, fenetre = lancer_et_attendre_le_son(banc, moniteur, station)
    verifier(bl.attendre(lambda: len(icecast.auditeurs()) == 1, 5), "the player is not Icecast's one listener")
    auditeur = icecast.auditeurs()
    verifier(bl.attendre(lambda: moniteur.son_depuis(0.2), 1) and lecteur.poll() is None, "the sound stopped")

    # Pause: silent within the fade, the same connection kept.
    banc.cliquer(fenetre, bl.POSITION_PLAY)
    verifier(bl.attendre(lambda: not moniteur.son_depuis(0.3), 3), "still sound 3 s after Pause")
    time.sleep(6)  # longer than the silence watchdog's 5 s
    verifier(not moniteur.son_depuis(6.0), "sound came back during the pause")
    apres = icecast.auditeurs()
    verifier(apres == auditeur, f"the connection changed during the pause: {auditeur} then {apres}")
    verifier(len(banc.requetes_station("/~antenne/ips.php")) == 1, "the directory was asked again during the pause")

    # Play again, then Stop: silent, and the stream is closed.
    banc.cliquer(fenetre, bl.POSITION_PLAY)
    verifier(bl.attendre(lambda: moniteur.son_depuis(0.3), 10), "no sound within 10 s of Play after the pause")
    banc.cliquer(fenetre, bl.POSITION_STOP)
    verifier(bl.attendre(lambda: not moniteur.son_depuis(0.3), 3), "still sound 3 s after Stop")
    verifier(bl.attendre(lambda: icecast.auditeurs() == [], 5), "the stream is still open after Stop")
    time.sleep(6)
    verifier(not moniteur.son_depuis(6.0) and icecast.auditeurs() == [], "sound or a connection came back after Stop")
    verifier(lecteur.poll() is None, "the player ended")


def LeSonRevientApresUneCoupureDIcecastCinqFoisSurCinq(banc):
    moniteur, icecast, station = preparer(banc)
    lecteur, _ = lancer_et_attendre_le_son(banc, moniteur, station)
    retours = []
    for cycle in range(1, 6):
        time.sleep(3)
        verifier(moniteur.son_depuis(0.3), f"cycle {cycle}: no sound before the cut")
        icecast.arreter()
        coupure = time.monotonic()
        verifier(bl.attendre(lambda: not moniteur.son_depuis(0.3), 15), f"cycle {cycle}: still sound after the cut")
        time.sleep(max(0.0, 20 - (time.monotonic() - coupure)))
        retour = icecast.demarrer()
        moniteur.armer(retour)
        verifier(bl.attendre(lambda: moniteur.premier_son() is not None, 31 + 1),
                 f"cycle {cycle}: no sound within 31 s of Icecast's return")
        delai = moniteur.premier_son() - retour
        retours.append(delai)
        journal(f"cycle {cycle}: sound again {delai:.2f} s after Icecast came back")
        verifier(delai <= 31.0, f"cycle {cycle}: sound came back {delai:.2f} s after Icecast's return (over 31 s)")
        verifier(lecteur.poll() is None, "the player ended")
    journal("returns: " + ", ".join(f"{d:.2f}" for d in retours) + " s")


def UnDemarrageAvecPResteDansLaZoneEtSeConnecteApresLeDecompte(banc):
    moniteur, icecast, station = preparer(banc)
    depart = time.monotonic()
    lecteur = banc.lecteur(station, ["/P"])
    # The countdown does not progress at night while the pointer stays where
    # it was at the start: the listener moves it once, as at any hour.
    time.sleep(2)
    banc.xdotool("mousemove", "300", "300")
    zone = bl.attendre(banc.icone_dans_la_zone, 10)
    verifier(zone, "no icon in the notification area")
    verifier(banc.fenetres(lecteur.pid) and not banc.fenetre_principale_visible(lecteur.pid),
             "the window shows at a start with /P")

    # Nothing plays and the directory is not asked while the countdown runs.
    verifier(not bl.attendre(lambda: moniteur.son_depuis(0.3) or banc.requetes_station("/~antenne/ips.php"),
                             DECOMPTE_S - 5 - (time.monotonic() - depart), 0.2),
             "the player connected before the countdown's end")
    verifier(bl.attendre(lambda: moniteur.son_depuis(0.3), 20),
             f"no sound {time.monotonic() - depart:.0f} s after a start with /P (countdown {DECOMPTE_S} s)")
    journal(f"sound {time.monotonic() - depart:.1f} s after the start with /P")
    verifier(time.monotonic() - depart >= DECOMPTE_S - 2, "the connection came before the countdown's end")
    verifier(not banc.fenetre_principale_visible(lecteur.pid), "the window showed when the connection came")
    verifier(len(icecast.auditeurs()) == 1, "the player is not Icecast's one listener")


def SansZoneDeNotificationUnDemarrageAvecPReduitLaFenetreDansLaBarreDesTaches(banc):
    moniteur, _, station = preparer(banc, zone_notification=False)
    lecteur = banc.lecteur(station, ["/P"])
    fenetre = banc.fenetre(lecteur.pid, visible=False, delai=10)
    verifier(fenetre is not None, "no main window")
    etat = []

    def reduite():
        etat[:] = [banc.propriete(fenetre, "_NET_WM_STATE")]
        return "_NET_WM_STATE_HIDDEN" in etat[0]
    verifier(bl.attendre(reduite, 5), f"the window is not minimised: {etat}")
    # Without a notification area the taskbar is the only way back.
    verifier("_NET_WM_STATE_SKIP_TASKBAR" not in etat[0],
             f"minimised and left out of the taskbar, with no notification area to come back from: {etat[0]}")
    verifier(not bl.attendre(lambda: moniteur.son_depuis(0.3) or banc.requetes_station("/~antenne/ips.php"), 5),
             "the player connected at once at a start with /P")


CAS = {
    "JoueToutSeulPuisPauseSansReconnexionPuisStop": JoueToutSeulPuisPauseSansReconnexionPuisStop,
    "LeSonRevientApresUneCoupureDIcecastCinqFoisSurCinq": LeSonRevientApresUneCoupureDIcecastCinqFoisSurCinq,
    "UnDemarrageAvecPResteDansLaZoneEtSeConnecteApresLeDecompte":
        UnDemarrageAvecPResteDansLaZoneEtSeConnecteApresLeDecompte,
    "SansZoneDeNotificationUnDemarrageAvecPReduitLaFenetreDansLaBarreDesTaches":
        SansZoneDeNotificationUnDemarrageAvecPReduitLaFenetreDansLaBarreDesTaches,
}


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in CAS:
        print("\n".join(CAS))
        return 0 if len(sys.argv) == 1 else 2
    manque = [p for p in ("Xvfb", "xdotool", "xwininfo", "trayer", "pulseaudio", "parec", "icecast2", "ffmpeg")
              if not shutil.which(p)]
    if manque:
        print("skipped: not installed: " + " ".join(manque))
        return SAUTE
    construit = os.environ.get("AMP_BUILD_DIR") or os.path.join(os.path.dirname(__file__), "..", "..", "build",
                                                                 "default")
    bl.sigterm_en_sortie()
    banc = bl.Banc(construit)
    debut = time.monotonic()
    try:
        CAS[sys.argv[1]](banc)
    except Echec as e:
        journal(f"FAILED: {e}")
        banc.rapport()
        return 1
    except Exception:
        banc.rapport()
        raise
    finally:
        banc.fermer()
        journal(f"{sys.argv[1]}: {time.monotonic() - debut:.0f} s")
    journal("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
