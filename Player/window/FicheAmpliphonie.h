#pragma once
#include <QCursor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ApplicationAmpliphonie.h"
#include "ControlesFenetre.h"
#include "Glisse.h"
#include "ImagesDemarrage.h"

class QCloseEvent;
class QLabel;
class QPropertyAnimation;
class QTimer;
class TAnnuaire;
class TAstuceRoue;
class TPreferences;
struct TAffichageDedicace;
struct TEtatMiseAJour;
struct TFinEnvoi;
class TBureau;
class TConnectes;
class TDedicaces;
class TLecteurPodcasts;
class TLecture;
class TMiseAJour;
class TNewsletter;
class TPanneau;
class TTitreArtiste;
class TUniteSon;
struct TAffichageLecture;
enum class TModeLecture;
struct TAffichageMessage;
struct TMiseEnPageTitre;
// The sound unit's spectrum reading (UniteSon.h), under its own name so that
// the display step's slot is found by it.
using TSpectre = std::array<float, 30>;

// The one window of the player. It receives the rooms from the application
// object, builds the controls and keeps them to itself, draws what the rooms
// announce, turns presses and keys into the rooms' slots, and wires the
// rooms to itself in Relier (Relier.cpp).
// Construction follows a fixed order (later steps read places set by
// earlier ones): skin pictures, labels and pages, settings, sound, station.
// Main thread only.
class TFicheAmpliphonie : public QWidget {
  Q_OBJECT
 public:
  // `arguments`: the command line without the program's name. The
  // application object outlives the window.
  TFicheAmpliphonie(TApplicationAmpliphonie& application, const QString& titreLogiciel, TPreferences& preferences,
                    const QStringList& arguments = {}, QWidget* parent = nullptr);
  // A window with an application object of its own, its child.
  TFicheAmpliphonie(const QString& titreLogiciel, TPreferences& preferences, const QStringList& arguments = {},
                    QWidget* parent = nullptr);
  ~TFicheAmpliphonie() override;

  // The fonts of the labels the display rooms measure for (the window's
  // own and the listener count's).
  static TPolicesAffichage PolicesAffichage();

  // A second copy of the program asked this one to show itself.
  void ReveilDemande();
  // The first showing after construction: the window stays hidden when it
  // was started from the start-up entry.
  void AfficherAuLancement();

  const TEtatFenetre& Etat() const { return etat_; }
  int PageCourante() const;
  TPanneau& Panneau() { return *panneau_; }
  TAstuceRoue* InfoBulleRoue() const { return infoBulleRoue_.get(); }

  int Volume() const { return volume_; }
  void ChangerVolume(int volume, bool force);
  int VolumeDepuisPosition(int x) const;
  // Taken as unsigned: above 4 (negative included) does nothing.
  void ChangerSaison(int saison);

  static int HauteurPolice(int points);
  static QRect ZoneEcran();
  static bool AnimationPossible();

 Q_SIGNALS:
  // Emitted once the wake-up has been handled (for whoever listens).
  void Reveille();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // Closing hides the tray icon and the taskbar button first; a close the
  // window system asks for minimises instead.
  void closeEvent(QCloseEvent* e) override;
  // Minimising the window hides it in the notification area.
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  TFicheAmpliphonie(TApplicationAmpliphonie* application, std::unique_ptr<TApplicationAmpliphonie> propre,
                    const QString& titreLogiciel, TPreferences& preferences, const QStringList& arguments,
                    QWidget* parent);

  // Construction, in its order (each in its own file).
  void CreerControlesDeclares();  // ConstructionControles.cpp
  void CreerMenusEtBarreTache();  // ConstructionControles.cpp
  void CreerImagesPeau();         // ConstructionPeau.cpp
  void DisposerPagePodcasts();    // ConstructionPages.cpp
  void DisposerPageOptions();
  void DisposerPageAPropos();
  void DisposerEtiquettes();
  void DisposerPageDedicaces();
  void DirigerLesPressions();
  void ConstruirePagesMenu();
  void CreerPieces();  // Relier.cpp: the rooms, from the application
  // An event filter that calls back into the window: marked, so that the
  // destructor removes it before the controls go.
  QObject* MarquerFiltre(QObject* filtre);
  void Relier();         // Relier.cpp: the rooms wired to the window,
  void RelierLecture();  //   room by room
  void RelierAnnuaire();
  void RelierAffichage();
  void RelierPodcasts();
  void RelierBureau();
  void RelierOptions();  // Options.cpp
  void RelierServices();
  void LireReglages();  // ReglagesFenetre.cpp
  void Demarrer();      // ReglagesFenetre.cpp: the rooms start
  static QString VersionProgramme() { return TApplicationAmpliphonie::VersionProgramme(); }
  // The volume (0-100) on the knob and in the sound, the file left as it is.
  void MontrerVolume(int volume);
  // The program's cursor of that number, made once for every control.
  const QCursor& CurseurPeau(int numero);
  void FormShow();
  void CreerInfoBulleRoue();
  // The gear's tip removed; false when none was shown.
  bool RetirerInfoBulleRoue();
  void EnregistrerOptions();

