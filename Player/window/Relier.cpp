// The composition root: the rooms the window holds, and every wire between
// them and the window, signal to slot.
#include <QAction>
#include <QApplication>
#include <QLabel>

#include "ALScrollBar.h"
#include "Annuaire.h"
#include "BarrePodcast.h"
#include "Construction.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "Connectes.h"
#include "Dedicaces.h"
#include "DocumentAnnuaire.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "LecteurPodcasts.h"
#include "ListePodcasts.h"
#include "Lecture.h"
#include "MiseAJour.h"
#include "Newsletter.h"
#include "PiconeBarreTache.h"
#include "Reglages.h"
#include "Threads.h"
#include "TitreArtiste.h"
#include "UniteSon.h"

void TFicheAmpliphonie::CreerPieces() {
  son_ = new TUniteSon(this);
  annuaire_ = new TAnnuaire(fichierIni_, this);
  lecture_ = new TLecture(this);
  titreArtiste_ = new TTitreArtiste(this);
  lecteurPodcasts_ = new TLecteurPodcasts(*son_, AdresseSite(), this);
  connectes_ = new TConnectes(this);
  miseAJour_ = new TMiseAJour(this);
  dedicaces_ = new TDedicaces(this);
  newsletter_ = new TNewsletter(this);
  bureau_ = new TBureau(*c_.PIcone, fichierIni_, this);
}

