#pragma once
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

#include "FenetreSon.h"
#include "FenetreStation.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TALHintBalloonControl;
class TALScrollBar;
class TAnnuaire;
class TAstuceRoue;
class TBarrePodcast;
class TCaseACocher;
class TDocumentAnnuaire;
class TImageReactive;
class TListePodcasts;
class TMiniSpectrum;
class TPanneau;
class TPiconeBarreTache;
class TPodcastScrollBar;

// A panel page: element 0 gets the focus when the page comes in (or none),
// the others are the page's controls.
struct TPageMenu {
  QWidget* focus = nullptr;
  QList<QWidget*> controles;
};

// The one window of the player and the owner of every control and timer,
// each under its own name. Construction follows a fixed order (later steps
// read places set by earlier ones): skin pictures, labels and pages, timers,
// settings, sound, station link. Behaviour lives in the classes of each
// subsystem; the panel pages and the gear in TPanneau.
class TFicheAmpliphonie : public QWidget, public IFenetreSon, public IFenetreStation {
  Q_OBJECT
 public:
  // `arguments`: the command line without the program's name.
  TFicheAmpliphonie(const QString& titreLogiciel, const QString& fichierIni, const QStringList& arguments = {},
                    QWidget* parent = nullptr);
  ~TFicheAmpliphonie() override;

  // A second copy of the program asked this one to show itself.
  void ReveilDemande();
  // The first showing after construction: the window stays hidden when it
  // was started from the start-up entry.
  void AfficherAuLancement();

  // --- skin pictures
  QLabel* ImageFond = nullptr;
  QLabel* ImageSaisonAutomne = nullptr;
  QLabel* ImageSaisonPrintemps = nullptr;
  QLabel* ImageSaisonEte = nullptr;
  QLabel* ImageSaisonHiver = nullptr;
  QLabel* ImageBarreVolume = nullptr;
  TImageReactive* ImageFermer = nullptr;
  TImageReactive* ImageReduire = nullptr;
  TImageReactive* ImageLogo = nullptr;
  TImageReactive* ImageLeSon = nullptr;
  TImageReactive* ImageVolumeMoins = nullptr;
  TImageReactive* ImageVolumePlus = nullptr;
  TImageReactive* ImageVolume = nullptr;
  TImageReactive* ImageChat = nullptr;
  TImageReactive* ImageContacts = nullptr;
  TImageReactive* ImageRetenter = nullptr;
  TImageReactive* ImageRoue = nullptr;
  TImageReactive* ImageOptions = nullptr;
  TImageReactive* ImageSiteAuteur = nullptr;
  TImageReactive* ImageStop = nullptr;
  TImageReactive* ImagePlay = nullptr;
  TImageReactive* ImagePause = nullptr;
  TImageReactive* ImagePodcastPlay = nullptr;
  TImageReactive* ImagePodcastPause = nullptr;
  TImageReactive* ImagePodcastInfo = nullptr;
  TMiniSpectrum* Spectre = nullptr;
  QImage FondFenetre;

  // --- labels, edits, buttons
  QLabel* NombreConnectes = nullptr;
  QLabel* Titre = nullptr;
  QLabel* Artiste = nullptr;
  QLabel* ErreurConnexion = nullptr;
  QLabel* NouvelleVersion = nullptr;
  QLabel* LabelOption12 = nullptr;
  QLabel* LabelOption13 = nullptr;
  QLabel* LabelOption15 = nullptr;
  TCaseACocher* Option12 = nullptr;
  TCaseACocher* Option13 = nullptr;
  TCaseACocher* Option15 = nullptr;
  QLabel* AProposCree = nullptr;
  QLabel* AProposCopyright = nullptr;
  QLabel* AProposDesigner = nullptr;
  QLabel* AProposDesigner2 = nullptr;
  QLabel* AProposDesigner3 = nullptr;
  QLabel* AProposPropriete = nullptr;
  QLabel* AProposMail = nullptr;
  QLabel* AProposMailDesigner2 = nullptr;
  QLabel* DediTitre = nullptr;
  QLabel* DediLabel1 = nullptr;
  QLabel* DediLabel2 = nullptr;
  QLabel* DediLabel3 = nullptr;
  QLabel* DediInfo = nullptr;
  QLineEdit* DediEdit1 = nullptr;
  QLineEdit* DediEdit2 = nullptr;
  QPlainTextEdit* DediMemo = nullptr;
  QPushButton* DediEnvoyer = nullptr;
  QPushButton* NewsLetterEnvoyer = nullptr;
  TListePodcasts* Podcast_Liste = nullptr;
  TPodcastScrollBar* Podcast_ListeScrollBar = nullptr;
  TBarrePodcast* Podcast_Barre = nullptr;
  QLabel* Podcast_Titre = nullptr;
  QLabel* Podcast_Position = nullptr;
  QLabel* Podcast_Fin = nullptr;
  QLabel* Podcast_Chargement = nullptr;

