#include "Flux.h"

#include "DecodeurAac.h"
#include "DecodeurMp3.h"
#include "DecodeurOgg.h"
#include "DecodeurWav.h"
#include "FormatFlux.h"
#include "Icy.h"
#include "ModuleFFmpeg.h"
#include "ModulesCharges.h"
#include "Noms.h"
#include "Reechantillonneur.h"
#include "SourceHttp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <utility>

#include <pthread.h>

namespace {

using Horloge = std::chrono::steady_clock;

std::int64_t MaintenantNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Horloge::now().time_since_epoch()).count();
}

std::atomic<std::uint32_t> g_prochainSync{1};

// With AMP_JOURNAL_AUDIO set, the stages of an opening and their times go to stderr.
const bool kJournal = std::getenv("AMP_JOURNAL_AUDIO") != nullptr;

void Journal(Horloge::time_point depart, const char* etape) {
  if (!kJournal) return;
  std::fprintf(stderr, "moteur: %-16s %7.1f ms\n", etape,
               std::chrono::duration<double, std::milli>(Horloge::now() - depart).count());
}

constexpr std::size_t kHistorique = 2048;

// The ring holds 16-bit samples rather than floats: half the memory for the
// seconds of sound it keeps (the largest block of the program's memory while
// it plays). Full scale is 16384, so that 6 dB above it are kept: a loud
// master decodes above 1.0, and such peaks stay for the volume to bring down
// instead of being clipped here. The step, 1/16384 of full scale, puts the
// rounding noise near -95 dB, far under what a compressed stream carries.
constexpr float kEchelleAnneau = 16384.0f;

void VersAnneau(const float* source, std::int16_t* destination, std::size_t nombre) {
  for (std::size_t i = 0; i < nombre; ++i) {
    const float e = source[i] * kEchelleAnneau;
    if (e >= 32767.0f)
      destination[i] = 32767;
    else if (e <= -32768.0f)
      destination[i] = -32768;
    else if (e == e)
      destination[i] = static_cast<std::int16_t>(std::lrintf(e));
    else
      destination[i] = 0;  // a decoder's NaN plays as silence
  }
}

void DepuisAnneau(const std::int16_t* source, float* destination, std::size_t nombre) {
  constexpr float kInverse = 1.0f / kEchelleAnneau;
  for (std::size_t i = 0; i < nombre; ++i) destination[i] = float(source[i]) * kInverse;
}
// Frames decoded at the new place before a jump lets the output go on: more
// than the sound server asks for at once, so that it is not given silence.
constexpr std::size_t kTramesApresSaut = 200 * 44100 / 1000;
// Decoded before a jump's target and dropped (see TraiterSaut): three MP3
// frames and a little more.
constexpr std::int64_t kTramesAvantSaut = 100 * 44100 / 1000;
// Sample rates of real audio, from telephone speech to studio masters. A
// stream that declares another one is refused: converting 1 Hz to 44.1 kHz
// would multiply every frame by 44100.
constexpr int kFrequenceMin = 4000;
constexpr int kFrequenceMax = 768000;
constexpr int kCanauxMax = 64;  // what the resampler handles
// Output frames of one call to the resampler: a frame is converted slice by
// slice, so that no declared size decides how much memory one call takes.
constexpr int kTramesParConversion = 8192;

bool FrequenceAdmise(int frequence) { return frequence >= kFrequenceMin && frequence <= kFrequenceMax; }
}  // namespace

// What both paths share, touched by the stream's thread only.
struct TReseau {
  std::string DernierBrutMeta;  // the metadata block as the network last gave it
  std::string DernierPaquetMeta;
  std::exception_ptr ErreurRappel;      // thrown by a metadata callback inside C code
  std::unique_ptr<IFluxModule> Module;  // the FFmpeg module's stream, when the content needs it
};

TFlux::TFlux(const TReglages& reglages, std::uint32_t handle)
    : reglages_(reglages),
      handle_(handle),
      capacite_(std::size_t(std::max(reglages.TamponMs, 100)) * kFrequence / 1000),
      source_(std::make_unique<TSourceHttp>()),
      anneau_(capacite_ * 2),
      historique_(kHistorique * 2, 0.0f) {
  const auto pct = std::clamp(reglages.PrechargementPct, 0, 100);
  cible_ = std::max<std::size_t>(1, capacite_ * std::size_t(pct) / 100);
  seuilReveil_ = std::max<std::size_t>(1, capacite_ / 4);
}

TFlux::~TFlux() { Fermer(); }

