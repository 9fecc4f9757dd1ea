#include "LecteurPodcasts.h"

#include <QItemSelectionModel>

#include <cmath>

#include "Horloge.h"
#include "ModelePodcasts.h"
#include "PositionPodcast.h"
#include "SonPodcast.h"
#include "TextePodcast.h"

namespace {
constexpr int kTicksChargement = 20;  // 20 ticks of 200 ms: the notice stays 4 seconds
}

TLecteurPodcasts::TLecteurPodcasts(ISonPodcast& son, const QString& adresseSite, QObject* parent)
    : QObject(parent),
      son_(son),
      adresseSite_(adresseSite),
      horlogePodcast_(CreerHorloge(this, "HorlogePodcast", 200)),
      horlogeTextePodcast_(CreerHorloge(this, "HorlogeTextePodcast", 150)),
      modele_(new TModelePodcasts(this)),
      selection_(new QItemSelectionModel(modele_, this)) {
  setObjectName(QStringLiteral("LecteurPodcasts"));
  connect(horlogePodcast_, &QTimer::timeout, this, &TLecteurPodcasts::HorlogePodcastTimer);
  connect(horlogeTextePodcast_, &QTimer::timeout, this, &TLecteurPodcasts::HorlogeTextePodcastTimer);
  connect(selection_, &QItemSelectionModel::selectionChanged, this, [this] {
    if (!remplissage_) SurSelectionChange();
  });
}

TLecteurPodcasts::~TLecteurPodcasts() {
  // The selection goes before its rows, and says nothing to a room going away.
  selection_->disconnect(this);
  delete selection_;
}

// --- the list

void TLecteurPodcasts::RemplirListePodcasts(const TPodcasts& podcasts, const QDateTime& date) {
  podcasts_ = podcasts;
  datePodcasts_ = date;
  Q_EMIT ListeDisponibleChange(!podcasts_.isEmpty());
  const QModelIndex focus = selection_->currentIndex();
  const QString cle =
      selection_->hasSelection() && focus.isValid() ? focus.data(TModelePodcasts::RoleCle).toString() : QString();
  {
    // The selection model follows the rows through the update; what it
    // says meanwhile (a removed row's neighbour made current) is not news:
    // the outcome is decided below.
    remplissage_ = true;
    struct TFin {
      bool& drapeau;
      ~TFin() { drapeau = false; }
    } fin{remplissage_};
    modele_->Remplir(podcasts_, InformationsFuseau());
  }
  if (modele_->rowCount() == 0) {
    OublierPodcast();
    return;
  }
  const int ligne = cle.isEmpty() ? -1 : modele_->Ligne(cle);
  if (ligne >= 0) {
    selection_->setCurrentIndex(modele_->index(ligne), QItemSelectionModel::NoUpdate);
    return;
  }
  remplissage_ = true;
  selection_->clearSelection();
  selection_->setCurrentIndex(modele_->index(0), QItemSelectionModel::ClearAndSelect);
  remplissage_ = false;
  SurSelectionChange();
}

void TLecteurPodcasts::SurSelectionChange() {
  const QModelIndex focus = selection_->currentIndex();
  if (focus.isValid() && selection_->isSelected(focus))
    ChoisirLigne(focus.row());
  else
    OublierPodcast();
}

void TLecteurPodcasts::ChoisirLigne(int ligne) {
  Q_EMIT LigneAMontrer(ligne);
  DefilerTexte(false);
  ChoisirPodcast(modele_->Donnees(ligne));
  modele_->ReinitialiserDefilement();
  DefilerTexte(true);
}

void TLecteurPodcasts::DefilerTexte(bool defile) {
  texteDefile_ = defile;
  if (texteDefile_ && montree_)
    horlogeTextePodcast_->start();
  else
    horlogeTextePodcast_->stop();
}

void TLecteurPodcasts::DefinirFenetreMontree(bool montree) {
  if (montree == montree_) return;
  montree_ = montree;
  // The row goes on from the step it showed.
  DefilerTexte(texteDefile_);
}

void TLecteurPodcasts::HorlogeTextePodcastTimer() {
  const QModelIndex focus = selection_->currentIndex();
  if (modele_->rowCount() == 0 || !focus.isValid()) {
    DefilerTexte(false);
    return;
  }
  modele_->AvancerDefilement(focus.row());  // the row is repainted at once
}

// --- the current podcast

void TLecteurPodcasts::ChoisirPodcast(const TPodcastData& D) {
  if (podcastChoisi_ && podcastChoisi_->Cle == D.Cle &&
      podcastChoisi_->UrlAudio.compare(D.UrlAudio, Qt::CaseInsensitive) == 0)
    return;
  if (son_.PodcastEnCours()) Q_EMIT ArretDemande();
  TPodcastData copie;
  copie.Id = D.Id;
  copie.Cle = D.Cle;
  copie.Type = D.Type;
  copie.Style = D.Style;
  copie.Date = D.Date;
  copie.Nom = D.Nom;
  copie.UrlSite = D.UrlSite;
  copie.UrlAudio = D.UrlAudio;
  podcastChoisi_ = std::move(copie);
  PoserBarre(1, 0, false);
  Q_EMIT PodcastChoisiChange(true);
  Q_EMIT InfoPodcastChange(podcastChoisi_->Nom, !podcastChoisi_->UrlSite.isEmpty());
  PoserChargement(false);
  PoserTextes(QStringLiteral("00:00"), QStringLiteral("--:--"));
  Q_EMIT FocusListeDemande();
}

