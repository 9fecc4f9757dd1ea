// The rooms the window receives from the application object, and every wire
// between them and the window, signal to slot. Room to room is the
// application object's (ApplicationAmpliphonie.cpp).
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
  son_ = &application_->Son();
  annuaire_ = &application_->Annuaire();
  lecture_ = &application_->Lecture();
  titreArtiste_ = &application_->TitreArtiste();
  lecteurPodcasts_ = &application_->LecteurPodcasts();
  connectes_ = &application_->Connectes();
  miseAJour_ = &application_->MiseAJour();
  dedicaces_ = &application_->Dedicaces();
  newsletter_ = &application_->Newsletter();
  bureau_ = &application_->Bureau();
}

void TFicheAmpliphonie::Relier() {
  RelierLecture();
  RelierAnnuaire();
  RelierAffichage();
  RelierPodcasts();
  RelierBureau();
  RelierServices();

  InstallerApercuClavier();
  connectes_->Reinitialiser();  // the label starts in the listener-count state
}

// Playback: the window draws what the room and the sound unit announce.
void TFicheAmpliphonie::RelierLecture() {
  using F = TFicheAmpliphonie;
  using S = TUniteSon;
  using L = TLecture;
  connect(lecture_, &L::AffichageChange, this, &F::AfficherLecture);
  connect(lecture_, &L::SpectreActifChange, this, &F::AfficherSpectreActif);
  connect(lecture_, &L::ErreurConnexionVisible, this, &F::AfficherErreurConnexion);
  connect(lecture_, &L::LegendeErreurConnexion, this, &F::LegendeErreurConnexion);
  connect(lecture_, &L::AideErreurConnexionChange, this, &F::AideErreurConnexion);
  connect(lecture_, &L::Occupe, this, &F::CurseurOccupe);
  connect(lecture_, &L::AstuceIconeChange, c_.PIcone, &TPiconeBarreTache::setHint);
  connect(lecture_, &L::AnimationIconeChange, c_.PIcone, &TPiconeBarreTache::setAnimation);
  lecture_->DefinirNuit(etat_.Nuit, etat_.PositionSourisDemarrage);
  // The sound unit's outcome on the screen.
  connect(son_, &S::Occupe, this, &F::CurseurOccupe);
  connect(son_, &S::ErreurConnexionVisible, this, &F::AfficherErreurConnexion);
  connect(son_, &S::LegendeErreurConnexion, this, &F::LegendeErreurConnexion);
}

// The station directory and the effects of its document on the window.
void TFicheAmpliphonie::RelierAnnuaire() {
  using F = TFicheAmpliphonie;
  using D = TDocumentAnnuaire;
  const D* document = &annuaire_->Document();
  connect(annuaire_, &TAnnuaire::RetenterReactiveChange, c_.ImageRetenter, &TImageReactive::setReactive);
  connect(document, &D::SaisonChange, this, &F::ChangerSaison);
}

// Now playing and the listener count: the title display, the spectrum's
// display step, the label NombreConnectes and its requests.
void TFicheAmpliphonie::RelierAffichage() {
  using F = TFicheAmpliphonie;
  using T = TTitreArtiste;
  using C = TConnectes;
  connect(titreArtiste_, &T::MiseEnPageChange, this, &F::AppliquerMiseEnPageTitre);
  connect(titreArtiste_, &T::CouleurChange, this, &F::AppliquerCouleurTitre);
  // A scroll step only changes the caption: the line keeps the width its
  // layout gave it.
  connect(titreArtiste_, &T::LegendeTitreChange, c_.Titre,
          [this](const QString& l) { c_.Titre->setText(TexteAffiche(l)); });
  connect(titreArtiste_, &T::LegendeArtisteChange, c_.Artiste,
          [this](const QString& l) { c_.Artiste->setText(TexteAffiche(l)); });
  connect(titreArtiste_, &T::InfoBulleChange, this, &F::AppliquerInfoBulle);
  connect(c_.Copier, &QAction::triggered, this, &F::CopierClick);
  for (QLabel* ligne : {c_.Titre, c_.Artiste})
    connect(ligne, &QWidget::customContextMenuRequested, c_.MenuCopier,
            [this, ligne](const QPoint& p) { c_.MenuCopier->popup(ligne->mapToGlobal(p)); });

  connect(connectes_, &C::ConnectesReinitialises, this, &F::AfficherReinitialisationConnectes);
  connect(connectes_, &C::NombreChange, this, &F::MontrerNombreConnectes);
  connect(connectes_, &C::MessageChange, this, &F::MontrerMessage);
  connect(connectes_, &C::LegendeMessageChange, this, &F::MontrerNombreConnectes);
  connect(connectes_, &C::CouleurMessageChange, this, &F::ColorerNombreConnectes);
  SurveillerAffichage();

  // Playback's side: the levels of each tick drawn.
  connect(lecture_, &TLecture::SpectreLu, this, &F::AfficherSpectre);
}

// Podcasts: the list page with its scroll bar, the podcast player and its
// seek bar.
void TFicheAmpliphonie::RelierPodcasts() {
  using F = TFicheAmpliphonie;
  using P = TLecteurPodcasts;
  P* p = lecteurPodcasts_;
  PreparerListePodcasts();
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

// The window's behaviour, the desktop (tray, start-up entry), the options
// and their balloon.
void TFicheAmpliphonie::RelierBureau() {
  using F = TFicheAmpliphonie;
  InstallerComportement();
  connect(c_.PIcone, &TPiconeBarreTache::OnMouseDown, lecture_, [this] { lecture_->DemarrageAutomatique(false); });
  connect(c_.PIcone, &TPiconeBarreTache::OnMouseUp, this, [this](TPiconeBarreTache*, Qt::MouseButton bouton) {
    if (bouton == Qt::LeftButton) Ouvrir();
  });
  connect(c_.MenuOuvrir, &QAction::triggered, this, &F::Ouvrir);
  connect(c_.MenuPlayPause, &QAction::triggered, this, &F::MenuPlayPauseClick);
  connect(c_.MenuStop, &QAction::triggered, this, &F::MenuStopClick);
  connect(c_.MenuQuitter, &QAction::triggered, this, &F::MenuQuitterClick);
  RelierOptions();
  c_.LeBalloonHint->AnimationType = batNone;
  c_.LeBalloonHint->AnimationSpeed = 300;
  c_.LeBalloonHint->AnimationPossible = &F::AnimationPossible;
}

// Listener services: the update check, dedications, the newsletter, the
// about links.
void TFicheAmpliphonie::RelierServices() {
  using F = TFicheAmpliphonie;
  connect(miseAJour_, &TMiseAJour::EtiquetteChange, this, &F::AfficherNouvelleVersion);
  connect(miseAJour_, &TMiseAJour::NouvelleVersionTrouvee, this, &F::MontrerBulleMiseAJour);
  connect(dedicaces_, &TDedicaces::BoiteChange, this, &F::AfficherBoiteDedicace);
  connect(newsletter_, &TNewsletter::PropositionChange, this, &F::AfficherNewsletter);
  connect(dedicaces_, &TDedicaces::EnvoiCommence, this, &F::CommencerEnvoi);
  connect(dedicaces_, &TDedicaces::EnvoiTermine, this, &F::TerminerEnvoi);
  connect(newsletter_, &TNewsletter::EnvoiCommence, this, &F::CommencerEnvoi);
  connect(newsletter_, &TNewsletter::EnvoiTermine, this, &F::TerminerEnvoi);
  PreparerServices();
}