std::shared_ptr<TFlux> TFlux::Ouvrir(const std::string& adresse, const TReglages& reglages, std::uint32_t handle,
                                     int& erreur, TAnnulationOuverture* annulation) {
  auto flux = std::make_shared<TFlux>(reglages, handle);
  if (annulation && !annulation->Accrocher([f = flux.get()] { f->Abandonner(); })) {
    erreur = MoteurErreur::Annulee;
    return nullptr;
  }
  // Unhooked before the stream can go, on every way out (a thread that could
  // not start included); never under the stream's lock, which the hook takes.
  struct TDecrochage {
    TAnnulationOuverture* Annulation;
    ~TDecrochage() {
      if (Annulation) Annulation->Decrocher();
    }
  } decrochage{annulation};
  flux->fil_ = std::thread([soi = flux, adresse]() { soi->Executer(adresse); });
  // The thread's own deadlines bound every network wait; this bound covers
  // a server that trickles data too slowly to ever fill the pre-buffer.
  const auto limite = Horloge::now() + std::chrono::milliseconds(2 * reglages.DelaiMs + reglages.TamponMs + 1000);
  std::unique_lock verrou(flux->mutex_);
  const bool fini =
      flux->cv_.wait_until(verrou, limite, [&] { return flux->pret_ || flux->echec_ || flux->arreter_.load(); });
  const bool pret = fini && flux->pret_;
  const int erreurFlux = flux->erreur_;
  verrou.unlock();
  decrochage.Annulation = nullptr;
  if (annulation) annulation->Decrocher();
  if (annulation && annulation->Annulee()) {
    erreur = MoteurErreur::Annulee;
  } else if (pret) {
    return flux;
  } else {
    erreur = !fini ? MoteurErreur::DelaiDepasse : erreurFlux;
  }
  // Not joined: a thread still resolving the host name cannot be
  // interrupted, and its caller (a cancelled connection, a program that
  // quits) must not wait for the resolver. The thread keeps the stream alive
  // and frees it as it ends.
  flux->Lacher();
  return nullptr;
}

void TFlux::Lacher() {
  Abandonner();
  if (fil_.joinable()) fil_.detach();
}

void TFlux::Abandonner() {
  arreter_ = true;
  source_->Reveiller();
  std::lock_guard verrou(mutex_);
  cv_.notify_all();
}

void TFlux::Fermer() {
  Abandonner();
  if (!fil_.joinable()) return;
  if (fil_.get_id() == std::this_thread::get_id())
    fil_.detach();  // freed from a metadata callback: the thread ends by itself
  else
    fil_.join();
}

void TFlux::Armer(int ms) { echeance_ = MaintenantNs() + std::int64_t(ms) * 1'000'000; }

bool TFlux::Echu() const { return arreter_.load() || (!enPause_.load() && MaintenantNs() > echeance_.load()); }

void TFlux::Relancer() {
  if (reseau_ && reseau_->ErreurRappel) std::rethrow_exception(std::exchange(reseau_->ErreurRappel, nullptr));
}

void TFlux::Terminer(int erreur) {
  std::lock_guard verrou(mutex_);
  if (!pret_ && remplissage_ > 0) {
    pret_ = true;  // shorter than the pre-buffer: it plays what it has
  } else if (!pret_) {
    echec_ = true;
    erreur_ = erreur;
  }
  fin_ = true;
  cv_.notify_all();
}

void TFlux::Executer(std::string adresse) {
  pthread_setname_np(pthread_self(), "amp-flux");  // not its creator's name
  depart_ = Horloge::now();
  // Nothing thrown here may leave the thread (it would end the program): the
  // stream ends, as after a network error.
  try {
    reseau_ = std::make_unique<TReseau>();
    if (!LireParHttp(adresse)) LireParModule(adresse);
  } catch (const std::bad_alloc&) {
    Terminer(MoteurErreur::Memoire);
  } catch (const std::exception&) {
    Terminer(MoteurErreur::Inconnue);  // from a metadata callback or the standard library
  } catch (...) {
    // A metadata callback is the listener's code and may throw anything.
    Terminer(MoteurErreur::Inconnue);
  }
  reseau_.reset();
  decodage_.reset();
}

// The default path's state, touched by the stream's thread only.
struct TDecodage {
  std::unique_ptr<IDecodeur> Decodeur;
  TReechantillonneur Reechantillonneur;
  TDecoupeurIcy Decoupeur;
  TFormatFlux Format = TFormatFlux::Autre;
  std::int64_t TailleFichier = -1;  // the whole file's bytes; -1 for a live stream
  bool PourLeModule = false;        // content none of the engine's decoders takes
  bool Refuse = false;              // audio the engine cannot play: the stream ends
  bool Page = false;                // a web page, not a stream
  bool AEuDuSon = false;            // frames were decoded
  int Frequence = 0;                // of the last frames decoded
  int ErreursDecodage = 0;
  std::size_t OctetsConnexion = 0;  // body bytes of the current connection
  std::string Reconnaissance;       // the first bytes of a stream whose type does not say
  std::string Audio;                // one block's audio bytes
  std::vector<float> Trames;        // one frame, decoded
  std::vector<float> Sortie;        // converted
};

bool TFlux::SautDemande() const {
  std::lock_guard verrou(mutex_);
  return sautDemande_;
}

