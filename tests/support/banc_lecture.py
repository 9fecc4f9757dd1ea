"""Real parts for the player's end-to-end tests and benchmarks, on loopback.

An X display of our own (Xvfb, with a notification area from trayer), a
private PulseAudio daemon with a null sink "essai" and a reader of its
monitor, an Icecast 2 server fed by the ffmpeg command-line tool (it can be
stopped and started again on the same port), the demo station pointed at
that Icecast mount, and the player started as scripts/run starts it (the
same program, AMPLIPHONIE_STATION_URL at the station), with a home of its
own. Presses reach the window as real X input (xdotool, through XTEST).

Everything lives in one temporary folder and is stopped by fermer().
"""

import base64
import json
import os
import pwd
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

FREQUENCE = 44100
NOM_PROGRAMME = "Ampliphonie le Player"
NOM_STATION = "Radio Ampliphonie"

# Places on the skin (window coordinates) where the listener presses.
POSITION_PLAY = (320 + 12, 39 + 12)     # ImagePlay, and ImagePause at the same place
POSITION_STOP = (293 + 10, 39 + 12)     # ImageStop


def port_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def attendre(condition, secondes, pas=0.05):
    """True as soon as condition() is, False after `secondes`."""
    limite = time.monotonic() + secondes
    while True:
        if condition():
            return True
        if time.monotonic() >= limite:
            return False
        time.sleep(pas)


def arreter(p, delai=5):
    if p is None or p.poll() is not None:
        return
    p.terminate()
    try:
        p.wait(delai)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait(delai)


def lire_cpu(pid):
    """User + system CPU seconds of a process."""
    with open(f"/proc/{pid}/stat") as f:
        champs = f.read().rsplit(")", 1)[1].split()
    return (int(champs[11]) + int(champs[12])) / os.sysconf("SC_CLK_TCK")


def lire_cpu_fils(pid):
    """Each thread of a process: {tid: (name, user + system CPU seconds)}, from
    /proc/PID/task/TID/stat; threads gone meanwhile are left out."""
    fils = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return fils
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                texte = f.read()
        except OSError:
            continue
        nom = texte[texte.index("(") + 1:texte.rindex(")")]
        champs = texte.rsplit(")", 1)[1].split()
        fils[int(tid)] = (nom, (int(champs[11]) + int(champs[12])) / os.sysconf("SC_CLK_TCK"))
    return fils


def cpu_par_fil(pid, avant, apres, duree):
    """CPU seconds per minute of each thread between two lire_cpu_fils
    readings `duree` seconds apart, by thread name (threads of the same name
    summed; "GUI" for the main thread), largest first. A thread born
    meanwhile counts from 0."""
    par_nom = {}
    for tid, (nom, cpu) in apres.items():
        nom = "GUI" if tid == pid else nom
        depart = avant.get(tid, (nom, 0.0))[1]
        par_nom[nom] = par_nom.get(nom, 0.0) + (cpu - depart) * 60.0 / duree
    return sorted(par_nom.items(), key=lambda e: -e[1])


