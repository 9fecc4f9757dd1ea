// The composition root: the rooms the window holds, and every wire between
// them and the window, signal to slot.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>

#include "Annuaire.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "Connectes.h"
#include "Dedicaces.h"
#include "DocumentAnnuaire.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "LecteurPodcasts.h"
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
  lecture_ = new TLecture(*son_, this);
  titreArtiste_ = new TTitreArtiste(this);
  lecteurPodcasts_ = new TLecteurPodcasts(this);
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
  // Playback: the room asks the sound unit and the directory for work, hears
  // their outcome, and the window draws what it announces.
  using L = TLecture;
  connect(lecture_, &L::ConnexionDemandee, son_, [this](bool ordreFixe) {
    // The listener's own address is read at each connection: it may have been edited meanwhile.
    son_->DefinirReglageIP(TIniFile(fichierIni_).ReadString(kSectionGeneral, QStringLiteral("IP"), QString()));
    son_->Connecter(ordreFixe);
  });
  connect(lecture_, &L::PauseDemandee, son_, &S::PauseSon);
  connect(lecture_, &L::ArretDemande, son_, [this] {
    son_->ArreterSon();
    son_->InitialiserSon();  // the unit runs it when the stop's fade-out ends
  });
  connect(lecture_, &L::RelanceChange, son_, &S::DefinirRelance);
  connect(lecture_, &L::AnnuaireDemande, annuaire_, &TAnnuaire::DemanderAnnuaire);
  connect(lecture_, &L::ConnectesAReinitialiser, connectes_, &TConnectes::Reinitialiser);
  connect(lecture_, &L::AffichageChange, this, &F::AfficherLecture);
  connect(lecture_, &L::SpectreActifChange, this, &F::AfficherSpectreActif);
  connect(lecture_, &L::ErreurConnexionVisible, this, &F::AfficherErreurConnexion);
  connect(lecture_, &L::LegendeErreurConnexion, this, &F::LegendeErreurConnexion);
  connect(lecture_, &L::EtiquetteErreurConnexionChange, this, &F::EtiquetteErreurConnexion);
  connect(lecture_, &L::AideErreurConnexionChange, this, &F::AideErreurConnexion);
  connect(lecture_, &L::Occupe, this, &F::CurseurOccupe);
  connect(lecture_, &L::AstuceIconeChange, c_.PIcone, &TPiconeBarreTache::setHint);
  connect(lecture_, &L::AnimationIconeChange, c_.PIcone, &TPiconeBarreTache::setAnimation);
  // The unit's own last steps (the listener count asked a second later) come first.
  connect(son_, &S::ConnexionTerminee, connectes_, &TConnectes::SurConnexionTerminee);
  connect(son_, &S::ConnexionTerminee, lecture_, &L::SurConnexionTerminee);
  connect(son_, &S::ArretTermine, lecture_, &L::SurArretTermine);
  connect(son_, &S::PodcastLance, lecture_, &L::SurPodcastLance);
  connect(son_, &S::LegendeErreurConnexion, lecture_, &L::SurLegendeErreurConnexion);
  connect(annuaire_, &TAnnuaire::DemandeTerminee, lecture_, &L::SurDemandeAnnuaireTerminee);
  lecture_->AnnuaireEnCours = [this] { return annuaire_->DemandeLancee() && annuaire_->DemandeEnCours(); };
  lecture_->PositionSouris = [] { return QCursor::pos(); };
  lecture_->DefinirVersion(VersionProgramme());
  lecture_->DefinirNuit(etat_.Nuit, etat_.PositionSourisDemarrage);
  // The sound unit's outcome for the other rooms and the screen.
  connect(son_, &S::Occupe, this, &F::CurseurOccupe);
  connect(son_, &S::ErreurConnexionVisible, this, &F::AfficherErreurConnexion);
  connect(son_, &S::LegendeErreurConnexion, this, &F::LegendeErreurConnexion);
  connect(son_, &S::TitreChange, titreArtiste_, [this](const TMusiqueEnCours& m) {
    titreArtiste_->SurTitreChange(m.Titre, m.Artiste);
  });
  connect(son_, &S::PodcastOuvert, lecteurPodcasts_, &TLecteurPodcasts::SurPodcastOuvert);
  connect(son_, &S::PodcastPosition, lecteurPodcasts_, &TLecteurPodcasts::SurPodcastPosition);
  connect(son_, &S::PodcastFerme, lecteurPodcasts_, &TLecteurPodcasts::SurPodcastFerme);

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
  connect(document, &D::PodcastsChange, lecteurPodcasts_, &TLecteurPodcasts::RemplirListePodcasts);

  // What the rooms announce, on screen.
  connect(titreArtiste_, &TTitreArtiste::TitreArtisteChange, this, &F::AfficherTitreArtiste);
  connect(connectes_, &TConnectes::NombreChange, this, &F::MontrerNombreConnectes);
  connect(connectes_, &TConnectes::MessageChange, this, &F::MontrerMessage);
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

  // The workers go, in the program's order, when the application is about
  // to quit, while its event loop can still serve their hand-backs.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { LibererThreads({annuaire_->ReferenceThread()}); });

  InstallerApercuClavier();
  connectes_->Reinitialiser();  // the label starts in the listener-count state
}
