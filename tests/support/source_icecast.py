#!/usr/bin/env python3
"""An Icecast 2 source that maps no audio library: it sends an MP3 file,
looped, to a mount through HTTP PUT, paced by its own frames (each MPEG audio
frame's duration is read from its header). The benchmarks feed their mount
with it so that none of the players measured shares a decoder library's
pages with the source (the ffmpeg command, the tests' source, maps the
FFmpeg libraries a player may map too, and a page two processes map is not
counted as the player's own).

  source_icecast.py FILE URL PASSWORD NAME

URL is http://HOST:PORT/MOUNT. Ends when the server closes the connection.
"""

import base64
import socket
import sys
import time
import urllib.parse

# Bit rates (kbit/s) by version group and layer; sample rates by version.
DEBITS = {
    (1, 1): [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
    (1, 2): [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
    (1, 3): [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    (2, 1): [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
    (2, 2): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
DEBITS[(2, 3)] = DEBITS[(2, 2)]
FREQUENCES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def trames(octets):
    """(offset, length, seconds) of each MPEG audio frame of the file."""
    resultat = []
    i = 0
    while i + 4 <= len(octets):
        h = int.from_bytes(octets[i:i + 4], "big")
        version, couche = (h >> 19) & 3, 4 - ((h >> 17) & 3)
        indice_debit, indice_frequence, bourrage = (h >> 12) & 15, (h >> 10) & 3, (h >> 9) & 1
        if (h >> 21) != 0x7FF or version == 1 or couche == 4 or indice_debit in (0, 15) or indice_frequence == 3:
            i += 1
            continue
        groupe = 1 if version == 3 else 2
        debit = DEBITS[(groupe, couche)][indice_debit] * 1000
        frequence = FREQUENCES[version][indice_frequence]
        if couche == 1:
            longueur, echantillons = (12 * debit // frequence + bourrage) * 4, 384
        else:
            facteur = 72 if (couche == 3 and groupe == 2) else 144
            longueur = facteur * debit // frequence + bourrage
            echantillons = 576 if (couche == 3 and groupe == 2) else 1152
        resultat.append((i, longueur, echantillons / frequence))
        i += longueur
    return resultat


def main():
    fichier, url, mot_de_passe, nom = sys.argv[1:5]
    with open(fichier, "rb") as f:
        octets = f.read()
    liste = trames(octets)
    if not liste:
        sys.exit("no MPEG audio frame in " + fichier)
    adresse = urllib.parse.urlsplit(url)
    s = socket.create_connection((adresse.hostname, adresse.port), timeout=10)
    jeton = base64.b64encode(f"source:{mot_de_passe}".encode()).decode()
    s.sendall((f"PUT {adresse.path} HTTP/1.1\r\nHost: {adresse.hostname}:{adresse.port}\r\n"
               f"Authorization: Basic {jeton}\r\nContent-Type: audio/mpeg\r\nIce-Name: {nom}\r\n"
               "Ice-Public: 0\r\nExpect: 100-continue\r\n\r\n").encode())
    reponse = b""
    while b"\r\n\r\n" not in reponse:
        morceau = s.recv(1024)
        if not morceau:
            sys.exit("the server closed the connection")
        reponse += morceau
    statut = reponse.split(b"\r\n", 1)[0]
    if b" 100 " not in statut + b" " and b" 200 " not in statut + b" ":
        sys.exit("refused: " + statut.decode("latin-1"))
    s.settimeout(None)
    # Real time: each frame leaves when the audio before it has had its time.
    depart = time.monotonic()
    joue = 0.0
    while True:
        for debut, longueur, duree in liste:
            attente = depart + joue - time.monotonic()
            if attente > 0:
                time.sleep(attente)
            try:
                s.sendall(octets[debut:debut + longueur])
            except OSError:
                return
            joue += duree


if __name__ == "__main__":
    main()