bool TFlux::LireParHttp(const std::string& adresse) {
  decodage_ = std::make_unique<TDecodage>();
  TDecodage& d = *decodage_;
  bool premiere = true;
  TSourceHttp::TRappels rappels;
  // Nothing thrown may cross libcurl's C code: it is kept, the transfer
  // stops, and it is thrown again once libcurl has returned (Relancer).
  rappels.Reponse = [&](const TReponseHttp& r) {
    try {
      return RecevoirReponse(r, std::exchange(premiere, false));
    } catch (...) {
      reseau_->ErreurRappel = std::current_exception();
      return false;
    }
  };
  rappels.Corps = [&](std::string_view bloc) {
    try {
      return RecevoirCorps(bloc);
    } catch (...) {
      reseau_->ErreurRappel = std::current_exception();
      return false;
    }
  };
  rappels.Arreter = [&] {
    return Echu() || reseau_->ErreurRappel || d.Refuse || d.PourLeModule || d.Page || SautDemande();
  };
  std::int64_t debut = 0;
  TGuerison guerison;
  Armer(reglages_.DelaiMs);
  for (;;) {
    const auto debutConnexion = Horloge::now();
    d.OctetsConnexion = 0;
    const TFinHttp fin = source_->Lire(adresse, debut, reglages_.DelaiMs, rappels);
    Relancer();
    if (arreter_) return true;
    if (d.PourLeModule) return false;
    if (fin == TFinHttp::Complete && !d.Decodeur && !d.Refuse && !d.Page && !d.Reconnaissance.empty())
      return false;  // a short body of no known format
    bool saut = SautDemande();
    if (!saut && Guerir(fin, debutConnexion, guerison)) {
      // The same address again, from a fresh decoder: the ring plays on
      // what it holds meanwhile.
      premiere = true;
      d.Decodeur.reset();
      d.Reconnaissance.clear();
      Armer(reglages_.DelaiMs);
      continue;
    }
    if (arreter_) return true;
    if (!saut) {
      if (fin == TFinHttp::Complete && d.Decodeur) {
        // The end of the file: what the decoder and the filter still hold.
        DecoderDisponible();
        d.Sortie.clear();
        d.Reechantillonneur.Vider(d.Sortie);
        if (!d.Sortie.empty()) Pousser(d.Sortie.data(), d.Sortie.size() / 2);
      }
      int erreur = MoteurErreur::Format;
      if (fin == TFinHttp::Statut)
        erreur = MoteurErreur::Ouverture;
      else if (fin == TFinHttp::Connexion)
        erreur = Echu() ? MoteurErreur::DelaiDepasse : MoteurErreur::Ouverture;
      else if (fin == TFinHttp::Arretee && !d.Refuse && !d.Page && Echu())
        erreur = MoteurErreur::DelaiDepasse;
      Terminer(erreur);
      // Nothing left to read: wait for a jump or the end.
      std::unique_lock verrou(mutex_);
      cv_.wait(verrou, [&] { return arreter_.load() || sautDemande_; });
      if (arreter_) return true;
    }
    debut = PlacerSaut();
    if (debut < 0) {
      Terminer(MoteurErreur::Position);
      std::unique_lock verrou(mutex_);
      cv_.wait(verrou, [&] { return arreter_.load(); });
      return true;
    }
    Armer(reglages_.DelaiMs);
  }
}

// A live stream that played and whose connection ends (the server went away,
// closed it, or stalled) is asked for again, every kPauseGuerison, for
// kFenetreGuerison: a server back within seconds is heard again without the
// stream ending. A stream whose healed connection ends again within
// kDureeGuerie does not heal again: a server that keeps dropping its
// listeners is not asked twice a second for ever. True when the caller
// connects again; false when the stream ends (or is stopped meanwhile).
bool TFlux::Guerir(TFinHttp fin, Horloge::time_point debutConnexion, TGuerison& g) {
  TDecodage& d = *decodage_;
  bool joue = false;
  {
    std::lock_guard verrou(mutex_);
    joue = pret_;
  }
  const bool finReseau = fin == TFinHttp::Complete || fin == TFinHttp::Connexion || fin == TFinHttp::Statut ||
                         (fin == TFinHttp::Arretee && !d.Refuse && !d.Page && !reseau_->ErreurRappel && Echu());
  if (!joue || d.TailleFichier >= 0 || d.Refuse || d.Page || !finReseau) return false;
  const auto maintenant = Horloge::now();
  if (d.OctetsConnexion > 0) {
    // This connection brought sound: a drop, not a failed attempt.
    if (g.EnCours && maintenant - debutConnexion < kDureeGuerie) return false;
    g.EnCours = true;
    g.Fin = maintenant + kFenetreGuerison;
    Journal(depart_, "coupure");
  } else if (!g.EnCours || maintenant >= g.Fin) {
    return false;
  }
  std::unique_lock verrou(mutex_);
  cv_.wait_for(verrou, kPauseGuerison, [&] { return arreter_.load(); });
  return !arreter_;
}

