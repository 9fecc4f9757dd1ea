// The composition root: the rooms the window holds, and every wire between
// them and the window, signal to slot.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>

#include "ALHintBalloon.h"
#include "ALScrollBar.h"
#include "Annuaire.h"
#include "BarrePodcast.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "Connectes.h"
#include "Construction.h"
#include "Dedicaces.h"
#include "DocumentAnnuaire.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "ListePodcasts.h"
#include "MiseAJour.h"
#include "Newsletter.h"
#include "Noms.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"
#include "Texte.h"
#include "Threads.h"
#include "TitreArtiste.h"
#include "UniteSon.h"

void TFicheAmpliphonie::CreerPieces() {
  son_ = new TUniteSon(this);
  annuaire_ = new TAnnuaire(preferences_, this);
  lecture_ = new TLecture(
      *son_,
      TEnvironnementLecture{
          [] { return QCursor::pos(); },
          [this] {
            return annuaire_->DemandeLancee() && annuaire_->DemandeEnCours();
          },
          [this] { return annuaire_->AnnuaireRecu(); }},
      this);
  titreArtiste_ = new TTitreArtiste(
      *son_, font(),
      QString::fromUtf8(kNomProgramme) + u' ' + VersionProgramme(), this);
  lecteurPodcasts_ = new TLecteurPodcasts(*son_, AdresseSite(), this);
  connectes_ = new TConnectes(*son_, c_.NombreConnectes->font(), this);
  connectes_->Version = VersionProgramme();
  miseAJour_ = new TMiseAJour(AdresseStation(), this);
  dedicaces_ =
      new TDedicaces(preferences_, AdresseStation(), CleChiffre(), this);
  newsletter_ = new TNewsletter(AdresseStation(), this);
  bureau_ = new TBureau(*c_.PIcone, preferences_, this);
}

void TFicheAmpliphonie::Relier() {
  RelierLecture();
  RelierAnnuaire();
  RelierAffichage();
  RelierPodcasts();
  RelierBureau();
  RelierServices();
  // The workers go, in the program's order, when the application is about
  // to quit, while its event loop can still serve their hand-backs.
  // A dedication or newsletter request on its way gets up to its overall bound.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    LibererThreads({annuaire_->ReferenceThread(), miseAJour_->ReferenceThread(),
                    connectes_->ReferenceThread(),
                    dedicaces_->ReferenceThread(),
                    newsletter_->ReferenceThread()});
  });

  InstallerApercuClavier();
  connectes_->Reinitialiser(); // the label starts in the listener-count state
}