  // --- tray, menus, balloon
  TPiconeBarreTache* PIcone = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* MenuOuvrir = nullptr;
  QAction* MenuPlayPause = nullptr;
  QAction* MenuStop = nullptr;
  QAction* MenuQuitter = nullptr;
  QMenu* MenuCopier = nullptr;
  QAction* Copier = nullptr;
  TALHintBalloonControl* LeBalloonHint = nullptr;

  // --- timers (all created disabled)
  QTimer* HorlogeMiseAJour_ = nullptr;
  QTimer* HorlogeErreurConnexion = nullptr;
  QTimer* HorlogeListeIP_ = nullptr;
  QTimer* HorlogeCheckConnectes = nullptr;
  QTimer* HorlogeAfficheTitreArtiste = nullptr;
  QTimer* HorlogeSpectrum = nullptr;
  QTimer* HorlogeDemarrageAutomatique = nullptr;
  QTimer* HorlogeRelanceConnexion = nullptr;
  QTimer* HorlogeDeplacement = nullptr;
  QTimer* HorlogeRoue = nullptr;
  QTimer* HorlogeMessageDefilant = nullptr;
  QTimer* HorlogeTitreArtisteDefilant = nullptr;
  QTimer* HorlogeTextePodcast = nullptr;
  QTimer* HorlogePodcast = nullptr;

  // --- panel pages (1 podcasts, 2 dedications, 3 options, 4 about)
  std::array<TPageMenu, 5> PagesMenu;  // element 0 unused
  TPanneau& Panneau() { return *panneau_; }
  int PageCourante() const;
  // Page change (see TPanneau::AllerALaPage).
  void AllerALaPage(int page, int duree, bool pause, bool suivreSouris, int sens);
  TAstuceRoue* InfoBulleRoue() const { return infoBulleRoue_.get(); }
  void RetirerInfoBulleRoue();

  // --- start-up state
  QPoint PositionSourisDemarrage;
  bool Nuit = false;
  bool LanceParDemarrage = false;
  bool EcouteAutoDemarrage = false;
  bool AstuceRoueVue = false;
  bool NewsletterProposee = false;
  int EtatEcouteLancement = 0;
  int VolumeMin = 0;
  int VolumeMax = 0;
  int Lancements = 0;  // "Lancements" as read at start: 0 on the very first start

  const QString& TitreLogiciel() const { return titreLogiciel_; }
  TAnnuaire& Annuaire() { return *annuaire_; }
  TDocumentAnnuaire& Document() { return *document_; }

  // --- operations offered to the rest of the window
  static int HauteurPolice(int points);
  static QRect ZoneEcran();
  static bool AnimationPossible();
  void ChangerSaison(int saison) override;  // taken as unsigned: above 4 does nothing
  void ChangerVolume(int volume, bool force);
  int VolumeDepuisPosition(int x) const;
  TImageReactive* CreerImageReactive(const QString& hint, const QString& normale, const QString& survol,
                                     const QString& desactive, int left, int top, QWidget* reference,
                                     bool reactive);
  QLabel* CreerImage(const QString& hint, const QString& ressource, int left, int top);
  static QPixmap ChargerPng(const QString& ressource);
  // The gear's bitmaps, white made transparent (the colour of the bottom-left pixel).
  static QPixmap BitmapTransparent(const QImage& bitmap);