bool TFlux::RecevoirReponse(const TReponseHttp& r, bool premiere) {
  TDecodage& d = *decodage_;
  if (premiere) {
    Journal(depart_, "connexion");
    d.Format = FormatDuType(r.Type);
    if (d.Format == TFormatFlux::Page) {  // a web page, not a stream
      d.Page = true;
      return false;
    }
    // A file: its length is known and it has no metadata blocks.
    if (r.IntervalleMeta == 0 && r.Taille > 0) d.TailleFichier = r.Taille;
    positionnable_ = r.Plages && d.TailleFichier > 0;
    std::lock_guard verrou(mutex_);
    icy_ = ListeEnTetesIcy(r.EnTetesIcy);
  } else if (r.Debut <= 0 || r.Statut != 206) {
    return false;  // a range refused: the jump's place is lost (the stream ends)
  }
  d.Decoupeur = TDecoupeurIcy(r.IntervalleMeta);
  return true;
}

bool TFlux::RecevoirCorps(std::string_view bloc) {
  // The network deadline counts from the end of this block's work: the time
  // spent waiting for room in a full buffer (or a paused output) is not the
  // network's. While playing, a stall longer than three time-outs ends the stream.
  struct TReArmement {
    TFlux& Flux;
    ~TReArmement() {
      std::lock_guard verrou(Flux.mutex_);
      Flux.Armer(Flux.pret_ ? 3 * Flux.reglages_.DelaiMs : Flux.reglages_.DelaiMs);
    }
  } reArmement{*this};
  TDecodage& d = *decodage_;
  d.OctetsConnexion += bloc.size();
  d.Audio.clear();
  d.Decoupeur.Decouper(bloc, d.Audio, [&](std::string_view meta) {
    AnnoncerMeta(std::string(meta));
    return true;
  });
  auto* octets = reinterpret_cast<const std::uint8_t*>(d.Audio.data());
  if (!d.Decodeur) {
    TFormatFlux format = d.Format;
    if (format == TFormatFlux::Autre) {
      // No type that says: the first bytes tell, else the module takes it.
      d.Reconnaissance.append(d.Audio);
      format = FormatDesOctets(d.Reconnaissance);
      if (format == TFormatFlux::Autre) {
        d.PourLeModule = d.Reconnaissance.size() >= kOctetsReconnaissance;
        return !d.PourLeModule;
      }
      d.Audio = std::exchange(d.Reconnaissance, std::string());
      octets = reinterpret_cast<const std::uint8_t*>(d.Audio.data());
    }
    if (format == TFormatFlux::Wav) {
      d.Decodeur = std::make_unique<TDecodeurWav>(d.TailleFichier < 0);
    } else if (format == TFormatFlux::Aac) {
      d.Decodeur = std::make_unique<TDecodeurAac>();
    } else if (format == TFormatFlux::Ogg) {
      d.Decodeur = std::make_unique<TDecodeurOgg>();
      positionnable_ = false;  // no jump in Ogg: decoding up to the position serves
    } else {
      d.Decodeur = std::make_unique<TDecodeurMp3>(d.TailleFichier);
    }
  }
  d.Decodeur->Nourrir(octets, d.Audio.size());
  return DecoderDisponible();
}

bool TFlux::DecoderDisponible() {
  TDecodage& d = *decodage_;
  while (!arreter_ && !d.Refuse) {
    d.Trames.clear();
    TFormatDecode format;
    const TResultatDecodage resultat = d.Decodeur->Decoder(d.Trames, format);
    // A title carried in the stream itself goes the way of an ICY block.
    if (std::string titre; d.Decodeur->PrendreTitre(titre)) AnnoncerMeta(std::move(titre));
    if (resultat == TResultatDecodage::Besoin) break;
    if (resultat == TResultatDecodage::Refus) {
      d.Refuse = true;
      break;
    }
    if (resultat == TResultatDecodage::Erreur) {
      // A stream of nothing but garbage gives up rather than spin forever.
      if (++d.ErreursDecodage >= 2000) d.Refuse = true;
      continue;
    }
    d.ErreursDecodage = 0;
    if (!FrequenceAdmise(format.Frequence) || format.Canaux <= 0 || format.Canaux > kCanauxMax) {
      d.Refuse = true;
      break;
    }
    if (!d.AEuDuSon) {
      d.AEuDuSon = true;
      if (const std::int64_t longueur = d.Decodeur->Longueur(); longueur > 0 && d.TailleFichier > 0) {
        std::lock_guard verrou(mutex_);
        longueurTrames_ = longueur * kFrequence / format.Frequence;
      }
    }
    d.Frequence = format.Frequence;
    ConvertirEtPousser(d.Trames.data(), d.Trames.size() / std::size_t(format.Canaux), format.Frequence, format.Canaux);
    if (SautDemande()) return false;
  }
  return !arreter_ && !d.Refuse;
}