// Playback: the room asks the sound unit and the directory for work, hears
// their outcome, and the window draws what it announces; the sound unit's
// outcome for the other rooms and the screen.
void TFicheAmpliphonie::RelierLecture() {
  using F = TFicheAmpliphonie;
  using S = TUniteSon;
  using L = TLecture;
  connect(lecture_, &L::ConnexionDemandee, son_, [this](bool ordreFixe) {
    // The listener's own address as the preferences hold it: they follow
    // the listener's edits of the file.
    son_->DefinirReglageIP(preferences_.IP());
    son_->Connecter(ordreFixe);
  });
  connect(lecture_, &L::PauseDemandee, son_, &S::PauseSon);
  connect(lecture_, &L::ArretDemande, son_, [this] {
    son_->ArreterSon();
    son_->InitialiserSon(); // the unit runs it when the stop's fade-out ends
  });
  connect(lecture_, &L::RelanceChange, son_, &S::DefinirRelance);
  connect(lecture_, &L::AnnuaireDemande, annuaire_,
          &TAnnuaire::DemanderAnnuaire);
  connect(lecture_, &L::ConnectesAReinitialiser, connectes_,
          &TConnectes::Reinitialiser);
  connect(lecture_, &L::AffichageChange, this, &F::AfficherLecture);
  connect(lecture_, &L::SpectreActifChange, this, &F::AfficherSpectreActif);
  connect(lecture_, &L::ErreurConnexionVisible, this,
          &F::AfficherErreurConnexion);
  connect(lecture_, &L::LegendeErreurConnexion, this,
          &F::LegendeErreurConnexion);
  connect(lecture_, &L::EtiquetteErreurConnexionChange, this,
          &F::EtiquetteErreurConnexion);
  connect(lecture_, &L::AideErreurConnexionChange, this,
          &F::AideErreurConnexion);
  connect(lecture_, &L::Occupe, this, &F::CurseurOccupe);
  connect(lecture_, &L::AstuceIconeChange, c_.PIcone,
          &TPiconeBarreTache::setHint);
  connect(lecture_, &L::AnimationIconeChange, c_.PIcone,
          &TPiconeBarreTache::setAnimation);
  // The unit's own last steps (the listener count asked a second later) come
  // first.
  connect(son_, &S::ConnexionTerminee, connectes_,
          &TConnectes::SurConnexionTerminee);
  connect(son_, &S::ConnexionTerminee, lecture_, &L::SurConnexionTerminee);
  connect(son_, &S::ArretTermine, lecture_, &L::SurArretTermine);
  connect(son_, &S::PodcastLance, lecture_, &L::SurPodcastLance);
  connect(son_, &S::LegendeErreurConnexion, lecture_,
          &L::SurLegendeErreurConnexion);
  connect(annuaire_, &TAnnuaire::DemandeTerminee, lecture_,
          &L::SurDemandeAnnuaireTerminee);
  lecture_->DefinirVersion(VersionProgramme());
  lecture_->DefinirNuit(etat_.Nuit, etat_.PositionSourisDemarrage);
  // The sound unit's outcome for the other rooms and the screen.
  connect(son_, &S::Occupe, this, &F::CurseurOccupe);
  connect(son_, &S::ErreurConnexionVisible, this, &F::AfficherErreurConnexion);
  connect(son_, &S::LegendeErreurConnexion, this, &F::LegendeErreurConnexion);
  connect(son_, &S::TitreChange, titreArtiste_,
          [this](const TMusiqueEnCours &m) {
            titreArtiste_->SurTitreChange(m.Titre, m.Artiste);
          });
}

// The station directory and the effects of its document, line by line.
void TFicheAmpliphonie::RelierAnnuaire() {
  using F = TFicheAmpliphonie;
  using S = TUniteSon;
  using D = TDocumentAnnuaire;
  const D *document = &annuaire_->Document();
  connect(annuaire_, &TAnnuaire::AdressesChange, son_, &S::DefinirAdresses);
  connect(annuaire_, &TAnnuaire::RetenterReactiveChange, c_.ImageRetenter,
          &TImageReactive::setReactive);
  connect(document, &D::IntervalleCheckConnectesChange, connectes_,
          &TConnectes::ChangerIntervalle);
  connect(document, &D::ConnectesReinitialises, connectes_,
          &TConnectes::Reinitialiser);
  connect(document, &D::NombreConnectesChange, connectes_,
          &TConnectes::AfficherNombre);
  connect(document, &D::MessageRecu, connectes_, &TConnectes::AfficherMessage);
  connect(document, &D::SaisonChange, this, &F::ChangerSaison);
}

// Now playing and the listener count: the title display, the spectrum's
// display step, the label NombreConnectes and its requests.
void TFicheAmpliphonie::RelierAffichage() {
  using F = TFicheAmpliphonie;
  using D = TDocumentAnnuaire;
  const D *document = &annuaire_->Document();
  using T = TTitreArtiste;
  using C = TConnectes;
  connect(titreArtiste_, &T::MiseEnPageChange, this,
          &F::AppliquerMiseEnPageTitre);
  connect(titreArtiste_, &T::CouleurChange, this, &F::AppliquerCouleurTitre);
  connect(titreArtiste_, &T::LegendeTitreChange, c_.Titre,
          [this](const QString &l) {
            c_.Titre->setText(TexteAffiche(l));
            c_.Titre->adjustSize();
          });
  connect(titreArtiste_, &T::LegendeArtisteChange, c_.Artiste,
          [this](const QString &l) {
            c_.Artiste->setText(TexteAffiche(l));
            c_.Artiste->adjustSize();
          });
  connect(titreArtiste_, &T::InfoBulleChange, this, &F::AppliquerInfoBulle);
  connect(c_.Copier, &QAction::triggered, this, &F::CopierClick);
  for (QLabel *ligne : {c_.Titre, c_.Artiste})
    connect(ligne, &QWidget::customContextMenuRequested, c_.MenuCopier,
            [this, ligne](const QPoint &p) {
              c_.MenuCopier->popup(ligne->mapToGlobal(p));
            });

  connect(document, &D::PodcastsChange, connectes_,
          [this](const TPodcasts &, const QDateTime &date) {
            connectes_->DefinirDatePodcasts(date);
          });
  connect(connectes_, &C::DocumentRecu, &annuaire_->Document(), &D::Appliquer,
          Qt::DirectConnection);
  connect(connectes_, &C::ConnectesReinitialises, this,
          &F::AfficherReinitialisationConnectes);
  connect(connectes_, &C::NombreChange, this, &F::MontrerNombreConnectes);
  connect(connectes_, &C::MessageChange, this, &F::MontrerMessage);
  connect(connectes_, &C::LegendeMessageChange, this,
          &F::MontrerNombreConnectes);
  connect(connectes_, &C::CouleurMessageChange, this,
          &F::ColorerNombreConnectes);
  SurveillerAffichage();

  // Playback's side: the title refreshed, the countdown's hold on the tray
  // tip, the levels of each tick drawn.
  connect(lecture_, &TLecture::TitreARafraichir, titreArtiste_,
          &T::AfficherTitreArtiste);
  connect(lecture_, &TLecture::DecompteChange, titreArtiste_,
          &T::DefinirDecompteEnCours);
  connect(lecture_, &TLecture::SpectreLu, this, &F::AfficherSpectre);
}