def memoire_privee_ko(pid):
    """Private memory (USS) from /proc/PID/smaps_rollup, in KiB; None once gone."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            return sum(int(l.split()[1]) for l in f if l.startswith(("Private_Clean:", "Private_Dirty:")))
    except OSError:
        return None


def processus_du_banc():
    """This script's processes and all their descendants: the bench's servers
    and the program measured."""
    enfants = {}
    for nom in os.listdir("/proc"):
        if not nom.isdigit():
            continue
        try:
            with open(f"/proc/{nom}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        enfants.setdefault(parent, []).append(int(nom))
    vus, pile = set(), [os.getpid()]
    while pile:
        pid = pile.pop()
        if pid not in vus:
            vus.add(pid)
            pile.extend(enfants.get(pid, ()))
    return vus


def fichiers_mappes(pid):
    try:
        with open(f"/proc/{pid}/maps") as f:
            return {l.split(None, 5)[5].strip() for l in f if len(l.split(None, 5)) > 5}
    except OSError:
        return set()


def pages_privees_seul(pid):
    """(mapping name, KiB) for each part of the process's memory that counts
    as private as if the bench ran alone on the machine.

    smaps counts a page of a library as shared as soon as any other process
    maps it: another program of the same libraries running meanwhile (another
    build of this player, a test) takes megabytes off the figure, by chance.
    Here a file's shared pages count as private unless a process of the bench
    itself (a server, the notification area) maps that file too. Both sides
    are measured so; the plain USS is kept beside it. Raises OSError once the
    process is gone."""
    autres = set()
    for autre in processus_du_banc() - {pid}:
        autres |= fichiers_mappes(autre)
    nom = ""
    with open(f"/proc/{pid}/smaps") as f:
        for ligne in f:
            champs = ligne.split(None, 5)
            if "-" in champs[0] and not champs[0].endswith(":"):
                nom = champs[5].strip() if len(champs) > 5 else ""
            elif ligne.startswith(("Private_Clean:", "Private_Dirty:")):
                yield nom, int(champs[1])
            elif (ligne.startswith(("Shared_Clean:", "Shared_Dirty:")) and nom.startswith("/")
                  and not nom.startswith(("/memfd:", "/SYSV", "/dev/")) and "(deleted)" not in nom
                  and nom not in autres):
                yield nom, int(champs[1])


def memoire_privee_seul_ko(pid):
    """USS (KiB) as if the bench ran alone (pages_privees_seul); None once gone."""
    try:
        return sum(ko for _, ko in pages_privees_seul(pid))
    except OSError:
        return None


class Moniteur:
    """Reads the null sink's monitor continuously; each sample is dated on
    the monotonic clock (the earliest consistent estimate of frame 0)."""

    def __init__(self, env, seuil=0.02):
        self.p = subprocess.Popen(["parec", "--latency-msec=10", "-d", "essai.monitor", "--format=float32le",
                                   "--rate=44100", "--channels=2", "--raw"], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.verrou = threading.Lock()
        self.seuil = seuil
        self.trames = 0
        self.origine = None
        self.dernier_son = None   # monotonic time of the last audible sample
        self.depuis = None
        self.premier = None       # monotonic time of the first audible sample after `depuis`
        self.silences = []        # (start, end) of each silence that ended, monotonic times
        self.debut_silence = None
        threading.Thread(target=self._lire, daemon=True).start()
        if not attendre(lambda: self.origine is not None, 10):
            raise RuntimeError("parec gives no samples")

    def _lire(self):
        while True:
            bloc = self.p.stdout.read1(8192)
            if not bloc:
                return
            maintenant = time.monotonic()
            n = len(bloc) // 8
            valeurs = struct.unpack(f"{n * 2}f", bloc[: n * 8])
            with self.verrou:
                debut = self.trames
                self.trames += n
                estimation = maintenant - self.trames / FREQUENCE
                self.origine = estimation if self.origine is None else min(self.origine, estimation)
                if max(map(abs, valeurs), default=0.0) <= self.seuil:
                    if self.debut_silence is None:
                        self.debut_silence = self.origine + debut / FREQUENCE
                    continue
                if self.debut_silence is not None:
                    self.silences.append((self.debut_silence, self.origine + self.trames / FREQUENCE))
                    self.debut_silence = None
                self.dernier_son = self.origine + self.trames / FREQUENCE
                if self.depuis is None or self.premier is not None:
                    continue
                for i in range(n):
                    if abs(valeurs[2 * i]) > self.seuil or abs(valeurs[2 * i + 1]) > self.seuil:
                        t = self.origine + (debut + i) / FREQUENCE
                        if t >= self.depuis:
                            self.premier = t
                            break

    def armer(self, depuis):
        """Looks for the first audible sample from the monotonic time `depuis` on."""
        with self.verrou:
            self.depuis = depuis
            self.premier = None

    def premier_son(self):
        with self.verrou:
            return self.premier

    def silences_depuis(self, depuis):
        """The silences (start, end) that ended after the monotonic time
        `depuis`; one still going on ends now."""
        with self.verrou:
            liste = [(d, f) for d, f in self.silences if f > depuis]
            if self.debut_silence is not None:
                liste.append((self.debut_silence, time.monotonic()))
            return liste

    def son_depuis(self, secondes):
        """An audible sample was recorded within the last `secondes`."""
        with self.verrou:
            return self.dernier_son is not None and time.monotonic() - self.dernier_son < secondes

    def fermer(self):
        arreter(self.p)


class Icecast:
    """One Icecast 2 server and its ffmpeg source on a fixed port, which can
    be stopped and started again (the listeners lose their stream)."""

    def __init__(self, banc, fichier, nom=NOM_STATION, source="ffmpeg"):
        """`source`: "ffmpeg" (the command) or "python" (source_icecast.py,
        which maps no audio library: what the benchmarks use)."""
        self.banc = banc
        self.fichier = fichier
        self.nom = nom
        self.genre_source = source
        self.port = port_libre()
        self.dossier = banc.chemin(f"icecast-{self.port}")
        os.makedirs(self.dossier)
        os.chmod(self.dossier, 0o777)
        change = "<changeowner><user>nobody</user><group>nogroup</group></changeowner>" if banc.root else ""
        self.config = os.path.join(self.dossier, "icecast.xml")
        with open(self.config, "w") as f:
            f.write(f"""<icecast>
  <limits><clients>50</clients><sources>4</sources><burst-size>65536</burst-size></limits>
  <authentication><source-password>source-banc</source-password>
    <admin-user>admin</admin-user><admin-password>admin-banc</admin-password></authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>{self.port}</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>0</fileserve>
  <paths><basedir>{self.dossier}</basedir><logdir>{self.dossier}</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>2</loglevel></logging>
  <security><chroot>0</chroot>{change}</security>