void TFlux::ConvertirEtPousser(const float* trames, std::size_t nombre, int frequence, int canaux) {
  TDecodage& d = *decodage_;
  d.Sortie.clear();
  d.Reechantillonneur.Convertir(trames, nombre, frequence, canaux, d.Sortie);
  if (!d.Sortie.empty()) Pousser(d.Sortie.data(), d.Sortie.size() / 2);
}

std::int64_t TFlux::PlacerSaut() {
  TDecodage& d = *decodage_;
  std::int64_t cible;
  {
    std::lock_guard verrou(mutex_);
    cible = sautCible_;
    sautEnCours_ = true;
  }
  Journal(debutSaut_, "saut: place");
  // The decoder's frames at its own rate; it starts a little before the
  // target (the bit reservoir of the frames before it), and what it gives
  // before the target is dropped, so that what is heard and the position agree.
  std::int64_t octet = -1;
  std::int64_t atteinte = 0;
  const int frequence = d.Decodeur ? d.Frequence : 0;
  if (frequence > 0) {
    const std::int64_t avance = std::min(cible, kTramesAvantSaut);
    octet = d.Decodeur->PreparerSaut((cible - avance) * frequence / kFrequence, atteinte);
  }
  if (octet >= 0) d.Reechantillonneur.Reinitialiser();
  std::lock_guard verrou(mutex_);
  if (octet >= 0) {
    const std::int64_t decodee = frequence > 0 ? atteinte * kFrequence / frequence : 0;
    lecture_ = 0;
    remplissage_ = 0;
    trameDecodee_ = decodee;
    positionLue_ = std::max(cible, decodee);
    aJeter_ = std::max<std::int64_t>(0, cible - decodee);
    fin_ = termine_ = false;
  }
  sautReussi_ = octet >= 0;
  sautDemande_ = false;
  sautEnCours_ = false;
  sautFait_ = true;
  cv_.notify_all();
  return octet;
}

void TFlux::LireParModule(const std::string& adresse) {
  Journal(depart_, "module FFmpeg");
  std::string raison;
  const TCreerFluxModule creer = ModuleFFmpeg(raison);
  if (creer) reseau_->Module.reset(creer(*this));
  if (!reseau_->Module) {
    // The one line that says why a stream the engine's decoders do not
    // take fails: the listener sees the ordinary failure.
    std::fprintf(stderr, "%s: stream not opened, its content needs the FFmpeg module: %s\n", kNomProgramme,
                 creer ? "out of memory" : raison.c_str());
    Terminer(MoteurErreur::Format);
    return;
  }
  const IFluxModule::TOuverture ouverture = reseau_->Module->Ouvrir(adresse, reglages_.DelaiMs);
  Relancer();
  if (ouverture.Erreur != MoteurErreur::Aucune) {
    Terminer(ouverture.Erreur);
    return;
  }
  {
    std::lock_guard verrou(mutex_);
    longueurTrames_ = ouverture.LongueurTrames;
  }
  positionnable_ = ouverture.Positionnable;
  Boucle();
}

void TFlux::Boucle() {
  IFluxModule& module = *reseau_->Module;
  while (!arreter_) {
    TraiterSaut();
    bool pret;
    {
      std::unique_lock verrou(mutex_);
      if (fin_) {  // nothing left to read: wait for a jump or the end
        cv_.wait(verrou, [&] { return arreter_.load() || sautDemande_; });
        continue;
      }
      pret = pret_;
    }
    // While playing, a stall longer than three time-outs ends the stream.
    Armer(pret ? 3 * reglages_.DelaiMs : reglages_.DelaiMs);
    const IFluxModule::TLecture lecture = module.Lire();
    if (lecture == IFluxModule::TLecture::Suite) continue;
    const bool refuse = lecture == IFluxModule::TLecture::Refus;
    if (!refuse) module.Vider();
    Terminer(!refuse && Echu() ? MoteurErreur::DelaiDepasse : MoteurErreur::Format);
  }
}

void TFlux::DefinirEnTetesIcy(const std::string& lignes) {
  std::lock_guard verrou(mutex_);
  icy_ = ListeEnTetesIcy(lignes);
}

bool TFlux::Arrete() const { return arreter_.load(); }

void TFlux::AnnoncerMeta(std::string brut) {
  TReseau& r = *reseau_;
  // The raw block is compared first: most bring nothing new.
  if (brut == r.DernierBrutMeta) return;
  r.DernierBrutMeta = std::move(brut);
  std::string paquet = PaquetMetaIcy(r.DernierBrutMeta);
  if (paquet.empty() || paquet == r.DernierPaquetMeta) return;
  r.DernierPaquetMeta = paquet;
  std::vector<TSync> appels;
  {
    std::lock_guard verrou(mutex_);
    meta_ = paquet;
    aMeta_ = true;
    appels = syncs_;
  }
  for (const TSync& s : appels) s.Rappel(s.Id, handle_, paquet.c_str(), s.Utilisateur);
}

