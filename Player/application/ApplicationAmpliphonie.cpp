#include "ApplicationAmpliphonie.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTimer>

#include <initializer_list>

#include "Annuaire.h"
#include "Bureau.h"
#include "Connectes.h"
#include "Construction.h"
#include "Dedicaces.h"
#include "DocumentAnnuaire.h"
#include "Horloge.h"
#include "Inhibition.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "MiseAJour.h"
#include "Mpris.h"
#include "Newsletter.h"
#include "Noms.h"
#include "Notifications.h"
#include "Outils.h"
#include "Preferences.h"
#include "Reglages.h"
#include "Reveil.h"
#include "Threads.h"
#include "TitreArtiste.h"

TApplicationAmpliphonie::TApplicationAmpliphonie(TPreferences& preferences, const TPolicesAffichage& polices,
                                                 QObject* parent)
    : QObject(parent), preferences_(preferences) {
  setObjectName(QStringLiteral("ApplicationAmpliphonie"));
  son_ = new TUniteSon(this);
  annuaire_ = new TAnnuaire(preferences_, EstAdministrateur(), HorlogeSysteme(), this);
  lecture_ = new TLecture(*son_,
                          TEnvironnementLecture{[] { return QCursor::pos(); },
                                                [a = annuaire_] { return a->DemandeLancee() && a->DemandeEnCours(); },
                                                [a = annuaire_] { return a->AnnuaireRecu(); }},
                          this);
  titreArtiste_ = new TTitreArtiste(*son_, polices.Titre, QString::fromUtf8(kNomProgramme) + u' ' + VersionProgramme(),
                                    HorlogeSysteme(), this);
  lecteurPodcasts_ = new TLecteurPodcasts(*son_, AdresseSite(), this);
  connectes_ = new TConnectes(*son_, polices.Connectes, HorlogeSysteme(), this);
  connectes_->Version = VersionProgramme();
  miseAJour_ = new TMiseAJour(AdresseStation(), this);
  dedicaces_ = new TDedicaces(preferences_, AdresseStation(), CleChiffre(), this);
  newsletter_ = new TNewsletter(AdresseStation(), this);
  bureau_ = new TBureau(preferences_, this);
  CreerPiecesBus();
  Relier();
  RelierBus();
}

TApplicationAmpliphonie::~TApplicationAmpliphonie() {
  // The application's own slots hand on to rooms that go one after the
  // other below, while releasing a worker still turns the event loop (a
  // connection ending then would reach a room already gone): they hear
  // nothing more.
  for (QObject* piece : std::initializer_list<QObject*>{son_, annuaire_, lecture_, titreArtiste_, lecteurPodcasts_,
                                                        connectes_, miseAJour_, dedicaces_, newsletter_, reveil_})
    piece->disconnect(this);
  if (QNetworkInformation* reseau = QNetworkInformation::instance()) reseau->disconnect(this);
  // The bus goes first: nothing more reaches the rooms from it.
  delete mpris_;
  delete inhibition_;
  delete notifications_;
  delete reveil_;
  // The workers' owners go before the sound unit the others read.
  delete annuaire_;
  delete miseAJour_;
  delete dedicaces_;
  delete newsletter_;
  delete bureau_;
  delete connectes_;
  delete lecteurPodcasts_;
  delete titreArtiste_;
  delete lecture_;
  delete son_;
}

QString TApplicationAmpliphonie::VersionProgramme() {
  // Read once: the program file's version block does not change while it
  // runs, and the rooms and pages ask for it several times at start.
  static const QString version = [] {
    try {
      return VersionFichier(CheminProgramme(), 4);
    } catch (const std::exception&) {
      // A program file without its version block (a build without it): the
      // texts show the name alone.
      return QString();
    }
  }();
  return version;
}

