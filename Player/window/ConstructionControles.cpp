// The controls the window declares (labels, edits, lists, buttons, menus,
// the tray icon) with their design values; construction places them later.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ALHintBalloon.h"
#include "ALScrollBar.h"
#include "BarrePodcast.h"
#include "CaseACocher.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "ListeImages.h"
#include "ListePodcasts.h"
#include "PiconeBarreTache.h"
#include "Ressources.h"
#include "BoutonPlat.h"
#include "Texte.h"

namespace {

QLabel* Etiquette(QWidget* fenetre, const char* nom, const QString& legende = {}) {
  auto* l = new QLabel(TexteAffiche(legende), fenetre);
  l->setObjectName(QString::fromLatin1(nom));
  l->setAttribute(Qt::WA_TranslucentBackground);
  l->setTextFormat(Qt::PlainText);
  l->adjustSize();
  return l;
}

void Passive(QLabel* l) { l->setProperty("Tag", -1); }

void Indication(QWidget* c, const QString& hint) {
  c->setToolTip(TexteAffiche(hint));
  c->setAccessibleName(TexteAffiche(hint));
}

// The dedication page's edits: light yellow with maroon text, flat.
void CouleursSaisie(QWidget* e) {
  QPalette p = e->palette();
  p.setColor(QPalette::Base, QColor(255, 255, 128));
  p.setColor(QPalette::Text, QColor(128, 0, 0));
  e->setPalette(p);
}

// Dark red flat buttons; the hover colours are drawn by TBoutonPlat.
QPushButton* BoutonPlat(QWidget* fenetre, const char* nom, const QString& legende) {
  auto* b = new TBoutonPlat(legende, fenetre);
  b->setObjectName(QString::fromLatin1(nom));
  b->setFocusPolicy(Qt::TabFocus);
  b->resize(75, 25);
  return b;
}

}  // namespace

void TFicheAmpliphonie::CreerControlesDeclares() {
  NombreConnectes = Etiquette(this, "NombreConnectes", QStringLiteral("Connectés"));
  NombreConnectes->setAlignment(Qt::AlignCenter);
  Passive(NombreConnectes);
  Titre = Etiquette(this, "Titre");
  Passive(Titre);
  Artiste = Etiquette(this, "Artiste");
  Passive(Artiste);
  ErreurConnexion = Etiquette(this, "ErreurConnexion");
  Passive(ErreurConnexion);
  ErreurConnexion->setAlignment(Qt::AlignCenter);
  ErreurConnexion->setWordWrap(true);
  Indication(ErreurConnexion, QStringLiteral("Clique ici pour plus d'informations"));
  NouvelleVersion = Etiquette(this, "NouvelleVersion", QStringLiteral("Nouvelle version"));
  NouvelleVersion->hide();

  // The options page: a label beside each box, naming it as its buddy.
  struct Option {
    QLabel*& label;
    TCaseACocher*& boite;
    const char* nomLabel;
    const char* nomBoite;
    QString legende;
    QString hint;
  };
  const Option options[] = {
      {LabelOption12, Option12, "LabelOption12", "Option12",
       QStringLiteral("Lancer Ampliphonie le Player au démarrage de Windows"),
       QStringLiteral("Lance Ampliphonie le Player à chaque démarrage de l'ordinateur")},
      {LabelOption13, Option13, "LabelOption13", "Option13",
       QStringLiteral("Ecouter la radio au lancement de Ampliphonie le Player"),
       QStringLiteral("Lance automatiquement l'écoute à l'ouverture de Ampliphonie le Player")},
      {LabelOption15, Option15, "LabelOption15", "Option15",
       QStringLiteral("Minimiser le décalage lors de l'écoute en direct"),
       QStringLiteral("Réduit la taille de la mémoire tampon")},
  };
  for (const Option& o : options) {
    o.label = Etiquette(this, o.nomLabel, o.legende);
    Indication(o.label, o.hint);
    o.boite = new TCaseACocher(this);
    o.boite->setObjectName(QString::fromLatin1(o.nomBoite));
    o.boite->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    o.boite->setAccessibleName(TexteAffiche(o.legende));
    o.label->setBuddy(o.boite);
  }

  AProposCree = Etiquette(this, "AProposCree", QStringLiteral("Une création Ampliphonie"));
  AProposMail = Etiquette(this, "AProposMail");
  Indication(AProposMail, QStringLiteral("Envoyer un mail à l'auteur"));
  AProposDesigner = Etiquette(this, "AProposDesigner");
  AProposDesigner2 = Etiquette(this, "AProposDesigner2");
  AProposMailDesigner2 = Etiquette(this, "AProposMailDesigner2");
  Indication(AProposMailDesigner2, QStringLiteral("Envoyer un mail au designer"));
  AProposDesigner3 = Etiquette(this, "AProposDesigner3");
  AProposCopyright = Etiquette(this, "AProposCopyright", QStringLiteral("Copyright © 2026"));
  AProposPropriete = Etiquette(this, "AProposPropriete");

  DediTitre = Etiquette(this, "DediTitre");
  DediLabel1 = Etiquette(this, "DediLabel1", QStringLiteral("Ton pseudo :"));
  DediLabel2 = Etiquette(this, "DediLabel2");
  DediLabel3 = Etiquette(this, "DediLabel3", QStringLiteral("Ta dédicace :"));
  DediInfo = Etiquette(this, "DediInfo");
  DediInfo->setAlignment(Qt::AlignCenter);
  DediInfo->setWordWrap(true);
  auto saisie = [this](QLineEdit*& e, const char* nom) {
    e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nom));
    e->setMaxLength(50);
    e->setFrame(false);
    CouleursSaisie(e);
    e->setContextMenuPolicy(Qt::PreventContextMenu);
    e->resize(140, 21);
  };
  saisie(DediEdit1, "DediEdit1");
  saisie(DediEdit2, "DediEdit2");
  DediMemo = new QPlainTextEdit(this);
  DediMemo->setObjectName(QStringLiteral("DediMemo"));
  DediMemo->setFrameShape(QFrame::NoFrame);
  CouleursSaisie(DediMemo);
  DediMemo->setContextMenuPolicy(Qt::PreventContextMenu);
  DediMemo->setTabChangesFocus(true);
  DediEnvoyer = BoutonPlat(this, "DediEnvoyer", QStringLiteral("Envoyer"));
  Indication(DediEnvoyer, QStringLiteral("Envoie ta dédicace !"));
  NewsLetterEnvoyer = BoutonPlat(this, "NewsLetterEnvoyer", QStringLiteral("M'inscrire"));
  NewsLetterEnvoyer->hide();

  Podcast_Liste = new TListePodcasts(this);
  Podcast_Liste->setObjectName(QStringLiteral("Podcast_Liste"));
  Podcast_Liste->setProperty("HelpContext", 1);
  Podcast_Liste->hide();
  Podcast_ListeScrollBar = new TPodcastScrollBar(this);
  Podcast_ListeScrollBar->setObjectName(QStringLiteral("Podcast_ListeScrollBar"));
  Podcast_ListeScrollBar->setKind(Qt::Vertical);
  Podcast_ListeScrollBar->BarColor = QColor(255, 128, 64);
  Podcast_ListeScrollBar->ArrowColor = QColor(255, 255, 0);
  Podcast_ListeScrollBar->Color = QColor(196, 24, 0);
  Podcast_ListeScrollBar->BorderColor = QColor(128, 0, 0);
  Podcast_ListeScrollBar->resize(16, Podcast_ListeScrollBar->height());
  Podcast_ListeScrollBar->hide();
  Podcast_Barre = new TBarrePodcast(this);
  Podcast_Barre->setObjectName(QStringLiteral("Podcast_Barre"));
  Podcast_Barre->setProperty("HelpContext", 1);
  Podcast_Barre->resize(200, 20);
  Podcast_Barre->hide();
  Podcast_Titre = Etiquette(this, "Podcast_Titre");
  Podcast_Position = Etiquette(this, "Podcast_Position", QStringLiteral("00:00:00"));
  Podcast_Fin = Etiquette(this, "Podcast_Fin", QStringLiteral("00:00:00"));
  for (QLabel* l : {Podcast_Position, Podcast_Fin}) {
    l->setAlignment(Qt::AlignCenter);
    l->resize(60, l->height());
  }
  Podcast_Chargement = Etiquette(this, "Podcast_Chargement", QStringLiteral("Chargement..."));

  LeBalloonHint = new TALHintBalloonControl(this);
  LeBalloonHint->setObjectName(QStringLiteral("LeBalloonHint"));
}