void TFlux::Pousser(const float* trames, std::size_t nombre) {
  std::unique_lock verrou(mutex_);
  while (nombre > 0) {
    if (aJeter_ > 0) {  // decoding up to a position: these frames are skipped
      const auto jetees = std::min<std::int64_t>(aJeter_, std::int64_t(nombre));
      aJeter_ -= jetees;
      trameDecodee_ += jetees;
      trames += jetees * 2;
      nombre -= std::size_t(jetees);
      cv_.notify_all();
      continue;
    }
    if (remplissage_ == capacite_) {
      // Full: sleep until a quarter of the buffer is free, not at every block
      // the output takes.
      decodeurEnAttente_ = true;
      cv_.wait(verrou, [&] {
        return arreter_.load() || sautDemande_ || aJeter_ > 0 || capacite_ - remplissage_ >= seuilReveil_;
      });
      decodeurEnAttente_ = false;
    }
    if (arreter_ || sautDemande_) return;
    if (aJeter_ > 0) continue;
    const std::size_t n = std::min(nombre, capacite_ - remplissage_);
    std::size_t ecriture = (lecture_ + remplissage_) % capacite_;
    std::size_t fait = 0;
    while (fait < n) {
      const std::size_t bloc = std::min(n - fait, capacite_ - ecriture);
      VersAnneau(trames + fait * 2, &anneau_[ecriture * 2], bloc * 2);
      fait += bloc;
      ecriture = (ecriture + bloc) % capacite_;
    }
    remplissage_ += n;
    trameDecodee_ += std::int64_t(n);
    trames += n * 2;
    nombre -= n;
    if (trameDecodee_ == std::int64_t(n)) Journal(depart_, "premiere trame");
    if (!pret_ && remplissage_ >= cible_) {
      Journal(depart_, "pret");
      pret_ = true;
      cv_.notify_all();
    } else if (retenu_ && remplissage_ >= std::min(capacite_, kTramesApresSaut)) {
      cv_.notify_all();  // a jump waits for its first frames
    }
  }
}

void TFlux::TraiterSaut() {
  std::int64_t cible;
  {
    std::lock_guard verrou(mutex_);
    if (!sautDemande_) return;
    cible = sautCible_;
    sautEnCours_ = true;
  }
  // The decoder starts a little before the target and its first frames are
  // dropped: an MP3 frame takes part of its data from the frames before it
  // (the bit reservoir) and overlaps the previous one, so the first frame
  // decoded after a jump is damaged or silent. What is heard then starts
  // with whole frames, at the target.
  const std::int64_t avance = std::min(cible, kTramesAvantSaut);
  bool reussi = false;
  try {
    reussi = reseau_->Module->Placer(cible - avance);
  } catch (...) {
    // A metadata callback threw during the seek's reads: the jump ends
    // (sautEnCours_ cleared below), then the stream, as after a network error.
    std::lock_guard verrou(mutex_);
    sautEnCours_ = false;
    sautDemande_ = false;
    sautFait_ = true;
    sautReussi_ = false;
    cv_.notify_all();
    throw;
  }
  Journal(debutSaut_, "saut: place");
  std::lock_guard verrou(mutex_);
  // Applied even when the caller gave up meanwhile: the demuxer is at the
  // new place, and what is decoded from now on comes from there.
  if (reussi) {
    lecture_ = 0;
    remplissage_ = 0;
    trameDecodee_ = cible - avance;
    positionLue_ = cible;
    aJeter_ = avance;
    fin_ = termine_ = false;
  }
  sautReussi_ = reussi;
  sautDemande_ = false;
  sautEnCours_ = false;
  sautFait_ = true;
  cv_.notify_all();
}

namespace {

// A cancellation hooked to a stream's wait for a position, unhooked on every
// way out. Built before the stream's lock is taken and destroyed after it is
// released: the cancellation's lock comes first.
class TAccrochagePosition {
 public:
  TAccrochagePosition(TAnnulationOuverture* annulation, std::function<void()> interrompre) : annulation_(annulation) {
    if (annulation_ && !annulation_->Accrocher(std::move(interrompre))) {
      annulation_ = nullptr;
      annulee_ = true;
    }
  }
  ~TAccrochagePosition() {
    if (annulation_) annulation_->Decrocher();
  }
  TAccrochagePosition(const TAccrochagePosition&) = delete;
  TAccrochagePosition& operator=(const TAccrochagePosition&) = delete;
  bool Annulee() const { return annulee_; }  // cancelled before the call

 private:
  TAnnulationOuverture* annulation_;
  bool annulee_ = false;
};

}  // namespace

void TFlux::AbandonnerPosition() {
  std::lock_guard verrou(mutex_);
  ++abandonsPosition_;
  cv_.notify_all();
}

