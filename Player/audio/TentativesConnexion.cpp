#include "TentativesConnexion.h"

#include <QByteArray>

#include <exception>
#include <utility>

#include <pthread.h>

TTentativesConnexion::TTentativesConnexion(TListeIP liste, TRappels rappels)
    : liste_(std::move(liste)), rappels_(std::move(rappels)), fil_([this] { TenterAdresses(); }) {}

TTentativesConnexion::~TTentativesConnexion() {
  Annuler();
  if (fil_.joinable()) fil_.join();
}

void TTentativesConnexion::Annuler() {
  std::uint32_t flux;
  {
    std::lock_guard verrou(mutex_);
    annulee_ = true;
    flux = std::exchange(flux_, 0);
  }
  annulation_.Annuler();
  if (flux != 0) BASS_StreamFree(flux);
}

bool TTentativesConnexion::Finie() const {
  std::lock_guard verrou(mutex_);
  return finie_;
}

std::uint32_t TTentativesConnexion::PrendreFlux() {
  std::lock_guard verrou(mutex_);
  return annulee_ ? 0 : std::exchange(flux_, 0);
}

std::uint32_t TTentativesConnexion::essayer(const TIP& ip) {
  const QByteArray adresse = ip.Adresse.toUtf8();
  std::uint32_t flux =
      MoteurStreamCreateURLAnnulable(adresse.constData(), 0, TUniteSon::kOptionsFlux, annulation_);
  if (flux != 0 && ip.VerifierNom && !NomStationValide(BASS_ChannelGetTags(flux, MoteurTag::Icy))) {
    BASS_StreamFree(flux);  // another station: the next address is tried
    flux = 0;
  }
  return flux;
}

void TTentativesConnexion::TenterAdresses() {
  pthread_setname_np(pthread_self(), kNomFil);
  // Nothing thrown here may leave the thread (it would end the program).
  try {
    int tentative = 1;
    for (const TIP& ip : liste_) {
      if (annulation_.Annulee()) break;
      rappels_.AvantTentative(tentative++);
      std::uint32_t flux = essayer(ip);
      if (flux == 0) continue;
      {
        std::lock_guard verrou(mutex_);
        if (!annulee_) flux_ = std::exchange(flux, 0);
      }
      if (flux != 0) BASS_StreamFree(flux);  // it answered after Annuler: never played
      break;
    }
  } catch (const std::exception&) {
    // Out of memory copying an address or posting the attempt's label: the
    // attempts end as if no further address had answered, and the unit shows
    // a failed connection like any other.
  }
  {
    std::lock_guard verrou(mutex_);
    finie_ = true;
  }
  try {
    rappels_.Fin();
  } catch (const std::exception&) {
    // Out of memory posting the end: the unit's connection stays under way
    // until its next command replaces or cancels it, and a stream kept here
    // is freed with this object.
  }
}
