#include "TentativesConnexion.h"

#include <QByteArray>

#include <exception>
#include <thread>
#include <utility>

#include <pthread.h>

struct TTentativesConnexion::TEtat {
  TEtat(TListeIP l, TRappels r) : Liste(std::move(l)), Rappels(std::move(r)) {}
  const TListeIP Liste;
  const TRappels Rappels;
  TAnnulationOuverture Annulation;
  mutable std::mutex Mutex;  // guards the three members below; held while a callback runs
  std::uint32_t Flux = 0;
  bool Annulee = false;
  bool Finie = false;
};

TTentativesConnexion::TTentativesConnexion(TListeIP liste, TRappels rappels)
    : etat_(std::make_shared<TEtat>(std::move(liste), std::move(rappels))) {
  std::thread([etat = etat_] { TenterAdresses(etat); }).detach();
}

TTentativesConnexion::~TTentativesConnexion() { Annuler(); }

void TTentativesConnexion::Annuler() {
  std::uint32_t flux;
  {
    std::lock_guard verrou(etat_->Mutex);
    etat_->Annulee = true;
    flux = std::exchange(etat_->Flux, 0);
  }
  etat_->Annulation.Annuler();
  if (flux != 0) BASS_StreamFree(flux);
}

bool TTentativesConnexion::Finie() const {
  std::lock_guard verrou(etat_->Mutex);
  return etat_->Finie;
}

std::uint32_t TTentativesConnexion::PrendreFlux() {
  std::lock_guard verrou(etat_->Mutex);
  return etat_->Annulee ? 0 : std::exchange(etat_->Flux, 0);
}

std::uint32_t TTentativesConnexion::Essayer(TEtat& etat, const TIP& ip) {
  const QByteArray adresse = ip.Adresse.toUtf8();
  std::uint32_t flux = MoteurStreamCreateURLAnnulable(adresse.constData(), 0, TUniteSon::kOptionsFlux, etat.Annulation);
  if (flux != 0 && ip.VerifierNom && !NomStationValide(BASS_ChannelGetTags(flux, MoteurTag::Icy))) {
    BASS_StreamFree(flux);  // another station: the next address is tried
    flux = 0;
  }
  return flux;
}

void TTentativesConnexion::TenterAdresses(const std::shared_ptr<TEtat>& etat) {
  pthread_setname_np(pthread_self(), kNomFil);
  // Nothing thrown here may leave the thread (it would end the program).
  try {
    int tentative = 1;
    for (const TIP& ip : etat->Liste) {
      {
        std::lock_guard verrou(etat->Mutex);
        if (etat->Annulee) break;
        etat->Rappels.AvantTentative(tentative++);
      }
      std::uint32_t flux = Essayer(*etat, ip);
      if (flux == 0) continue;
      {
        std::lock_guard verrou(etat->Mutex);
        if (!etat->Annulee) etat->Flux = std::exchange(flux, 0);
      }
      if (flux != 0) BASS_StreamFree(flux);  // it answered after Annuler: never played
      break;
    }
  } catch (const std::exception&) {
    // Out of memory copying an address or posting the attempt's label: the
    // attempts end as if no further address had answered, and the unit shows
    // a failed connection like any other.
  }
  std::lock_guard verrou(etat->Mutex);
  etat->Finie = true;
  if (etat->Annulee) return;
  try {
    etat->Rappels.Fin();
  } catch (const std::exception&) {
    // Out of memory posting the end: the unit's connection stays under way
    // until its next command replaces or cancels it, and a stream kept here
    // is freed with this object.
  }
}
