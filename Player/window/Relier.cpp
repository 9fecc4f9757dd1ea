// The composition root: the rooms the window holds, and every wire between
// them and the window, signal to slot.
#include <QAction>
#include <QLabel>
#include <QTimer>

#include "Annuaire.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "Connectes.h"
#include "Dedicaces.h"
#include "DocumentAnnuaire.h"
#include "FicheAmpliphonie.h"
#include "Horloge.h"
#include "ImageReactive.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "MiseAJour.h"
#include "Newsletter.h"
#include "PiconeBarreTache.h"
#include "TitreArtiste.h"
#include "UniteSon.h"

void TFicheAmpliphonie::CreerPieces() {
  lecture_ = new TLecture(this);
  titreArtiste_ = new TTitreArtiste(this);
  lecteurPodcasts_ = new TLecteurPodcasts(this);
  connectes_ = new TConnectes(this);
  miseAJour_ = new TMiseAJour(this);
  dedicaces_ = new TDedicaces(this);
  newsletter_ = new TNewsletter(this);
  bureau_ = new TBureau(*c_.PIcone, fichierIni_, this);
  horlogeListeIP_ = CreerHorloge(this, "HorlogeListeIP", 10000);
  IFenetreStation& station = *this;
  document_ = std::make_unique<TDocumentAnnuaire>(station);
  annuaire_ = new TAnnuaire(station, *document_, fichierIni_, this);
  DefinirFenetreSon(this);
}

void TFicheAmpliphonie::Relier() {
  using F = TFicheAmpliphonie;
  // Playback: its requests to the sound unit, its modes on screen.
  connect(lecture_, &TLecture::ConnexionDemandee, this, [](bool ordreFixe) { Connecter(ordreFixe); });
  connect(lecture_, &TLecture::PauseDemandee, this, [] { PauseSon(); });
  connect(lecture_, &TLecture::ArretDemande, this, [] {
    ArreterSon();
    InitialiserSon();
  });
  connect(lecture_, &TLecture::AnnuaireDemande, annuaire_, &TAnnuaire::DemanderAnnuaire);
  connect(lecture_, &TLecture::ModeChange, this, &F::AfficherModeLecture);
  connect(lecture_, &TLecture::EtiquetteErreurConnexionChange, this,
          [this](int tag) { c_.ErreurConnexion->setProperty("Tag", tag); });
  QTimer::singleShot(0, lecture_, &TLecture::PremiereInactivite);

  // What is on air, the listener count and the hosts' message.
  connect(titreArtiste_, &TTitreArtiste::TitreArtisteChange, this, &F::AfficherTitreArtiste);
  connect(connectes_, &TConnectes::NombreChange, this, &F::MontrerNombreConnectes);
  connect(connectes_, &TConnectes::MessageChange, this, &F::MontrerMessage);

  // Podcasts, dedications, newsletter.
  connect(lecteurPodcasts_, &TLecteurPodcasts::BarrePreparee, this, &F::PreparerBarre);
  connect(lecteurPodcasts_, &TLecteurPodcasts::BarrePosition, this, &F::PlacerBarre);
  connect(lecteurPodcasts_, &TLecteurPodcasts::BarreReinitialisee, this, [this] { PlacerBarre(0); });
  connect(dedicaces_, &TDedicaces::ModeChange, this, &F::AfficherModeDedicace);
  connect(newsletter_, &TNewsletter::PropositionChange, this, &F::AfficherNewsletter);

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

  InstallerApercuClavier();
  connectes_->Reinitialiser();  // the label starts in the listener-count state
}