void TFicheAmpliphonie::Relier() {
  using F = TFicheAmpliphonie;
  using S = TUniteSon;
  using D = TDocumentAnnuaire;
  // Playback asks the sound unit; the unit's outcome goes to the rooms and the screen.
  connect(lecture_, &TLecture::ConnexionDemandee, son_, [this](bool ordreFixe) {
    // The listener's own address is read at each connection: it may have been edited meanwhile.
    son_->DefinirReglageIP(TIniFile(fichierIni_).ReadString(kSectionGeneral, QStringLiteral("IP"), QString()));
    son_->Connecter(ordreFixe);
  });
  connect(lecture_, &TLecture::PauseDemandee, son_, &S::PauseSon);
  connect(lecture_, &TLecture::ArretDemande, son_, [this] {
    son_->ArreterSon();
    son_->InitialiserSon();
  });
  connect(lecture_, &TLecture::RelanceChange, son_, &S::DefinirRelance);
  connect(lecture_, &TLecture::AnnuaireDemande, annuaire_, &TAnnuaire::DemanderAnnuaire);
  connect(lecture_, &TLecture::ModeChange, this, &F::AfficherModeLecture);
  connect(lecture_, &TLecture::EtiquetteErreurConnexionChange, this, &F::EtiquetteErreurConnexion);
  connect(son_, &S::ConnexionTerminee, lecture_, &TLecture::SurConnexionTerminee);
  connect(son_, &S::ConnexionTerminee, connectes_, &TConnectes::SurConnexionTerminee);
  connect(son_, &S::Occupe, this, &F::CurseurOccupe);
  connect(son_, &S::ErreurConnexionVisible, this, &F::AfficherErreurConnexion);
  connect(son_, &S::LegendeErreurConnexion, this, &F::LegendeErreurConnexion);
  connect(son_, &S::TitreChange, titreArtiste_, [this](const TMusiqueEnCours& m) {
    titreArtiste_->SurTitreChange(m.Titre, m.Artiste);
  });
  QTimer::singleShot(0, lecture_, &TLecture::PremiereInactivite);

  // The station directory and the effects of its document, line by line.
  const D* document = &annuaire_->Document();
  connect(annuaire_, &TAnnuaire::AdressesChange, son_, &S::DefinirAdresses);
  connect(annuaire_, &TAnnuaire::RetenterReactiveChange, c_.ImageRetenter, &TImageReactive::setReactive);
  connect(annuaire_, &TAnnuaire::DemandeTerminee, miseAJour_, &TMiseAJour::SurDemandeAnnuaireTerminee);
  connect(document, &D::IntervalleCheckConnectesChange, connectes_, &TConnectes::ChangerIntervalle);
  connect(document, &D::ConnectesReinitialises, connectes_, &TConnectes::Reinitialiser);
  connect(document, &D::NombreConnectesChange, connectes_, &TConnectes::AfficherNombre);
  connect(document, &D::MessageRecu, connectes_, &TConnectes::AfficherMessage);
  connect(document, &D::ModeDedicaceChange, dedicaces_, &TDedicaces::AppliquerModeDedicace);
  connect(document, &D::NewsletterChange, newsletter_, &TNewsletter::AppliquerNewsletter);
  connect(document, &D::SaisonChange, this, &F::ChangerSaison);

  // What the rooms announce, on screen.
  connect(titreArtiste_, &TTitreArtiste::TitreArtisteChange, this, &F::AfficherTitreArtiste);
  connect(connectes_, &TConnectes::NombreChange, this, &F::MontrerNombreConnectes);
  connect(connectes_, &TConnectes::MessageChange, this, &F::MontrerMessage);
  connect(dedicaces_, &TDedicaces::ModeChange, this, &F::AfficherModeDedicace);
  connect(newsletter_, &TNewsletter::PropositionChange, this, &F::AfficherNewsletter);

  // Podcasts: the list page with its scroll bar, the podcast player and its
  // seek bar; the podcast command and the end of a podcast with playback.
  {
    using P = TLecteurPodcasts;
    P* p = lecteurPodcasts_;
    PreparerListePodcasts();
    connect(document, &D::PodcastsChange, p, &P::RemplirListePodcasts);
    connect(son_, &S::PodcastOuvert, p, &P::SurPodcastOuvert);
    connect(son_, &S::PodcastPosition, p, &P::SurPodcastPosition);
    connect(son_, &S::PodcastFerme, p, &P::SurPodcastFerme);
    connect(son_, &S::PodcastLance, lecture_, &TLecture::SurPodcastLance);
    connect(lecture_, &TLecture::PodcastDemande, p, &P::JouerPodcastChoisi);
    connect(lecture_, &TLecture::ArretDemande, p, &P::SurArret);
    connect(lecture_, &TLecture::ConnectesAReinitialiser, connectes_, &TConnectes::Reinitialiser);
    connect(p, &P::PodcastChoisiChange, lecture_, &TLecture::DefinirPodcastChoisi);
    connect(p, &P::ArretDemande, lecture_, &TLecture::Stop);
    connect(p, &P::DirectDemande, lecture_, [this] { lecture_->Play(true); });
    connect(p, &P::ListeDisponibleChange, this, &F::AfficherListePodcasts);
    connect(p, &P::PodcastChoisiChange, this, &F::AfficherPodcastChoisi);
    connect(p, &P::InfoPodcastChange, this, &F::AfficherInfoPodcast);
    connect(p, &P::BarreChange, this, &F::AfficherBarrePodcast);
    connect(p, &P::TextePositionChange, c_.Podcast_Position, &QLabel::setText);
    connect(p, &P::TexteFinChange, c_.Podcast_Fin, &QLabel::setText);
    connect(p, &P::ChargementChange, this, &F::AfficherChargementPodcast);
    connect(p, &P::LigneAMontrer, c_.Podcast_Liste, &TListePodcasts::MontrerLigne);
    connect(p, &P::FocusListeDemande, c_.Podcast_Liste, [this] {
      if (isVisible() && c_.Podcast_Liste->isVisible() && c_.Podcast_Liste->isEnabled()) c_.Podcast_Liste->setFocus();
    });
    connect(c_.Podcast_Barre, &QSlider::valueChanged, p, [this](int position) {
      if (!c_.Podcast_Barre->MiseAJour) lecteurPodcasts_->Podcast_BarreChange(position);
    });
    connect(c_.Podcast_ListeScrollBar, &TALScrollBar::OnScroll, this,
            [this](int, int position) { Podcast_ListeScrollBarScroll(position); });
    connect(c_.Podcast_Liste, &TListePodcasts::Defilement, this, &F::Podcast_ListeScroll);
    connect(c_.Podcast_Liste, &TListePodcasts::ApresPeinture, this, &F::Podcast_ListeAfterPaint);
    p->RemplirListePodcasts({}, {});  // the page as it is before any directory
  }

  // The desktop: the start-up entry on the options page, the tray's clicks and menu.
  connect(bureau_, &TBureau::EntreeDemarrageChange, c_.Option12, &TCaseACocher::setChecked);
  connect(c_.PIcone, &TPiconeBarreTache::OnMouseDown, lecture_, [this] { lecture_->DemarrageAutomatique(false); });
  connect(c_.PIcone, &TPiconeBarreTache::OnMouseUp, this, [this](TPiconeBarreTache*, Qt::MouseButton bouton) {
    if (bouton == Qt::LeftButton) bureau_->Ouvrir();
  });
  connect(c_.MenuOuvrir, &QAction::triggered, bureau_, &TBureau::Ouvrir);
  connect(c_.MenuPlayPause, &QAction::triggered, this, &F::MenuPlayPauseClick);
  connect(c_.MenuStop, &QAction::triggered, this, &F::MenuStopClick);
  connect(c_.MenuQuitter, &QAction::triggered, this, &QWidget::close);

  // The workers go, in the program's order, when the application is about
  // to quit, while its event loop can still serve their hand-backs.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { LibererThreads({annuaire_->ReferenceThread()}); });

  InstallerApercuClavier();
  connectes_->Reinitialiser();  // the label starts in the listener-count state
}