// Room to room, in one place. Where several slots hear one signal, they run
// in the order written here.
void TApplicationAmpliphonie::Relier() {
  using A = TApplicationAmpliphonie;
  using S = TUniteSon;
  using L = TLecture;
  using D = TDocumentAnnuaire;
  using P = TLecteurPodcasts;
  const D* document = &annuaire_->Document();

  // Playback asks the sound unit and the directory for work and hears their outcome.
  connect(lecture_, &L::ConnexionDemandee, this, &A::Connecter);
  connect(lecture_, &L::PauseDemandee, son_, &S::PauseSon);
  connect(lecture_, &L::ArretDemande, son_, &S::ArreterSon);
  connect(lecture_, &L::ArretDemande, son_, &S::InitialiserSon);  // run when the stop's fade-out ends
  connect(lecture_, &L::RelanceChange, son_, &S::DefinirRelance);
  connect(lecture_, &L::AnnuaireDemande, annuaire_, &TAnnuaire::DemanderAnnuaire);
  connect(lecture_, &L::ConnectesAReinitialiser, connectes_, &TConnectes::Reinitialiser);
  // The unit's own last steps (the listener count asked a second later) come first.
  connect(son_, &S::ConnexionTerminee, connectes_, &TConnectes::SurConnexionTerminee);
  connect(son_, &S::ConnexionTerminee, lecture_, &L::SurConnexionTerminee);
  connect(son_, &S::ArretTermine, lecture_, &L::SurArretTermine);
  connect(son_, &S::PodcastLance, lecture_, &L::SurPodcastLance);
  connect(son_, &S::LegendeErreurConnexion, lecture_, &L::SurLegendeErreurConnexion);
  connect(annuaire_, &TAnnuaire::DemandeTerminee, lecture_, &L::SurDemandeAnnuaireTerminee);
  lecture_->DefinirVersion(VersionProgramme());

  // The directory's document: the addresses, the listener count, its message.
  connect(annuaire_, &TAnnuaire::AdressesChange, son_, &S::DefinirAdresses);
  connect(document, &D::IntervalleCheckConnectesChange, connectes_, &TConnectes::ChangerIntervalle);
  connect(document, &D::ConnectesReinitialises, connectes_, &TConnectes::Reinitialiser);
  connect(document, &D::NombreConnectesChange, connectes_, &TConnectes::AfficherNombre);
  connect(document, &D::MessageRecu, connectes_, &TConnectes::AfficherMessage);
  connect(document, &D::PodcastsChange, this, &A::SurPodcastsChange);
  connect(connectes_, &TConnectes::DocumentRecu, document, &D::Appliquer, Qt::DirectConnection);

  // Now playing: the title, refreshed by playback, its tip held during the
  // countdown, the lines held during a silent reconnection; the idle display
  // empties what was on air.
  connect(son_, &S::TitreChange, this, &A::SurTitreChange);
  connect(lecture_, &L::TitreARafraichir, titreArtiste_, &TTitreArtiste::AfficherTitreArtiste);
  connect(lecture_, &L::DecompteChange, titreArtiste_, &TTitreArtiste::DefinirDecompteEnCours);
  connect(lecture_, &L::RelanceChange, titreArtiste_, &TTitreArtiste::DefinirRelance);
  connect(titreArtiste_, &TTitreArtiste::MusiqueEnCoursVidee, son_, &S::ViderMusiqueEnCours);

  // Podcasts: the list, the player on the sound unit, and playback's commands.
  connect(document, &D::PodcastsChange, lecteurPodcasts_, &P::RemplirListePodcasts);
  connect(son_, &S::PodcastOuvert, lecteurPodcasts_, &P::SurPodcastOuvert);
  connect(son_, &S::PodcastPosition, lecteurPodcasts_, &P::SurPodcastPosition);
  connect(son_, &S::PodcastFerme, lecteurPodcasts_, &P::SurPodcastFerme);
  connect(son_, &S::PodcastDecodage, lecteurPodcasts_, &P::SurPodcastDecodage);
  connect(son_, &S::PodcastSautTermine, lecteurPodcasts_, &P::SurPodcastSautTermine);
  connect(lecture_, &L::PodcastDemande, lecteurPodcasts_, &P::JouerPodcastChoisi);
  connect(lecture_, &L::ArretDemande, lecteurPodcasts_, &P::SurArret);
  connect(lecteurPodcasts_, &P::PodcastChoisiChange, lecture_, &L::DefinirPodcastChoisi);
  connect(lecteurPodcasts_, &P::ArretDemande, lecture_, &L::Stop);
  connect(lecteurPodcasts_, &P::DirectDemande, this, &A::JouerDirect);

  // Listener services: the update check, dedications and the newsletter.
  connect(annuaire_, &TAnnuaire::DemandeTerminee, miseAJour_, &TMiseAJour::SurDemandeAnnuaireTerminee);
  connect(document, &D::ModeDedicaceChange, dedicaces_, &TDedicaces::AppliquerModeDedicace);
  connect(document, &D::NewsletterChange, newsletter_, &TNewsletter::AppliquerNewsletter);
  connect(dedicaces_, &TDedicaces::ModePasseChange, newsletter_, &TNewsletter::DefinirModePasse);
  connect(newsletter_, &TNewsletter::PropositionChange, dedicaces_, &TDedicaces::DefinirNewsletterProposee);
  connect(newsletter_, &TNewsletter::EnvoiCommence, dedicaces_, &TDedicaces::SurEnvoiNewsletterCommence);
  connect(newsletter_, &TNewsletter::EnvoiTermine, dedicaces_, &TDedicaces::SurEnvoiNewsletterTermine);
  // Code 5 of a dedication: the presence request runs at once, so that a
  // changed box mode arrives (the listener count's own tick, by its name).
  connect(dedicaces_, &TDedicaces::DocumentARedemander, connectes_, &TConnectes::HorlogeCheckConnectesTimer);

  connect(qApp, &QCoreApplication::aboutToQuit, this, &A::Quitter);
}