  TImageReactive* CreerImageReactive(const QString& hint, const QString& normale, const QString& survol,
                                     const QString& desactive, int left, int top, QWidget* reference, bool reactive);
  QLabel* CreerImage(const QString& hint, const QString& ressource, int left, int top);
  // A skin picture; during construction, as the start-up worker decoded it.
  QPixmap ChargerPng(const QString& ressource);
  // The picture of that resource path, as the start-up worker decoded it
  // while the window is built, read from the resource afterwards.
  QPixmap ImageDemarrage(const QString& chemin);
  // The window's icon, up to 128 pixels.
  QIcon IconeFenetre();
  // Shows a seasonal overlay, decoding its picture the first time.
  void MontrerCalque(QLabel* calque);

  // Input: the press dispatcher (Appuis.cpp), the keys and what the rooms
  // announce (Entrees.cpp).
  // A press as the dispatcher's rules see it; `Souris` is the cursor on
  // the screen at the press.
  struct TAppui {
    QObject* Sender = nullptr;
    Qt::MouseButton Bouton = Qt::NoButton;
    Qt::KeyboardModifiers Etat;
    int X = 0;
    int Y = 0;
    QPoint Souris;
  };
  // One rule of the dispatcher: the control it answers (none: any drag
  // surface), whether only the left button counts, and what it runs.
  struct TRegleAppui {
    const QObject* Controle = nullptr;
    bool GaucheSeulement = true;
    std::function<void(const TAppui&)> Action;
  };
  // The rules in their order, once the controls exist (Appuis.cpp).
  void PreparerReglesAppui();
  // The first rule that matches runs; any press stops a glide first.
  void ImageReactiveMouseDown(QObject* sender, Qt::MouseButton bouton, Qt::KeyboardModifiers etat, int x, int y);
  // The keyboard table (false for a key that is not in it), seen before the controls.
  void InstallerApercuClavier();
  bool Touche(int touche, Qt::KeyboardModifiers modificateurs);
  void MenuPlayPauseClick();
  void MenuStopClick();
  void AfficherErreurConnexion(bool visible);
  void LegendeErreurConnexion(const QString& legende);
  void CurseurOccupe(bool occupe);

  // Playback (AffichageLecture.cpp): what the playback room announces, on screen.
  void AfficherLecture(const TAffichageLecture& affichage);
  void AfficherSpectreActif(bool actif);
  void AideErreurConnexion(bool active);
  // --- Now playing: the two lines, the tray tip, the copy menu, the spectrum
  // (AffichageTitre.cpp), the listener count and the hosts' message
  // (AffichageConnectes.cpp).
  // Hover on NombreConnectes and the window shown or hidden, for the rooms.
  void SurveillerAffichage();
  // The window drawn (shown, not minimised) or not: the spectrum and every
  // ticker follow it.
  void AnnoncerAffichage(bool montree);
  // What follows the window's display, held weakly.
  struct TLecteursAffichage {
    QPointer<QWidget> Spectre;
    QPointer<TLecture> Lecture;
    QPointer<TTitreArtiste> Titre;
    QPointer<TConnectes> Connectes;
    QPointer<TLecteurPodcasts> Podcasts;
    void Annoncer(bool montree) const;
  };
  TLecteursAffichage LecteursAffichage() const;
  void AppliquerMiseEnPageTitre(const TMiseEnPageTitre& page);
  void AppliquerCouleurTitre(const QColor& couleur);
  void AppliquerInfoBulle(const QString& infoBulle);
  void CopierClick();
  void AfficherReinitialisationConnectes();
  void MontrerNombreConnectes(const QString& texte);
  void MontrerMessage(const TAffichageMessage& affichage);
  void ColorerNombreConnectes(const QColor& couleur);
 private Q_SLOTS:
  // HorlogeSpectrum's display step with the levels playback read (at most
  // one reading per tick; the control never reads the sound itself).
  void AfficherSpectre(const TSpectre& niveaux);

 private:
  // Podcasts (AffichagePodcasts.cpp): the list page and the podcast player.
  void PreparerListePodcasts();
  void MarquerPodcast(QWidget* c, bool montre);
  void AfficherListePodcasts(bool disponible);
  void AfficherPodcastChoisi(bool choisi);
  void AfficherInfoPodcast(const QString& nom, bool reactive);
  void AfficherBarrePodcast(int maximum, int position, bool active);
  void AfficherChargementPodcast(bool visible);
  void Podcast_ListeAfterPaint();
  void Podcast_ListeScroll(int decalage);
  void Podcast_ListeScrollBarScroll(int position);
  // Listener services (AffichageServices.cpp): the new-version label and its
  // link, the dedication page, the newsletter button, the about page's mail links.
  void PreparerServices();
  bool EvenementServices(QObject* objet, QEvent* e);
  void OuvrirLienMail(const QString& adresse);
  void AfficherNouvelleVersion(const TEtatMiseAJour& etat);
  void MontrerBulleMiseAJour(const QString& titre, const QString& texte);
  void AfficherBoiteDedicace(const TAffichageDedicace& affichage);
  void AfficherNewsletter(bool proposee);
  void DediEnvoyerClick();
  void NewsLetterEnvoyerClick();
  void CommencerEnvoi();
  void TerminerEnvoi(const TFinEnvoi& fin);