// Podcasts: the list page with its scroll bar, the podcast player and its
// seek bar; the podcast command and the end of a podcast with playback.
void TFicheAmpliphonie::RelierPodcasts() {
  using F = TFicheAmpliphonie;
  using S = TUniteSon;
  using D = TDocumentAnnuaire;
  const D *document = &annuaire_->Document();
  using P = TLecteurPodcasts;
  P *p = lecteurPodcasts_;
  PreparerListePodcasts();
  connect(document, &D::PodcastsChange, p, &P::RemplirListePodcasts);
  connect(son_, &S::PodcastOuvert, p, &P::SurPodcastOuvert);
  connect(son_, &S::PodcastPosition, p, &P::SurPodcastPosition);
  connect(son_, &S::PodcastFerme, p, &P::SurPodcastFerme);
  connect(son_, &S::PodcastDecodage, p, &P::SurPodcastDecodage);
  connect(son_, &S::PodcastSautTermine, p, &P::SurPodcastSautTermine);
  connect(lecture_, &TLecture::PodcastDemande, p, &P::JouerPodcastChoisi);
  connect(lecture_, &TLecture::ArretDemande, p, &P::SurArret);
  connect(p, &P::PodcastChoisiChange, lecture_,
          &TLecture::DefinirPodcastChoisi);
  connect(p, &P::ArretDemande, lecture_, &TLecture::Stop);
  connect(p, &P::DirectDemande, lecture_, [this] { lecture_->Play(true); });
  connect(p, &P::ListeDisponibleChange, this, &F::AfficherListePodcasts);
  connect(p, &P::PodcastChoisiChange, this, &F::AfficherPodcastChoisi);
  connect(p, &P::InfoPodcastChange, this, &F::AfficherInfoPodcast);
  connect(p, &P::BarreChange, this, &F::AfficherBarrePodcast);
  connect(p, &P::TextePositionChange, c_.Podcast_Position, &QLabel::setText);
  connect(p, &P::TexteFinChange, c_.Podcast_Fin, &QLabel::setText);
  connect(p, &P::ChargementChange, this, &F::AfficherChargementPodcast);
  connect(p, &P::LigneAMontrer, c_.Podcast_Liste,
          &TListePodcasts::MontrerLigne);
  connect(p, &P::FocusListeDemande, c_.Podcast_Liste, [this] {
    if (isVisible() && c_.Podcast_Liste->isVisible() &&
        c_.Podcast_Liste->isEnabled())
      c_.Podcast_Liste->setFocus();
  });
  connect(c_.Podcast_Barre, &QSlider::valueChanged, p, [this](int position) {
    if (!c_.Podcast_Barre->MiseAJour)
      lecteurPodcasts_->Podcast_BarreChange(position);
  });
  connect(
      c_.Podcast_ListeScrollBar, &TALScrollBar::OnScroll, this,
      [this](int, int position) { Podcast_ListeScrollBarScroll(position); });
  connect(c_.Podcast_Liste, &TListePodcasts::Defilement, this,
          &F::Podcast_ListeScroll);
  connect(c_.Podcast_Liste, &TListePodcasts::ApresPeinture, this,
          &F::Podcast_ListeAfterPaint);
  p->RemplirListePodcasts({}, {}); // the page as it is before any directory
}