void TApplicationAmpliphonie::Demarrer(bool ecouteAutoDemarrage) {
  if (ecouteAutoDemarrage)
    lecture_->DemarrageAutomatique(true);
  else
    annuaire_->DemanderAnnuaire(false);
  lecture_->Demarrer();
  connectes_->Demarrer();
  titreArtiste_->Demarrer();
}

void TApplicationAmpliphonie::Quitter() {
  if (quitte_) return;
  quitte_ = true;
  // A release serves hand-backs while it waits: a worker's last step can
  // start its room's timer again, and a tick or a result (a dedication's
  // code 5 asks for the listener count) can start a new request after its
  // reference was released. So the timers stop again and the workers go
  // again until none is left. A dedication or newsletter request on its way
  // gets up to its overall bound.
  for (;;) {
    ArreterHorloges();
    LibererThreads({annuaire_->ReferenceThread(), miseAJour_->ReferenceThread(), connectes_->ReferenceThread(),
                    dedicaces_->ReferenceThread(), newsletter_->ReferenceThread()});
    if (!TravailleurRestant()) break;
  }
  ArreterHorloges();
}

bool TApplicationAmpliphonie::TravailleurRestant() {
  for (const TReferenceThread& r :
       {annuaire_->ReferenceThread(), miseAJour_->ReferenceThread(), connectes_->ReferenceThread(),
        dedicaces_->ReferenceThread(), newsletter_->ReferenceThread()})
    if (*r.Reference) return true;
  return false;
}

void TApplicationAmpliphonie::ArreterHorloges() {
  // Every room's timers are its children. The sound unit's fade is left to
  // the unit: it leads the sound to its end and the unit stops it itself.
  for (QTimer* horloge : findChildren<QTimer*>())
    if (horloge->parent() != son_) horloge->stop();
}

void TApplicationAmpliphonie::Connecter(bool ordreFixe) {
  son_->DefinirReglageIP(preferences_.IP());
  son_->Connecter(ordreFixe);
}

void TApplicationAmpliphonie::JouerDirect() { lecture_->Play(true); }

void TApplicationAmpliphonie::SurTitreChange(const TMusiqueEnCours& musique) {
  titreArtiste_->SurTitreChange(musique.Titre, musique.Artiste);
}

void TApplicationAmpliphonie::SurPodcastsChange(const TPodcasts&, const QDateTime& date) {
  connectes_->DefinirDatePodcasts(date);
}

// --- The desktop's buses: the media-player interface, the sleep inhibitor,
// the notifications, the wake-up and the network.

void TApplicationAmpliphonie::CreerPiecesBus() {
  // The desktop entry's id is the program's reverse-DNS id.
  mpris_ = new TMpris(QDBusConnection::sessionBus(), preferences_,
                      TIdentiteMpris{QString::fromUtf8(kNomProgramme), IdentifiantBureau(),
                                     QString::fromUtf8(kNomStation), QStringLiteral(":/icons/ampliphonie-256.png")},
                      this);
  inhibition_ = new TInhibition(QDBusConnection::systemBus(), this);
  notifications_ = new TNotifications(QDBusConnection::sessionBus(), preferences_, IdentifiantBureau(), this);
  reveil_ = new TReveil(QDBusConnection::systemBus(), this);
}