bool TFlux::Sauter(std::int64_t trame, TAnnulationOuverture* annulation) {
  if (!positionnable_ || trame < 0 || (longueurTrames_ >= 0 && trame > longueurTrames_)) return false;
  TAccrochagePosition accrochage(annulation, [this] { AbandonnerPosition(); });
  if (accrochage.Annulee()) return false;
  std::unique_lock verrou(mutex_);
  const std::uint64_t abandons = abandonsPosition_;
  const auto abandonne = [&] { return arreter_.load() || abandonsPosition_ != abandons; };
  const auto limite = Horloge::now() + std::chrono::milliseconds(2 * reglages_.DelaiMs + 1000);
  // A seek of an earlier jump, abandoned by its caller, may still be under
  // way on the stream's thread: it ends first (bounded by its network
  // time-out), since it resets what is decoded.
  if (!cv_.wait_until(verrou, limite, [&] { return !sautEnCours_ || abandonne(); }) || abandonne()) return false;
  debutSaut_ = Horloge::now();
  sautCible_ = trame;
  sautDemande_ = true;
  sautFait_ = false;
  retenu_ = true;
  cv_.notify_all();
  if (!cv_.wait_until(verrou, limite, [&] { return sautFait_ || abandonne(); }) || !sautFait_ || !sautReussi_) {
    // Given up, refused or abandoned: a seek not yet taken by the stream's
    // thread is withdrawn (one under way still lands), and the output goes on.
    sautDemande_ = false;
    retenu_ = false;
    return false;
  }
  // The first frames of the new place, within the same bound: a server that
  // is slow to send them leaves the output to play what comes.
  const std::size_t premieres = std::min(capacite_, kTramesApresSaut);
  cv_.wait_until(verrou, limite, [&] { return remplissage_ >= premieres || fin_ || sautDemande_ || abandonne(); });
  Journal(debutSaut_, "saut: decode");
  if (abandonsPosition_ != abandons) {  // abandoned once placed: the output goes on from there
    retenu_ = false;
    return false;
  }
  return true;
}

void TFlux::Relacher() {
  std::lock_guard verrou(mutex_);
  Journal(debutSaut_, "saut: relache");
  retenu_ = false;
}

bool TFlux::DecoderJusqua(std::int64_t trame, TAnnulationOuverture* annulation) {
  TAccrochagePosition accrochage(annulation, [this] { AbandonnerPosition(); });
  if (accrochage.Annulee()) return false;
  std::unique_lock verrou(mutex_);
  const std::uint64_t abandons = abandonsPosition_;
  const auto abandonne = [&] { return arreter_.load() || abandonsPosition_ != abandons; };
  const auto delai = std::chrono::milliseconds(reglages_.DelaiMs);
  // However fast data trickles in, the whole call is bounded: a server that
  // sends less than it plays would otherwise keep it waiting for ever.
  const auto limiteTotale = Horloge::now() + kDelaisDecodage * delai;
  // A seek abandoned by its caller and still under way on the stream's
  // thread ends first: it resets what is decoded.
  if (!cv_.wait_until(verrou, limiteTotale, [&] { return (!sautEnCours_ && !sautDemande_) || abandonne(); }) ||
      abandonne())
    return false;
  if (trame < positionLue_) return false;  // only forward without a jump
  if (trame <= positionLue_ + std::int64_t(remplissage_)) {
    const auto n = std::size_t(trame - positionLue_);
    lecture_ = (lecture_ + n) % capacite_;
    remplissage_ -= n;
    positionLue_ = trame;
    cv_.notify_all();
    return true;
  }
  lecture_ = 0;
  remplissage_ = 0;
  aJeter_ = trame - trameDecodee_;
  positionLue_ = trame;
  cv_.notify_all();
  // Waits while decoding makes progress; a network stalled for a whole
  // time-out gives up. The condition is shared with the output's thread,
  // which also wakes this wait: only the clock, never a wake-up that found no
  // progress, decides that decoding has stalled.
  std::int64_t vu = trameDecodee_;
  auto limite = std::min(Horloge::now() + delai, limiteTotale);
  while (aJeter_ > 0 && !fin_ && !abandonne()) {
    const bool expire = cv_.wait_until(verrou, limite) == std::cv_status::timeout;
    if (Horloge::now() >= limiteTotale) break;
    if (trameDecodee_ != vu) {
      vu = trameDecodee_;
      limite = std::min(Horloge::now() + delai, limiteTotale);
    } else if (expire) {
      break;
    }
  }
  const bool atteint = aJeter_ == 0;
  if (!atteint) {
    // Not reached: the stream plays on from where decoding got to (nothing
    // was kept meanwhile), and its position says so.
    aJeter_ = 0;
    positionLue_ = trameDecodee_;
  }
  return atteint;
}