void TLecteurPodcasts::OublierPodcast() {
  if (son_.PodcastEnCours()) Q_EMIT ArretDemande();
  podcastChoisi_.reset();
  Q_EMIT PodcastChoisiChange(false);
  Q_EMIT InfoPodcastChange(QString(), false);
  PoserChargement(false);
  PoserTextes(QString(), QString());
  DefilerTexte(false);
}

void TLecteurPodcasts::JouerPodcastChoisi() {
  if (!podcastChoisi_) return;
  son_.JouerPodcast(adresseSite_ + u'/' + podcastChoisi_->UrlAudio);
}

// --- the seek bar

void TLecteurPodcasts::ReinitialiserBarrePodcast() {
  PoserBarre(1, 0, false);
  PoserTextes(QStringLiteral("00:00"), QStringLiteral("--:--"));
}

void TLecteurPodcasts::SurPodcastOuvert(int maximumSecondes) {
  const int maximum = std::max(0, maximumSecondes);
  PoserBarre(maximum, positionBarre_, true);
  texteFin_ = TexteDuree(maximum);
  Q_EMIT TexteFinChange(texteFin_);
  horlogePodcast_->start();
}

void TLecteurPodcasts::SurPodcastPosition(int secondes) {
  if (miseAJour_) return;
  PoserPosition(std::max(0, secondes));
}

void TLecteurPodcasts::SurPodcastFerme() {
  horlogePodcast_->stop();
  // A notice still counting down goes with the podcast: no tick would hide it.
  tagHorlogePodcast_ = 0;
  PoserChargement(false);
  ReinitialiserBarrePodcast();
}

void TLecteurPodcasts::SurArret() {
  if (tagHorlogePodcast_ > 0) HorlogePodcastTimer();
}

int TLecteurPodcasts::PositionCanal() const { return PositionAffichee(son_.PositionSecondes()); }

void TLecteurPodcasts::HorlogePodcastTimer() {
  if (tagHorlogePodcast_ > 0) --tagHorlogePodcast_;
  const bool ouvert = son_.PodcastEnCours() && son_.FluxAudio() != 0;
  // The notice stays while a jump still decodes, however long it takes.
  if (!ouvert || (tagHorlogePodcast_ == 0 && chargementVisible_ && !son_.SautEnCours())) {
    tagHorlogePodcast_ = 0;
    PoserChargement(false);
  }
  SuivreCanal();
}

void TLecteurPodcasts::SuivreCanal() {
  if (!son_.PodcastEnCours() || son_.FluxAudio() == 0) return;
  if (!son_.SonActif()) {
    // The podcast ended (or failed): back to the live radio, once; the stop
    // that follows may take its fade's time.
    horlogePodcast_->stop();
    Q_EMIT DirectDemande();
    return;
  }
  // While a jump is under way the thumb stays where the listener put it.
  if (miseAJour_ || son_.SautEnCours()) return;
  const double longueur = son_.LongueurSecondes();
  const int maximum = longueur >= 0 && longueur < 1e9 ? int(std::ceil(longueur)) : maximumBarre_;
  miseAJour_ = true;
  PoserBarre(maximum, PositionCanal(), barreActive_);
  miseAJour_ = false;
  textePosition_ = TexteDuree(positionBarre_);
  Q_EMIT TextePositionChange(textePosition_);
}

void TLecteurPodcasts::Podcast_BarreChange(int position) {
  if (!son_.PodcastEnCours() || son_.FluxAudio() == 0 || miseAJour_) return;
  miseAJour_ = true;
  positionBarre_ = std::clamp(position, 0, std::max(0, maximumBarre_));
  // The jump runs off this thread: the thumb and the elapsed time show its
  // position at once, as the timer will show the channel landed there; the
  // notice comes if the stream has to be decoded up to it
  // (SurPodcastDecodage), and the timer follows once it has ended.
  const bool demande = son_.PositionnerSecondes(positionBarre_);
  // The notice of an earlier jump goes with it (the new one shows its own).
  tagHorlogePodcast_ = 0;
  if (chargementVisible_) PoserChargement(false);
  HorlogePodcastTimer();
  PoserPosition(demande ? PositionAffichee(positionBarre_) : PositionCanal());
  miseAJour_ = false;
}

void TLecteurPodcasts::SurPodcastDecodage() {
  tagHorlogePodcast_ = kTicksChargement;
  PoserChargement(true);
}

void TLecteurPodcasts::SurPodcastSautTermine() {
  // A notice whose countdown ended while the jump still decoded goes now.
  if (tagHorlogePodcast_ == 0 && chargementVisible_) PoserChargement(false);
  SuivreCanal();
}

void TLecteurPodcasts::PoserBarre(int maximum, int position, bool active) {
  maximumBarre_ = maximum;
  positionBarre_ = std::clamp(position, 0, std::max(0, maximum));
  barreActive_ = active;
  Q_EMIT BarreChange(maximumBarre_, positionBarre_, barreActive_);
}

void TLecteurPodcasts::PoserPosition(int position) {
  PoserBarre(maximumBarre_, position, barreActive_);
  textePosition_ = TexteDuree(positionBarre_);
  Q_EMIT TextePositionChange(textePosition_);
}

void TLecteurPodcasts::PoserTextes(const QString& position, const QString& fin) {
  textePosition_ = position;
  texteFin_ = fin;
  Q_EMIT TextePositionChange(textePosition_);
  Q_EMIT TexteFinChange(texteFin_);
}

void TLecteurPodcasts::PoserChargement(bool visible) {
  // Announced every time: the page's own marks start from its design.
  chargementVisible_ = visible;
  Q_EMIT ChargementChange(visible);
}
