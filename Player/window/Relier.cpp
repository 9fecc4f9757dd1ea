// The composition root: the rooms the window holds, and every wire between
// them and the window, signal to slot.
#include <QAction>
#include <QApplication>
#include <QLabel>

#include "Annuaire.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "Construction.h"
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
  lecture_ = new TLecture(this);
  titreArtiste_ = new TTitreArtiste(this);
  lecteurPodcasts_ = new TLecteurPodcasts(this);
  connectes_ = new TConnectes(this);
  miseAJour_ = new TMiseAJour(AdresseStation(), this);
  dedicaces_ = new TDedicaces(fichierIni_, AdresseStation(), CleChiffre(), this);
  newsletter_ = new TNewsletter(AdresseStation(), this);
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
  connect(son_, &S::PodcastOuvert, lecteurPodcasts_, &TLecteurPodcasts::SurPodcastOuvert);
  connect(son_, &S::PodcastPosition, lecteurPodcasts_, &TLecteurPodcasts::SurPodcastPosition);
  connect(son_, &S::PodcastFerme, lecteurPodcasts_, &TLecteurPodcasts::SurPodcastFerme);
  QTimer::singleShot(0, lecture_, &TLecture::PremiereInactivite);

  // The station directory and the effects of its document, line by line.
  const D* document = &annuaire_->Document();
  connect(annuaire_, &TAnnuaire::AdressesChange, son_, &S::DefinirAdresses);
  connect(annuaire_, &TAnnuaire::RetenterReactiveChange, c_.ImageRetenter, &TImageReactive::setReactive);
  connect(document, &D::IntervalleCheckConnectesChange, connectes_, &TConnectes::ChangerIntervalle);
  connect(document, &D::ConnectesReinitialises, connectes_, &TConnectes::Reinitialiser);
  connect(document, &D::NombreConnectesChange, connectes_, &TConnectes::AfficherNombre);
  connect(document, &D::MessageRecu, connectes_, &TConnectes::AfficherMessage);
  connect(document, &D::SaisonChange, this, &F::ChangerSaison);
  connect(document, &D::PodcastsChange, lecteurPodcasts_, &TLecteurPodcasts::RemplirListePodcasts);

  // What the rooms announce, on screen.
  connect(titreArtiste_, &TTitreArtiste::TitreArtisteChange, this, &F::AfficherTitreArtiste);
  connect(connectes_, &TConnectes::NombreChange, this, &F::MontrerNombreConnectes);
  connect(connectes_, &TConnectes::MessageChange, this, &F::MontrerMessage);
  connect(lecteurPodcasts_, &TLecteurPodcasts::BarrePreparee, this, &F::PreparerBarre);
  connect(lecteurPodcasts_, &TLecteurPodcasts::BarrePosition, this, &F::PlacerBarre);
  connect(lecteurPodcasts_, &TLecteurPodcasts::BarreReinitialisee, this, [this] { PlacerBarre(0); });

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

  // Listener services: the update check, dedications, the newsletter, the about links.
  connect(annuaire_, &TAnnuaire::DemandeTerminee, miseAJour_, &TMiseAJour::SurDemandeAnnuaireTerminee);
  connect(miseAJour_, &TMiseAJour::EtiquetteChange, this, &F::AfficherNouvelleVersion);
  connect(miseAJour_, &TMiseAJour::NouvelleVersionTrouvee, this, &F::MontrerBulleMiseAJour);
  connect(document, &D::ModeDedicaceChange, dedicaces_, &TDedicaces::AppliquerModeDedicace);
  connect(document, &D::NewsletterChange, newsletter_, &TNewsletter::AppliquerNewsletter);
  connect(dedicaces_, &TDedicaces::ModePasseChange, newsletter_, &TNewsletter::DefinirModePasse);
  connect(newsletter_, &TNewsletter::PropositionChange, dedicaces_, &TDedicaces::DefinirNewsletterProposee);
  connect(dedicaces_, &TDedicaces::BoiteChange, this, &F::AfficherBoiteDedicace);
  connect(newsletter_, &TNewsletter::PropositionChange, this, &F::AfficherNewsletter);
  connect(dedicaces_, &TDedicaces::EnvoiCommence, this, &F::CommencerEnvoi);
  connect(dedicaces_, &TDedicaces::EnvoiTermine, this, &F::TerminerEnvoi);
  connect(newsletter_, &TNewsletter::EnvoiCommence, this, &F::CommencerEnvoi);
  connect(newsletter_, &TNewsletter::EnvoiCommence, dedicaces_, [this] { dedicaces_->DefinirChampsActifs(false); });
  connect(newsletter_, &TNewsletter::EnvoiTermine, this, &F::TerminerEnvoi);
  connect(newsletter_, &TNewsletter::EnvoiTermine, dedicaces_, [this] { dedicaces_->DefinirChampsActifs(true); });
  // Code 5 of a dedication: the presence request runs at once, so that a
  // changed box mode arrives (the listener count's own tick, by its name).
  connect(dedicaces_, &TDedicaces::DocumentARedemander, connectes_, [this] {
    QMetaObject::invokeMethod(connectes_, "HorlogeCheckConnectesTimer");
  });
  PreparerServices();

  // The workers go, in the program's order, when the application is about
  // to quit, while its event loop can still serve their hand-backs.
  // A dedication or newsletter request on its way gets up to its overall bound.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    LibererThreads({annuaire_->ReferenceThread(), miseAJour_->ReferenceThread(), dedicaces_->ReferenceThread(),
                    newsletter_->ReferenceThread()});
  });

  InstallerApercuClavier();
  connectes_->Reinitialiser();  // the label starts in the listener-count state
}