  TControlesFenetre c_;
  TEtatFenetre etat_;
  QString titreLogiciel_;
  TPreferences& preferences_;
  QStringList arguments_;
  int volume_ = -1;
  bool construite_ = false;
  std::unique_ptr<TPanneau> panneau_;
  std::unique_ptr<TAstuceRoue> infoBulleRoue_;
  // The pictures decoded while the window is built; gone once it is.
  std::unique_ptr<TImagesDemarrage> imagesDemarrage_;
  QHash<int, QCursor> curseurs_;

  // The application object given, or the window's own; the rooms are its
  // children, apart from the desktop room, which drives the window's tray
  // component and is the window's child.
  std::unique_ptr<TApplicationAmpliphonie> applicationPropre_;
  TApplicationAmpliphonie* application_ = nullptr;
  TUniteSon* son_ = nullptr;
  TAnnuaire* annuaire_ = nullptr;
  TLecture* lecture_ = nullptr;
  TTitreArtiste* titreArtiste_ = nullptr;
  TLecteurPodcasts* lecteurPodcasts_ = nullptr;
  TConnectes* connectes_ = nullptr;
  TMiseAJour* miseAJour_ = nullptr;
  TDedicaces* dedicaces_ = nullptr;
  TNewsletter* newsletter_ = nullptr;
  TBureau* bureau_ = nullptr;

  // --- fenetre: window behaviour (Deplacement.cpp: drag, throw, glide, knob
  // and the application-wide hook; Fermeture.cpp: minimise, restore, close;
  // Options.cpp: the options page and its balloon).
 public:
  void Reduire();
  void Ouvrir();
  // Closing from the skin's close button: asks first unless told not to.
  void Fermer();
  void MenuQuitterClick();
  bool EtiquetteInerte(const QWidget* label) const;
  // The drag timer's mode: 0 sampling while the window is dragged, 1
  // gliding after a throw.
  int ModeDeplacement() const { return souris_.ModeDeplacement; }

 private:
  struct TEtatSouris {
    int EtatDeplacement = 0;   // 0 idle, 1 pressed, 2 moving
    int EtatVolumeSouris = 0;  // 0 idle, 1 pressed, 2 moving
    QPoint DecalageSouris;
    QPoint SourisAuClic;
    QPoint PositionAuClic;
    Glisse::TGlissement Glissement;  // PositionGlisse and VitesseGlisse
    qint64 DerniereSauvegardePosition = 0;
    bool CurseurCache = false;
    int ModeDeplacement = 0;  // HorlogeDeplacement: 0 sampling, 1 gliding
  };
  // A label's tag as the room that fills it holds it: -1 for the skin's
  // passive labels, the link's state for the connection label and the
  // listener count; none for the other labels.
  std::optional<int> TagEtiquette(const QWidget* label) const;
  void InstallerComportement();
  bool SurfaceDeDeplacement(const QObject* c) const;
  bool FiltreSouris(QObject* objet, QEvent* e);
  void SaisirBoutonVolume(QPoint souris);
  void ImageReactiveMouseMove(QObject* sender, QPoint souris);
  void ImageReactiveMouseUp(QObject* sender, Qt::MouseButton bouton, QPoint souris);
  void HorlogeDeplacementTimer();
  void EnregistrerPosition();
  void CacherCurseur(bool cacher);
  bool ApplicationEvents1Message(QObject* objet, QEvent* e);
  void OuvrirAdresse(const QString& adresse);
  void Fondre(std::function<void()> ensuite);
  void FormCloseQuery(QCloseEvent* e);
  void FormDestroy();
  void Option15Click();
  void LabelOption11MouseDown(QLabel* label, Qt::MouseButton bouton);
  void BulleOption15();

  TEtatSouris souris_;
  // HorlogeDeplacement: the window's drag sampling and glide, driven here.
  QTimer* horlogeDeplacement_ = nullptr;
  // The skin button the mouse was last seen over (the hook clears a hover
  // left behind); empties itself when that button goes.
  QPointer<TImageReactive> imageSurvolee_;
  std::vector<TRegleAppui> reglesAppui_;
  QPointer<QWidget> dialogueFermeture_;
  QPointer<QPropertyAnimation> fondu_;
  bool fermetureFondue_ = false;
  // --- end of fenetre
};
