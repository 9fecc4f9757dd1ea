#include "Connectes.h"

#include "Construction.h"
#include "Horloge.h"
#include "SonConnectes.h"

#include <exception>

namespace {

// The podcast list is asked for again (the long form) once it is this old.
constexpr qint64 kHeuresListePodcasts = 10;

}  // namespace

TConnectes::TConnectes(ISonConnectes& son, const QFont& police, const IHorloge& horloge, QObject* parent)
    : QObject(parent),
      AdresseBase(AdresseStation()),
      son_(son),
      police_(police),
      horloge_(horloge),
      horlogeCheckConnectes_(CreerHorloge(this, "HorlogeCheckConnectes", kIntervalleHorlogeParDefautMs)),
      horlogeMessageDefilant_(CreerHorloge(this, "HorlogeMessageDefilant", 150)) {
  setObjectName(QStringLiteral("Connectes"));
  connect(horlogeCheckConnectes_, &QTimer::timeout, this, &TConnectes::HorlogeCheckConnectesTimer);
  connect(horlogeMessageDefilant_, &QTimer::timeout, this, &TConnectes::HorlogeMessageDefilantTimer);
}

TConnectes::~TConnectes() {
  // The worker's last steps run during the release: nothing is announced to
  // receivers that may be going away with this room, and no tick reads a
  // sound unit that may already be gone.
  blockSignals(true);
  horlogeCheckConnectes_->disconnect(this);
  horlogeMessageDefilant_->disconnect(this);
  LibererThread(threadConnectes_);
}

void TConnectes::Demarrer() { horlogeCheckConnectes_->start(); }

QString TConnectes::AdresseRequete() const {
  bool recente = false;
  if (datePodcasts_.isValid()) {
    const qint64 heures = qAbs(datePodcasts_.secsTo(horloge_.Maintenant())) / 3600;
    recente = heures < kHeuresListePodcasts;
  }
  const QString script = recente ? QStringLiteral("/~antenne/checkip.php?small&version=")
                                 : QStringLiteral("/~antenne/checkip.php?version=");
  return AdresseBase + script + Version;
}

void TConnectes::HorlogeCheckConnectesTimer() {
  // A connection error is on show, or the machine is offline: the timer
  // keeps running, nothing is asked.
  if (son_.ErreurConnexion() || !enLigne_) return;
  horlogeCheckConnectes_->stop();
  if (son_.FluxAudio() == 0 || son_.PodcastEnCours()) {
    Reinitialiser();
    horlogeCheckConnectes_->start();
    return;
  }
  try {
    const QString adresse = AdresseRequete();
    LancerThread(threadConnectes_, [this, &adresse] {
      TThreadIndyCheckConnectes::TEtapes etapes;
      etapes.Rogner = true;
      etapes.Lire = [limites = Limites](const QString& reponse, const std::function<bool()>& interrompre) {
        return LireDocument(reponse, limites, interrompre);
      };
      etapes.Appliquer = [this](const TDocumentLu& document) { AppliquerReponse(document); };
      etapes.Echec = [this](int) { EchecConnectes(); };
      etapes.Fin = [this](TThreadIndy& thread) { FinConnectes(thread); };
      return new TThreadIndyCheckConnectes(adresse, DelaiLecture, std::move(etapes));
    });
  } catch (const std::exception&) {
    // No worker could be made or started (no memory, no thread): LancerThread
    // released it; the timer tries again.
    horlogeCheckConnectes_->start();
  }
}

void TConnectes::AppliquerReponse(const TDocumentLu& document) { Q_EMIT DocumentRecu(document); }

void TConnectes::EchecConnectes() {
  AfficherNombre(QString());
  horlogeCheckConnectes_->setInterval(5000);
}

void TConnectes::FinConnectes(TThreadIndy& thread) {
  thread.Etat = 2;
  horlogeCheckConnectes_->start();
}

void TConnectes::ChangerIntervalle(int millisecondes) { horlogeCheckConnectes_->setInterval(millisecondes); }

void TConnectes::DefinirDatePodcasts(const QDateTime& date) { datePodcasts_ = date; }

void TConnectes::Reinitialiser() {
  messageEnCours_ = TMessageDefilant{};
  messageDefile_ = false;
  survol_ = false;
  nombre_.clear();
  Q_EMIT ConnectesReinitialises();
  horlogeMessageDefilant_->stop();
}

void TConnectes::AfficherNombre(const QString& texte) {
  nombre_ = texte;
  Q_EMIT NombreChange(nombre_);
}

void TConnectes::AfficherMessage(const QString& valeur) {
  const TAffichageMessage affichage = MiseEnPageMessage(valeur, messageEnCours_, police_);
  if (!affichage.Change) return;  // the same message keeps scrolling undisturbed
  messageEnCours_ = affichage.Message;
  messageDefile_ = affichage.Defile;
  survol_ = false;  // a new message scrolls until the mouse comes onto it again
  SuivreDefilement();
  Q_EMIT MessageChange(affichage);
}

void TConnectes::HorlogeMessageDefilantTimer() {
  // Only runs while a message is shown; an emptied one stops it.
  if (messageEnCours_.Texte.isEmpty()) {
    horlogeMessageDefilant_->stop();
    return;
  }
  Q_EMIT LegendeMessageChange(PasMessageDefilantVisible(messageEnCours_, police_));
}

void TConnectes::SurvolMessage(bool entree) {
  // Only a message with a link reacts to the mouse.
  if (messageEnCours_.Lien.isEmpty()) return;
  survol_ = entree;
  Q_EMIT CouleurMessageChange(entree ? QColor(255, 255, 0) : QColor(255, 255, 120));
  SuivreDefilement();
}

void TConnectes::DefinirFenetreMontree(bool montree) {
  montree_ = montree;
  SuivreDefilement();
}

void TConnectes::DefinirEnLigne(bool enLigne) { enLigne_ = enLigne; }

void TConnectes::SuivreDefilement() {
  const bool defile = messageDefile_ && !survol_ && montree_;
  if (defile == horlogeMessageDefilant_->isActive()) return;
  if (defile)
    horlogeMessageDefilant_->start();
  else
    horlogeMessageDefilant_->stop();
}

void TConnectes::SurConnexionTerminee(bool, bool silencieuse) {
  if (!silencieuse) AfficherNombre(QString());
  horlogeCheckConnectes_->setInterval(1000);
}
