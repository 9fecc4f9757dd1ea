#include "Annuaire.h"

#include "Construction.h"
#include "Decodage.h"
#include "Preferences.h"

#include <QDateTime>
#include <QSet>

#include <exception>
#include <optional>

namespace {

constexpr qint64 kCinqJours = 432000;

}  // namespace

TAnnuaire::TAnnuaire(TPreferences& preferences, bool administrateur, const IHorloge& horloge, QObject* parent)
    : QObject(parent),
      AdresseAnnuaire(AdresseStation() + QStringLiteral("/~antenne/ips.php")),
      preferences_(preferences),
      administrateur_(administrateur),
      horloge_(horloge),
      horlogeListeIP_(this) {
  horlogeListeIP_.setObjectName(QStringLiteral("HorlogeListeIP"));
  horlogeListeIP_.setInterval(10000);
  connect(&horlogeListeIP_, &QTimer::timeout, this, &TAnnuaire::HorlogeListeIPTimer);
}

TAnnuaire::~TAnnuaire() {
  // The worker's last steps run during the release: nothing is announced to
  // receivers that may be going away with this room.
  blockSignals(true);
  document_.blockSignals(true);
  LibererThread(threadAnnuaire_);
}

bool TAnnuaire::DemandeEnCours() const { return threadAnnuaire_ && threadAnnuaire_->Etat < 2; }

void TAnnuaire::ChargerSecours() {
  dateSecours_ = preferences_.DateSecours();
  listeAdressesSecours_ = NettoyerAdresses(preferences_.AdressesSecours());
  RetirerDoublons(listeAdressesSecours_);
  Q_EMIT AdressesChange(listeAdresses_, listeAdressesSecours_);
}

void TAnnuaire::DemanderAnnuaire(bool force) {
  if (annuaireRecu_ && !force) return;
  horlogeListeIP_.stop();
  demandeDifferee_ = false;
  demandeLancee_ = true;
  try {
    LancerThread(threadAnnuaire_, [this] {
      Q_EMIT RetenterReactiveChange(false);
      TThreadIndyIP::TEtapes etapes;
      etapes.Lire = [limites = LimitesDocument](const QString& reponse, const std::function<bool()>& interrompre) {
        return LireReponseAnnuaire(reponse, limites, interrompre);
      };
      etapes.Appliquer = [this](const TReponseAnnuaire& reponse) { AppliquerAnnuaire(reponse); };
      etapes.Echec = [this](int etat) { EchecAnnuaire(etat); };
      etapes.Fin = [this](TThreadIndy& thread) { FinAnnuaire(thread); };
      return new TThreadIndyIP(AdresseAnnuaire, DelaiLecture, std::move(etapes));
    });
  } catch (const std::exception&) {
    // No worker could be made or started (no memory, no thread): the timer
    // tries again.
    horlogeListeIP_.start();
    Q_EMIT RetenterReactiveChange(true);
  }
}

void TAnnuaire::Armer(THorloge mode) {
  modeHorloge_ = mode;
  horlogeListeIP_.setInterval(mode == THorloge::Rafraichissement ? IntervalleRafraichissement : IntervalleRelance);
  horlogeListeIP_.start();
}

void TAnnuaire::HorlogeListeIPTimer() {
  if (!enLigne_) {  // no request that cannot succeed: it waits for the network
    horlogeListeIP_.stop();
    demandeDifferee_ = true;
    return;
  }
  if (modeHorloge_ == THorloge::Rafraichissement) {
    annuaireRecu_ = false;
    modeHorloge_ = THorloge::Relance;
    horlogeListeIP_.setInterval(IntervalleRelance);
  }
  DemanderAnnuaire(false);
}

void TAnnuaire::DefinirEnLigne(bool enLigne) {
  if (enLigne == enLigne_) return;
  enLigne_ = enLigne;
  if (!enLigne) return;
  // Back online: a request that fell due meanwhile, or a failed one waiting
  // for its retry, is made now; a refresh still to come keeps its time.
  if (demandeDifferee_ || (modeHorloge_ == THorloge::Relance && horlogeListeIP_.isActive())) HorlogeListeIPTimer();
}

void TAnnuaire::AppliquerAnnuaire(const TReponseAnnuaire& reponse) {
  document_.Appliquer(reponse.Document);

  listeAdresses_ = reponse.Adresses;
  annuaireRecu_ = true;
  QSet<QString> annoncees;
  for (const QString& a : listeAdresses_) annoncees.insert(a.toCaseFolded());
  listeAdressesSecours_.removeIf(
      [&annoncees](const QString& a) { return annoncees.contains(a.toCaseFolded()) || !LienValide(a); });
  if (administrateur_) SauverSecours();
  Q_EMIT AdressesChange(listeAdresses_, listeAdressesSecours_);

  // A good answer is asked for again every 10 hours.
  Armer(THorloge::Rafraichissement);
}

qint64 TAnnuaire::MaintenantLocal() const {
  const QDateTime maintenant = horloge_.Maintenant();
  return maintenant.toSecsSinceEpoch() + maintenant.offsetFromUtc();
}

void TAnnuaire::SauverSecours() {
  // One save for the whole section, by the preferences.
  const qint64 maintenant = MaintenantLocal();
  std::optional<int> remise;
  if (!listeAdresses_.isEmpty() && maintenant - dateSecours_ > kCinqJours) {
    listeAdressesSecours_.clear();
    dateSecours_ = static_cast<qint32>(maintenant);
    remise = dateSecours_;
  }
  preferences_.EnregistrerSecours(listeAdresses_ + listeAdressesSecours_, remise);
}

void TAnnuaire::EchecAnnuaire(int etat) {
  if (etat != 1) return;
  // After a failed forced request an earlier answer still stands: its
  // refresh stays armed. Otherwise the request is retried.
  Armer(annuaireRecu_ ? THorloge::Rafraichissement : THorloge::Relance);
}

void TAnnuaire::FinAnnuaire(TThreadIndy& thread) {
  thread.Etat = 2;
  Q_EMIT RetenterReactiveChange(true);
  Q_EMIT DemandeTerminee();
}