void TFlux::Tirer(float* mix, std::size_t nombre) {
  std::size_t n = 0;
  bool reprise = false;
  copie_.resize(nombre * 2);
  {
    std::lock_guard verrou(mutex_);
    if (etat_ != MoteurEtat::Joue || termine_ || retenu_) return;
    reprise = std::exchange(reprise_, false);
    n = std::min(nombre, remplissage_);
    std::size_t fait = 0;
    while (fait < n) {
      const std::size_t bloc = std::min(n - fait, capacite_ - lecture_);
      DepuisAnneau(&anneau_[lecture_ * 2], &copie_[fait * 2], bloc * 2);
      fait += bloc;
      lecture_ = (lecture_ + bloc) % capacite_;
    }
    remplissage_ -= n;
    positionLue_ += std::int64_t(n);
    attente_ = n < nombre && !fin_;
    if (remplissage_ == 0 && fin_) termine_ = true;
    // What is heard: the frames, then silence for what the buffer lacked.
    std::fill(copie_.begin() + std::ptrdiff_t(n * 2), copie_.end(), 0.0f);
    // Whether there is sound at all, for the silence watchdog while no
    // spectrum is drawn: a pass over frames already in the cache instead of
    // an FFT on the main thread.
    float crete = crete_;
    for (std::size_t i = 0; i < n * 2; ++i) crete = std::max(crete, std::fabs(copie_[i]));
    crete_ = crete;
    tireDepuisLecture_ = true;
    for (std::size_t fait = std::max<std::size_t>(nombre, kHistorique) - kHistorique; fait < nombre;) {
      const std::size_t bloc = std::min(nombre - fait, kHistorique - historiqueDebut_);
      std::memcpy(&historique_[historiqueDebut_ * 2], &copie_[fait * 2], bloc * 2 * sizeof(float));
      historiqueDebut_ = (historiqueDebut_ + bloc) % kHistorique;
      fait += bloc;
    }
    if (decodeurEnAttente_ && capacite_ - remplissage_ >= seuilReveil_) cv_.notify_all();
  }
  const float cible = std::min(gainMix_.load(), 1.0f);
  if (reprise) volumeApplique_ = cible;
  // The gain glides across the block so that a volume step makes no click.
  const float depart = volumeApplique_;
  for (std::size_t i = 0; i < n; ++i) {
    const float g = depart + (cible - depart) * float(i + 1) / float(n);
    mix[i * 2] += copie_[i * 2] * g;
    mix[i * 2 + 1] += copie_[i * 2 + 1] * g;
  }
  volumeApplique_ = cible;
}

bool TFlux::Actif() const {
  std::lock_guard verrou(mutex_);
  return etat_ == MoteurEtat::Joue && !termine_;
}

bool TFlux::Jouer() {
  std::lock_guard verrou(mutex_);
  if (termine_) return false;
  if (etat_ != MoteurEtat::Joue) reprise_ = true;
  if (etat_ == MoteurEtat::Pause) {
    Armer(pret_ ? 3 * reglages_.DelaiMs : reglages_.DelaiMs);
    enPause_ = false;
  }
  etat_ = MoteurEtat::Joue;
  return true;
}

void TFlux::Pause() {
  std::lock_guard verrou(mutex_);
  if (etat_ == MoteurEtat::Joue && !termine_) {
    etat_ = MoteurEtat::Pause;
    enPause_ = true;
  }
}

std::uint32_t TFlux::Etat() const {
  std::lock_guard verrou(mutex_);
  if (etat_ == MoteurEtat::Joue) {
    if (termine_) return MoteurEtat::Arrete;
    return attente_ ? MoteurEtat::Attente : MoteurEtat::Joue;
  }
  return etat_;
}

std::string TFlux::TagIcy() const {
  std::lock_guard verrou(mutex_);
  return icy_;
}

bool TFlux::TagMeta(std::string& texte) const {
  std::lock_guard verrou(mutex_);
  texte = meta_;
  return aMeta_;
}

std::uint32_t TFlux::AjouterSync(MoteurRappelSync rappel, void* utilisateur) {
  std::lock_guard verrou(mutex_);
  const std::uint32_t id = g_prochainSync++;
  syncs_.push_back({id, rappel, utilisateur});
  return id;
}

void TFlux::HistoriqueMono(float* sortie) const {
  std::lock_guard verrou(mutex_);
  for (std::size_t i = 0; i < kHistorique; ++i) {
    const std::size_t j = (historiqueDebut_ + i) % kHistorique;
    sortie[i] = 0.5f * (historique_[j * 2] + historique_[j * 2 + 1]);
  }
}

float TFlux::CreteDepuisLecture() {
  std::lock_guard verrou(mutex_);
  if (tireDepuisLecture_) {
    creteLue_ = crete_;
    crete_ = 0.0f;
    tireDepuisLecture_ = false;
  }
  return creteLue_;
}

std::int64_t TFlux::PositionTrames() const {
  std::lock_guard verrou(mutex_);
  return positionLue_;
}