void TFicheAmpliphonie::CreerMenusEtBarreTache() {
  // Popup menus in the skin's colours.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 11, 40));
  palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
  palette.setColor(QPalette::ButtonText, QColor(255, 255, 0));
  palette.setColor(QPalette::Text, QColor(255, 255, 0));
  palette.setColor(QPalette::Highlight, QColor(193, 211, 253));
  palette.setColor(QPalette::HighlightedText, Qt::black);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(64, 62, 63));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 62, 63));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(64, 62, 63));
  auto habiller = [this, &palette](QMenu* menu) {
    menu->setPalette(palette);
    menu->setFont(font());
  };
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  habiller(PopupMenu1);
  MenuOuvrir = PopupMenu1->addAction(QStringLiteral("Ouvrir"));
  MenuOuvrir->setObjectName(QStringLiteral("MenuOuvrir"));
  PopupMenu1->setDefaultAction(MenuOuvrir);
  PopupMenu1->addSeparator();
  MenuPlayPause = PopupMenu1->addAction(QStringLiteral("Ecouter en direct"));
  MenuPlayPause->setObjectName(QStringLiteral("MenuPlayPause"));
  MenuStop = PopupMenu1->addAction(QStringLiteral("Arrêter"));
  MenuStop->setObjectName(QStringLiteral("MenuStop"));
  MenuStop->setEnabled(false);
  PopupMenu1->addSeparator();
  MenuQuitter = PopupMenu1->addAction(QStringLiteral("Fermer"));
  MenuQuitter->setObjectName(QStringLiteral("MenuQuitter"));
  MenuOuvrir->setIcon(QIcon(QString::fromLatin1(Ressources::ImageList4[0])));
  MenuPlayPause->setIcon(QIcon(QString::fromLatin1(Ressources::ImageList4[1])));
  MenuStop->setIcon(QIcon(QString::fromLatin1(Ressources::ImageList4[3])));
  MenuQuitter->setIcon(QIcon(QString::fromLatin1(Ressources::ImageList4[4])));

  MenuCopier = new QMenu(this);
  MenuCopier->setObjectName(QStringLiteral("MenuCopier"));
  habiller(MenuCopier);
  Copier = MenuCopier->addAction(QStringLiteral("Copier les informations"));
  Copier->setObjectName(QStringLiteral("Copier"));

  PIcone = new TPiconeBarreTache(this);
  PIcone->setObjectName(QStringLiteral("PIcone"));
  PIcone->setMenuPop(PopupMenu1);
  PIcone->setImageList(CreerIcones(PIcone));
  PIcone->setIcone(Ressources::IconeProgramme());
}