</icecast>
""")
        self.serveur = None
        self.source = None
        self.url = f"http://127.0.0.1:{self.port}/live"

    def demarrer(self, delai=20):
        """Starts the server, waits until it serves (its admin interface
        answers), then starts the source, again whenever it ends, until the
        mount answers; returns the monotonic time the mount answered. Each of
        the two waits is bounded by `delai` seconds; a server that ends, or a
        mount not up in time, raises with what the server and the source said.

        A listening socket is not a server that serves: Icecast listens with
        a short queue (5) well before it accepts, and on a loaded machine the
        player's reconnections and our own polls can fill that queue; a
        connection then waits for a SYN retry, and ffmpeg gives up connecting
        after 5 s and ends."""
        with open(os.path.join(self.dossier, "sortie.log"), "ab") as journal:
            self.serveur = subprocess.Popen(["icecast2", "-c", self.config], stdin=subprocess.DEVNULL,
                                            stdout=journal, stderr=journal)
        if not attendre(lambda: self._sert() or self.serveur.poll() is not None, delai, 0.02) \
                or self.serveur.poll() is not None:
            raise RuntimeError(self._diagnostic("Icecast did not serve"))
        limite = time.monotonic() + delai
        departs = 0
        while True:
            if self.source is None or self.source.poll() is not None:
                # A source that ends before the mount is up (its connection
                # timed out or was refused) is started again, never waited for.
                if departs:
                    time.sleep(0.5)
                self._lancer_source()
                departs += 1
            if self.monte():
                return time.monotonic()
            if self.serveur.poll() is not None or time.monotonic() >= limite:
                raise RuntimeError(self._diagnostic(
                    f"the Icecast mount did not come up (source started {departs} times)"))
            time.sleep(0.02)

    def _lancer_source(self):
        with open(os.path.join(self.dossier, "source.log"), "ab") as journal:
            if self.genre_source == "python":
                programme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "source_icecast.py")
                self.source = subprocess.Popen([sys.executable, programme, self.fichier, self.url, "source-banc",
                                                self.nom], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                               stderr=journal)
                return
            self.source = subprocess.Popen(
                ["ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-stream_loop", "-1", "-i", self.fichier,
                 "-c", "copy", "-content_type", "audio/mpeg", "-ice_name", self.nom, "-f", "mp3",
                 f"icecast://source:source-banc@127.0.0.1:{self.port}/live"], stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=journal)

    def _sert(self):
        """Our server answers on the port (not merely something listening there)."""
        try:
            return "<icestats>" in self._admin("/admin/stats", delai=2)
        except Exception:
            return False

    def _diagnostic(self, message):
        def etat_de(p):
            return "running" if p.poll() is None else f"ended ({p.returncode})"
        etat = "server " + etat_de(self.serveur)
        if self.source is not None:
            etat += ", source " + etat_de(self.source)
        for nom in ("sortie.log", "source.log", "error.log"):
            try:
                with open(os.path.join(self.dossier, nom), errors="replace") as f:
                    etat += f"\n{nom}: " + f.read()[-600:].strip()
            except OSError:
                pass
        return f"{message} on port {self.port}: {etat}"

    def monte(self):
        try:
            with urllib.request.urlopen(self.url, timeout=2) as r:
                return len(r.read(1000)) == 1000
        except Exception:
            return False

    def arreter(self):
        arreter(self.source)
        arreter(self.serveur)
        self.source = self.serveur = None

    # The admin interface is the bench's plumbing, not what a case measures:
    # its answer may wait for a machine that stalls for seconds.
    def _admin(self, chemin, delai=15):
        requete = urllib.request.Request(f"http://127.0.0.1:{self.port}{chemin}")
        requete.add_header("Authorization", "Basic " + base64.b64encode(b"admin:admin-banc").decode())
        with urllib.request.urlopen(requete, timeout=delai) as r:
            return r.read().decode("utf-8", "replace")

    def changer_titre(self, titre):
        """Sets the mount's title through the admin interface."""
        self._admin("/admin/metadata?mount=/live&mode=updinfo&song=" + urllib.parse.quote(titre))

    def auditeurs(self):
        """The ids of the listeners connected to the mount (Icecast's listclients)."""
        texte = self._admin("/admin/listclients?mount=/live")
        return re.findall(r"<ID>(\d+)</ID>", texte)


