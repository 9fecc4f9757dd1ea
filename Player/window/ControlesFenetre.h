#pragma once
// The window's controls under the names the rest of the program knows them
// by (each one's objectName is the same name). Only the window and its
// panel read this record: rooms never see a control.
#include <QImage>
#include <QList>
#include <QPoint>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TALHintBalloonControl;
class TBarrePodcast;
class TCaseACocher;
class TImageReactive;
class TListePodcasts;
class TMiniSpectrum;
class TPiconeBarreTache;
class TPodcastScrollBar;

// A panel page: `focus` gets the focus when the page comes in (or none),
// `controles` are the page's controls.
struct TPageMenu {
  QWidget* focus = nullptr;
  QList<QWidget*> controles;
};

struct TControlesFenetre {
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
  QLabel* LabelOptionNotifications = nullptr;
  TCaseACocher* Option12 = nullptr;
  TCaseACocher* Option13 = nullptr;
  TCaseACocher* Option15 = nullptr;
  TCaseACocher* OptionNotifications = nullptr;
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

  // --- panel pages (1 podcasts, 2 dedications, 3 options, 4 about)
  std::array<TPageMenu, 5> PagesMenu;  // element 0 unused
};

// What the window read or decided at start, for the rooms and the tests.
struct TEtatFenetre {
  QPoint PositionSourisDemarrage;
  bool Nuit = false;
  bool LanceParDemarrage = false;
  bool EcouteAutoDemarrage = false;
  bool AstuceRoueVue = false;
  bool NewsletterProposee = false;
  int VolumeMin = 0;
  int VolumeMax = 0;
  int Lancements = 0;      // "Lancements" as read at start: 0 on the very first start
  int DureeTampon = 5000;  // ms, 0..5000
  // The pixel ratio of the screen the window was built on: its pictures and
  // cursors are drawn for it, placed and hit-tested in logical pixels.
  qreal RatioImages = 1;
};