void TApplicationAmpliphonie::RelierBus() {
  using A = TApplicationAmpliphonie;
  using M = TMpris;
  using P = TLecteurPodcasts;
  // What the media controls show: playback's state, the title, the podcast.
  connect(lecture_, &TLecture::ModeChange, this, &A::SurModeLectureBus);
  connect(son_, &TUniteSon::TitreChange, this, &A::SurTitreBus);
  connect(lecteurPodcasts_, &P::InfoPodcastChange, mpris_, &M::DefinirPodcast);
  connect(son_, &TUniteSon::PodcastOuvert, mpris_, &M::SurPodcastOuvert);
  connect(son_, &TUniteSon::PodcastFerme, mpris_, &M::SurPodcastFerme);
  connect(son_, &TUniteSon::PodcastSautTermine, mpris_, &M::SurSautTermine);
  connect(lecteurPodcasts_, &P::BarreChange, mpris_, &M::SurBarrePodcast);
  // What they ask: the tray menu's commands, the podcast's seek bar.
  connect(mpris_, &M::BasculeDemandee, lecture_, &TLecture::CommandeMenuPlayPause);
  connect(mpris_, &M::ArretDemande, lecture_, &TLecture::CommandeMenuStop);
  connect(mpris_, &M::PositionDemandee, lecteurPodcasts_, &P::Podcast_BarreChange);
  // The inhibitor follows playback's mode (SurModeLectureBus) and goes at quit.
  connect(qApp, &QCoreApplication::aboutToQuit, inhibition_, &TInhibition::Quitter);
  // A notification for each title (SurTitreBus) while the spectrum is not
  // drawn: with a stream open, that is while the window is hidden.
  connect(lecture_, &TLecture::SpectreActifChange, notifications_, &TNotifications::DefinirFenetreVisible);
  // While the machine is offline, the retries of playback, the directory
  // and the listener count wait; the wake-up and the network's return
  // reconnect the live stream (each room hears the state before the
  // reconnection).
  connect(reveil_, &TReveil::EnLigneChange, lecture_, &TLecture::DefinirEnLigne);
  connect(reveil_, &TReveil::EnLigneChange, annuaire_, &TAnnuaire::DefinirEnLigne);
  connect(reveil_, &TReveil::EnLigneChange, connectes_, &TConnectes::DefinirEnLigne);
  connect(reveil_, &TReveil::ReconnexionDemandee, lecture_, &TLecture::Reconnecter);
  // The network's state as Qt sees it, once every room hears it. Where Qt
  // has no backend for it, only the wake-up counts.
  if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            &A::SurAccessibiliteChange);
    SurAccessibiliteChange(QNetworkInformation::instance()->reachability());
  }
}

void TApplicationAmpliphonie::SurModeLectureBus(TModeLecture mode) {
  const bool podcast = mode == TModeLecture::PodcastEnCours || mode == TModeLecture::PodcastEnPause;
  TEtatLecture etat = TEtatLecture::Arrete;
  if (mode == TModeLecture::DirectEnCours || mode == TModeLecture::PodcastEnCours)
    etat = TEtatLecture::Joue;
  else if (mode == TModeLecture::DirectMuet || mode == TModeLecture::PodcastEnPause)
    etat = TEtatLecture::EnPause;
  mpris_->DefinirLecture(etat, podcast);
  inhibition_->DefinirLecture(etat == TEtatLecture::Joue);
}

void TApplicationAmpliphonie::SurTitreBus(const TMusiqueEnCours& musique) {
  mpris_->DefinirTitre(musique.Titre, musique.Artiste);
  notifications_->DefinirTitre(musique.Titre, musique.Artiste);
}

void TApplicationAmpliphonie::SurAccessibiliteChange(QNetworkInformation::Reachability accessibilite) {
  // Only a known loss of every network counts (a station on the local
  // network plays without the internet).
  reveil_->DefinirEnLigne(accessibilite != QNetworkInformation::Reachability::Disconnected);
}
