#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "FenetreSon.h"

// The live stream player: opens the station's stream from a list of
// addresses, fades, pauses by muting, stops, turns the stream's metadata into
// a title and an artist, computes the spectrum levels and plays podcasts.
// Everything here runs on the main thread, except the metadata callback,
// which runs on the engine's stream thread and only touches MusiqueEnCours
// under its lock.

struct TMusiqueEnCours {
  QString Titre;
  QString Artiste;
};

struct TIP {
  QString Adresse;
  bool VerifierNom = false;  // the stream must announce the station's name
};
using TListeIP = QList<TIP>;

// Element 0 is the sum of elements 1..29, the levels (0..1) of 29 bands.
using TSpectre = std::array<float, 30>;

// --- state of the unit (main thread)
extern std::uint32_t FluxAudio;  // the open stream, live or podcast; 0 = nothing open
extern bool PodcastEnCours;      // the open stream is a podcast whose playback started
extern bool Muet;                // paused: the live stream runs silently, a podcast is paused
extern bool TamponNormal;        // false when the listener asked to minimise the live delay

// The window that the unit drives; nullptr (the default) when there is none.
void DefinirFenetreSon(IFenetreSon* fenetre);

// What is on air, both fields read together under the lock that the
// metadata callback takes.
TMusiqueEnCours MusiqueEnCours();
void DefinirMusiqueEnCours(const TMusiqueEnCours& musique);

void InitialiserSon();
bool SonActif();
int CourbeVolume(float V);
void AppliquerVolume(float V);
float VolumeCanal();
void FonduVolume(int Duree, float Depart, float Arrivee);
void ArreterSon();
void PauseSon();
void Connecter(bool OrdreFixe);
bool JouerPodcast(const QString& Adresse);
bool LireSpectre(TSpectre& Sortie);
// Tags: a metadata text as the stream sent it (UTF-8, or Windows-1252 when
// not valid UTF-8), or null. The fields keep the labels' form ("&" doubled).
void LireTitre(const char* Tags, QString& Titre, QString& Artiste);
// Tags: the ICY header lines, each zero-terminated, ended by an empty one; or null.
bool NomStationValide(const char* Tags);
void MelangerAdresses(TListeIP& Liste);
void AjouterAdresse(TListeIP& Liste, const QString& Adresse, bool VerifierNom);

// The "IP" setting as an address: lower-cased, "http://" put in front unless
// it already names http or https; empty stays empty.
QString AdresseReglageIP(const QString& valeur);
