#include "SautPodcast.h"

#include <exception>
#include <new>
#include <utility>

#include <pthread.h>

TSautPodcast::TSautPodcast(TRappels rappels) : rappels_(std::move(rappels)), fil_([this] { Executer(); }) {}

TSautPodcast::~TSautPodcast() {
  {
    std::lock_guard verrou(mutex_);
    arreter_ = true;
    demande_.reset();
    AbandonnerEnCours();
  }
  reveil_.notify_all();
  if (fil_.joinable()) fil_.join();
}

void TSautPodcast::AbandonnerEnCours() {
  // The cancellation's own lock is taken after this one, never the other way.
  if (enCours_) enCours_->Annuler();
}

void TSautPodcast::Demander(std::uint64_t numero, std::uint32_t flux, std::uint64_t octets) {
  {
    std::lock_guard verrou(mutex_);
    demande_ = TDemande{numero, flux, octets};
    AbandonnerEnCours();
  }
  reveil_.notify_all();
}

void TSautPodcast::Annuler() {
  std::lock_guard verrou(mutex_);
  demande_.reset();
  AbandonnerEnCours();
}

void TSautPodcast::Executer() {
  pthread_setname_np(pthread_self(), kNomFil);
  std::unique_lock verrou(mutex_);
  while (true) {
    reveil_.wait(verrou, [&] { return arreter_ || demande_.has_value(); });
    if (arreter_) return;
    const TDemande d = *std::exchange(demande_, std::nullopt);
    // Nothing thrown here may leave the thread (it would end the program).
    try {
      enCours_ = std::make_shared<TAnnulationOuverture>();
    } catch (const std::bad_alloc&) {
      // No memory for the jump's cancellation: it ends unmade, and the unit
      // shows the position the stream really has.
      verrou.unlock();
      rappels_.Fin(d.Numero, false);
      verrou.lock();
      continue;
    }
    const std::shared_ptr<TAnnulationOuverture> annulation = enCours_;
    verrou.unlock();
    bool reussi = MoteurChannelSetPositionAnnulable(d.Flux, d.Octets, MoteurPosition::Octets, *annulation);
    if (!reussi && !annulation->Annulee()) {
      try {
        rappels_.Decodage(d.Numero);
      } catch (const std::exception&) {
        // Out of memory posting the news: the notice does not show, the
        // decoding goes on and its end is posted like any other.
      }
      reussi = MoteurChannelSetPositionAnnulable(d.Flux, d.Octets,
                                                 MoteurPosition::Octets | MoteurPosition::DecoderJusqua, *annulation);
    }
    try {
      rappels_.Fin(d.Numero, reussi);
    } catch (const std::exception&) {
      // Out of memory posting the end: the unit's jump stays under way
      // until its next jump or its stop replaces it.
    }
    verrou.lock();
    if (enCours_ == annulation) enCours_.reset();
  }
}