// The window's behaviour, the desktop (tray, start-up entry), the options
// and their balloon.
void TFicheAmpliphonie::RelierBureau() {
  using F = TFicheAmpliphonie;
  InstallerComportement();
  connect(bureau_, &TBureau::EntreeDemarrageChange, c_.Option12,
          &TCaseACocher::setChecked);
  connect(c_.PIcone, &TPiconeBarreTache::OnMouseDown, lecture_,
          [this] { lecture_->DemarrageAutomatique(false); });
  connect(c_.PIcone, &TPiconeBarreTache::OnMouseUp, this,
          [this](TPiconeBarreTache *, Qt::MouseButton bouton) {
            if (bouton == Qt::LeftButton)
              Ouvrir();
          });
  connect(c_.MenuOuvrir, &QAction::triggered, this, &F::Ouvrir);
  connect(c_.MenuPlayPause, &QAction::triggered, this, &F::MenuPlayPauseClick);
  connect(c_.MenuStop, &QAction::triggered, this, &F::MenuStopClick);
  connect(c_.MenuQuitter, &QAction::triggered, this, &F::MenuQuitterClick);
  for (TCaseACocher *boite : {c_.Option12, c_.Option13, c_.Option15})
    connect(boite, &QAbstractButton::clicked, this,
            [this, boite] { OptionsClick(boite); });
  c_.LeBalloonHint->AnimationType = batNone;
  c_.LeBalloonHint->AnimationSpeed = 300;
  c_.LeBalloonHint->AnimationPossible = &F::AnimationPossible;
}

// Listener services: the update check, dedications, the newsletter, the
// about links.
void TFicheAmpliphonie::RelierServices() {
  using F = TFicheAmpliphonie;
  using D = TDocumentAnnuaire;
  const D *document = &annuaire_->Document();
  connect(annuaire_, &TAnnuaire::DemandeTerminee, miseAJour_,
          &TMiseAJour::SurDemandeAnnuaireTerminee);
  connect(miseAJour_, &TMiseAJour::EtiquetteChange, this,
          &F::AfficherNouvelleVersion);
  connect(miseAJour_, &TMiseAJour::NouvelleVersionTrouvee, this,
          &F::MontrerBulleMiseAJour);
  connect(document, &D::ModeDedicaceChange, dedicaces_,
          &TDedicaces::AppliquerModeDedicace);
  connect(document, &D::NewsletterChange, newsletter_,
          &TNewsletter::AppliquerNewsletter);
  connect(dedicaces_, &TDedicaces::ModePasseChange, newsletter_,
          &TNewsletter::DefinirModePasse);
  connect(newsletter_, &TNewsletter::PropositionChange, dedicaces_,
          &TDedicaces::DefinirNewsletterProposee);
  connect(dedicaces_, &TDedicaces::BoiteChange, this,
          &F::AfficherBoiteDedicace);
  connect(newsletter_, &TNewsletter::PropositionChange, this,
          &F::AfficherNewsletter);
  connect(dedicaces_, &TDedicaces::EnvoiCommence, this, &F::CommencerEnvoi);
  connect(dedicaces_, &TDedicaces::EnvoiTermine, this, &F::TerminerEnvoi);
  connect(newsletter_, &TNewsletter::EnvoiCommence, this, &F::CommencerEnvoi);
  connect(newsletter_, &TNewsletter::EnvoiCommence, dedicaces_,
          [this] { dedicaces_->DefinirChampsActifs(false); });
  connect(newsletter_, &TNewsletter::EnvoiTermine, this, &F::TerminerEnvoi);
  connect(newsletter_, &TNewsletter::EnvoiTermine, dedicaces_,
          [this] { dedicaces_->DefinirChampsActifs(true); });
  // Code 5 of a dedication: the presence request runs at once, so that a
  // changed box mode arrives (the listener count's own tick, by its name).
  connect(dedicaces_, &TDedicaces::DocumentARedemander, connectes_,
          &TConnectes::HorlogeCheckConnectesTimer);
  PreparerServices();
}