  // Options: stored once the window is fully built.
  void EnregistrerOptions();
  void CreerRaccourciDemarrage();
  // The start-up entry exists, starts this program and passes "/P".
  static bool RaccourciDemarrageValide();

  // Handlers that later work fills in.
  void PremiereInactivite();
  void DemarrageAutomatique(bool lancer);
  void Ouvrir();
  void Reduire();
  void ImageReactiveMouseDown(QObject* sender, Qt::MouseButton bouton, Qt::KeyboardModifiers etat, int x, int y);
  void ImageReactiveMouseMove(QObject* sender, Qt::MouseButtons boutons, Qt::KeyboardModifiers etat, int x, int y);
  void ImageReactiveMouseUp(QObject* sender, Qt::MouseButton bouton, Qt::KeyboardModifiers etat, int x, int y);

  // --- IFenetreSon
  void CurseurOccupe(bool occupe) override;
  bool ApplicationCachee() const override;
  void AfficherErreurConnexion(bool visible) override;
  void LegendeErreurConnexion(const QString& legende) override;
  void EtiquetteErreurConnexion(int tag) override;
  void LegendeNombreConnectes(const QString& legende) override;
  bool HorlogeErreurConnexionActive() const override;
  void ActiverHorlogeErreurConnexion(bool active) override;
  void IntervalleHorlogeCheckConnectes(int ms) override;
  void ActiverHorlogePodcast(bool active) override;
  void ReinitialiserBarrePodcast() override;
  void PreparerBarrePodcast(int maximumSecondes) override;
  void PositionBarrePodcast(int secondes) override;
  int Volume() const override { return volume_; }
  bool RelanceSilencieuse() const override { return relanceSilencieuse_; }
  bool RelanceEnMuet() const override { return relanceEnMuet_; }
  int DureeTampon() const override { return dureeTampon_; }
  QString FichierIni() const override { return fichierIni_; }
  QStringList ListeAdresses() const override;
  QStringList ListeAdressesSecours() const override;

  // --- IFenetreStation
  void ChangerIntervalleCheckConnectes(int millisecondes) override;
  void ReinitialiserConnectes() override;
  void AfficherNombreConnectes(const QString& texte) override;
  void AfficherMessage(const QString& valeur) override;
  // The dedication box is being filled by the program.
  bool RemplissageDedicace() const;
  void AppliquerModeDedicace(int mode) override;
  void AppliquerNewsletter(const QString& valeur) override;
  void RemplirListePodcasts() override;
  QTimer& HorlogeListeIP() override { return *HorlogeListeIP_; }
  QTimer& HorlogeMiseAJour() override { return *HorlogeMiseAJour_; }
  void ChangerRetenterReactive(bool reactive) override;

 Q_SIGNALS:
  // Emitted once the wake-up has been handled (for whoever listens).
  void Reveille();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // Minimising the window calls Reduire, restoring it calls Ouvrir.
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  // Construction, in its order (each in its own file).
  void CreerControlesDeclares();      // ConstructionControles.cpp
  void CreerMenusEtBarreTache();      // ConstructionControles.cpp
  void CreerHorloges();               // ConstructionHorloges.cpp
  void CreerImagesPeau();             // ConstructionPeau.cpp
  void DisposerPagePodcasts();        // ConstructionPages.cpp
  void DisposerPageOptions();
  void DisposerPageAPropos();
  void DisposerEtiquettes();
  void DisposerPageDedicaces();
  void RelierControles();
  void ConstruirePagesMenu();
  void LireReglages();                // Reglages.cpp
  void FormShow();
  void CreerInfoBulleRoue();
  // Shows a seasonal overlay, decoding its picture the first time.
  void MontrerCalque(QLabel* calque);

  QString titreLogiciel_;
  QString fichierIni_;
  QStringList arguments_;
  int volume_ = -1;
  int dureeTampon_ = 5000;
  bool relanceSilencieuse_ = false;
  bool relanceEnMuet_ = false;
  bool construite_ = false;
  std::unique_ptr<TPanneau> panneau_;
  std::unique_ptr<TAstuceRoue> infoBulleRoue_;
  std::unique_ptr<TDocumentAnnuaire> document_;
  TAnnuaire* annuaire_ = nullptr;
};