class Banc:
    """The shared real parts, started on demand and stopped by fermer()."""

    def __init__(self, construit):
        self.construit = construit
        self.dossier = tempfile.mkdtemp(prefix="amp-banc-lecture-")
        os.chmod(self.dossier, 0o755)
        self.root = os.geteuid() == 0
        self.processus = []
        self.fermetures = []
        self.pulseaudio = None  # the sound server, once pulse() started it
        self.env = dict(os.environ)
        for nom in ("PULSE_SERVER", "DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
            self.env.pop(nom, None)
        # No session bus unless a measure starts one: a bus that is not there
        # fails at once, where an unset address makes libdbus fork a launcher
        # from the player's bus thread (under AddressSanitizer such a child can
        # hang before its exec while another thread allocates).
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + self.chemin("aucun-bus")

    def chemin(self, nom):
        return os.path.join(self.dossier, nom)

    def lancer(self, cmd, env=None, stdin_pipe=False, **kw):
        kw.setdefault("stdout", subprocess.DEVNULL)
        kw.setdefault("stderr", subprocess.DEVNULL)
        p = subprocess.Popen(cmd, stdin=subprocess.PIPE if stdin_pipe else subprocess.DEVNULL, env=env or self.env,
                             **kw)
        self.processus.append(p)
        return p

    def rapport(self, lignes=25):
        """Prints the end of what the servers and the player wrote, for a case
        that failed: Icecast's error and access logs, the player's stderr."""
        for racine, _, fichiers in os.walk(self.dossier):
            for nom in sorted(fichiers):
                if nom in ("error.log", "access.log", "source.log", "lecteur.log"):
                    chemin = os.path.join(racine, nom)
                    with open(chemin, errors="replace") as f:
                        fin = f.readlines()[-lignes:]
                    print(f"--- {os.path.relpath(chemin, self.dossier)}", flush=True)
                    print("".join(fin).rstrip(), flush=True)

    def fermer(self):
        for fermeture in reversed(self.fermetures):
            fermeture()
        for p in reversed(self.processus):
            arreter(p)
        shutil.rmtree(self.dossier, ignore_errors=True)

    # --- X display and notification area

    def xvfb(self, zone_notification=True):
        lecture, ecriture = os.pipe()
        self.lancer(["Xvfb", "-displayfd", str(ecriture), "-nolisten", "tcp", "-ac", "-screen", "0", "1280x800x24"],
                    pass_fds=(ecriture,))
        os.close(ecriture)
        numero = b""
        limite = time.monotonic() + 20
        while not numero.endswith(b"\n") and time.monotonic() < limite:
            morceau = os.read(lecture, 16)
            if not morceau:
                break
            numero += morceau
        os.close(lecture)
        if not numero.strip():
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + numero.strip().decode()
        if zone_notification and shutil.which("trayer"):
            journal = self.chemin("trayer.log")
            with open(journal, "ab") as sortie:
                trayer = self.lancer(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                                      "--width", "120", "--heighttype", "pixel", "--height", "28"],
                                     stdout=sortie, stderr=sortie)
            if not attendre(lambda: self.xdotool("search", "--class", "trayer").strip() != "", 10):
                with open(journal, errors="replace") as f:
                    dit = f.read()[-600:].strip()
                etat = "running" if trayer.poll() is None else f"ended ({trayer.returncode})"
                raise RuntimeError(f"trayer did not start on {self.env['DISPLAY']}: {etat}; it said: {dit!r}")

    def xdotool(self, *arguments):
        r = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True)
        return r.stdout

    # --- sound

    def pulse(self):
        run = self.chemin("pulse")
        os.makedirs(run)
        os.chmod(run, 0o755)
        script = self.chemin("essai.pa")
        with open(script, "w") as f:
            f.write("load-module module-null-sink sink_name=essai rate=44100 channels=2\n"
                    "set-default-sink essai\n"
                    f"load-module module-native-protocol-unix socket={run}/native auth-anonymous=1\n")
        env = dict(self.env, HOME=self.dossier, PULSE_RUNTIME_PATH=run, PULSE_STATE_PATH=self.chemin("etat-pulse"))
        self.pulseaudio = self.lancer(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
                                       "--disallow-exit", "--use-pid-file=no", "--log-target=stderr", "-F", script],
                                      env=env)
        self.env["PULSE_SERVER"] = f"unix:{run}/native"
        if not attendre(lambda: subprocess.run(["pactl", "info"], env=self.env,
                                               capture_output=True).returncode == 0, 20, 0.1):
            raise RuntimeError("PulseAudio did not start")
        # Peers run as another user (VLC refuses root) and share the sink
        # (the daemon makes its folder private when it starts).
        os.chmod(run, 0o755)
        os.chmod(f"{run}/native", 0o777)

    def moniteur(self, seuil=0.02):
        m = Moniteur(self.env, seuil)
        self.fermetures.append(m.fermer)
        return m

    def musique(self, secondes=30, nom="musique.mp3"):
        """Music-like sound: a chord progression with a beat and some noise."""
        chemin = self.chemin(nom)
        expr = ("0.18*sin(2*PI*(110+55*floor(mod(t,8)/2))*t)*(0.6+0.4*sin(2*PI*2*t))"
                "+0.12*sin(2*PI*(440+110*floor(mod(t,4)))*t)"
                "+0.08*sin(2*PI*(660+220*floor(mod(t*2,3)))*t)*exp(-8*mod(t,0.5))"
                "+0.25*sin(2*PI*55*t)*exp(-20*mod(t,0.5))").replace(",", "\\,")
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                        "-f", "lavfi", "-i", f"aevalsrc={expr}|{expr}:s=44100:d={secondes}",
                        "-f", "lavfi", "-i", f"anoisesrc=color=pink:amplitude=0.03:d={secondes}:r=44100",
                        "-filter_complex", "[1]aformat=channel_layouts=stereo[b];[0][b]amix=inputs=2:normalize=0",
                        "-c:a", "libmp3lame", "-b:a", "128k", chemin], check=True)
        return chemin

    def icecast(self, fichier, nom=NOM_STATION, source="ffmpeg"):
        serveur = Icecast(self, fichier, nom, source)
        self.fermetures.append(serveur.arreter)
        serveur.demarrer()
        return serveur

    # --- the demo station

    def station(self, adresses, titres=("Artiste - Titre",)):
        """The demo station with a scenario whose stream addresses are `adresses`."""
        scenario = self.chemin("scenario.json")
        with open(scenario, "w") as f:
            json.dump({"adresses": list(adresses), "document": {"con": 3}, "titres": list(titres),
                       "version": "1.0.0.0"}, f)
        fichier_port = self.chemin("port-station")
        self.lancer([os.path.join(self.construit, "tools/demo-station/ampliphonie-station"), "--port", "0",
                     "--port-file", fichier_port, "--scenario", scenario, "--log", self.chemin("requetes.jsonl")])
        if not attendre(lambda: os.path.exists(fichier_port) and open(fichier_port).read().strip(), 30):
            raise RuntimeError("the demo station did not start")
        with open(fichier_port) as f:
            return f"http://127.0.0.1:{f.read().strip()}"

    def requetes_station(self, chemin):
        try:
            with open(self.chemin("requetes.jsonl")) as f:
                return [l for l in f if chemin in l]
        except OSError:
            return []

    # --- the player

    def accueil_lecteur(self, nom="lecteur", reglages=None):
        """A home for the player whose settings say the greeting was shown."""
        accueil = self.chemin(nom)
        dossier = os.path.join(accueil, ".config", NOM_PROGRAMME)
        os.makedirs(dossier)
        lignes = ["[Général]", "InfoFirewall=1"] + [f"{cle}={valeur}" for cle, valeur in (reglages or {}).items()]
        with open(os.path.join(dossier, NOM_PROGRAMME + ".ini"), "w", encoding="utf-8") as f:
            f.write("\n".join(lignes) + "\n")
        return accueil

    def env_lecteur(self, station, accueil):
        runtime = os.path.join(accueil, "run")
        os.makedirs(runtime, exist_ok=True)
        os.chmod(runtime, 0o700)
        return dict(self.env, HOME=accueil, XDG_CONFIG_HOME=os.path.join(accueil, ".config"),
                    XDG_RUNTIME_DIR=runtime, AMPLIPHONIE_STATION_URL=station, QT_QPA_PLATFORM="xcb")

    def lecteur(self, station, arguments=(), accueil=None, **kw):
        """The player as scripts/run starts it."""
        accueil = accueil or self.accueil_lecteur()
        programme = os.path.join(self.construit, "Player/startup/ampliphonie")
        with open(self.chemin("lecteur.log"), "ab") as journal:
            kw.setdefault("stderr", journal)
            return self.lancer([programme, *arguments], env=self.env_lecteur(station, accueil), **kw)

    def fenetres(self, pid):
        """The process's top-level windows named after the program, as
        (id, viewable, width); the tray icon's window carries the name too."""
        resultat = []
        for w in self.xdotool("search", "--pid", str(pid), "--name", "^" + NOM_PROGRAMME).split():
            r = subprocess.run(["xwininfo", "-id", w], env=self.env, capture_output=True, text=True).stdout
            largeur = re.search(r"Width: (\d+)", r)
            resultat.append((w, "IsViewable" in r, int(largeur.group(1)) if largeur else 0))
        return resultat

    def fenetre(self, pid, visible=True, delai=20):
        """The main window of the process `pid` (the skin is 420 pixels wide,
        the tray icon a few dozen), shown when `visible`; None when it does not come."""
        trouvee = []

        def cherche():
            trouvee[:] = [w for w, vue, largeur in self.fenetres(pid) if largeur >= 200 and (vue or not visible)]
            return bool(trouvee)

        return trouvee[-1] if attendre(cherche, delai, 0.02) else None

    def fenetre_principale_visible(self, pid):
        return any(vue and largeur >= 200 for _, vue, largeur in self.fenetres(pid))

    def cliquer(self, fenetre, position):
        """A real left click (XTEST) at a place of the window."""
        x, y = position
        self.xdotool("mousemove", "--sync", "--window", fenetre, str(x), str(y))
        self.xdotool("click", "1")

    def propriete(self, fenetre, nom):
        """An X property of a window as xprop prints it."""
        return subprocess.run(["xprop", "-id", fenetre, nom], env=self.env, capture_output=True, text=True).stdout

    def fenetre_visible(self, fenetre):
        r = subprocess.run(["xwininfo", "-id", fenetre], env=self.env, capture_output=True, text=True)
        return "IsViewable" in r.stdout

    def icone_dans_la_zone(self):
        """Some icon window is embedded in trayer's notification area."""
        for zone in self.xdotool("search", "--class", "trayer").split():
            r = subprocess.run(["xwininfo", "-children", "-id", zone], env=self.env, capture_output=True, text=True)
            m = re.search(r"(\d+) child", r.stdout)
            if m and int(m.group(1)) > 0:
                return True
        return False


def utilisateur_sans_droits(banc):
    """A home and a pre-exec step for the peers that refuse root (VLC): they
    run as "nobody" when we are root, as ourselves otherwise."""
    home = banc.chemin("home-pair")
    os.makedirs(home, exist_ok=True)
    os.chmod(home, 0o700)
    if not banc.root:
        return home, None
    n = pwd.getpwnam("nobody")
    os.chown(home, n.pw_uid, n.pw_gid)

    def prealable():
        os.setgid(n.pw_gid)
        os.setgroups([])
        os.setuid(n.pw_uid)
    return home, prealable


def sigterm_en_sortie():
    """SIGTERM (CTest's time-out, a kill) ends the run through the usual exit,
    so that every server started is stopped."""
    def sortir(*_):
        raise SystemExit(1)
    signal.signal(signal.SIGTERM, sortir)
