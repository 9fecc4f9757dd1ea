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
#include "BoutonPlat.h"
#include "CaseACocher.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "Horloge.h"
#include "ListeImages.h"
#include "ListePodcasts.h"
#include "Noms.h"
#include "Panneau.h"
#include "PiconeBarreTache.h"
#include "Ressources.h"
#include "StyleMenu.h"
#include "Texte.h"

namespace {

// Not sized here: each label is sized where it is placed, once it has its
// own font (sized here too, each text was laid out twice).
QLabel* Etiquette(QWidget* fenetre, const char* nom, const QString& legende = {}) {
  auto* l = new QLabel(TexteAffiche(legende), fenetre);
  l->setObjectName(QString::fromLatin1(nom));
  l->setAttribute(Qt::WA_TranslucentBackground);
  // Plain format keeps QLabel from guessing: a text that looks like HTML is shown as written.
  l->setTextFormat(Qt::PlainText);
  return l;
}

// The hint serves twice, as tool tip and as accessible name, so a screen reader announces the hint
// rather than the caption. Each use passes through its own text function.
void Indication(QWidget* c, const QString& hint) {
  c->setToolTip(TexteInfoBulle(hint));
  c->setAccessibleName(TexteAffiche(hint));
}

// The dedication page's edits: light yellow with maroon text, flat.
void CouleursSaisie(QWidget* e) {
  // Starts from the widget's own palette, so that only the two roles below change, in the active,
  // inactive and disabled groups alike.
  QPalette p = e->palette();
  p.setColor(QPalette::Base, QColor(255, 255, 128));
  p.setColor(QPalette::Text, QColor(128, 0, 0));
  e->setPalette(p);
}

// Dark red flat buttons; the hover colours are drawn by TBoutonPlat.
QPushButton* BoutonPlat(QWidget* fenetre, const char* nom, const QString& legende) {
  auto* b = new TBoutonPlat(legende, fenetre);
  b->setObjectName(QString::fromLatin1(nom));
  // Tab reaches the button, but a click leaves the focus where it was, for example in the edit
  // being filled.
  b->setFocusPolicy(Qt::TabFocus);
  b->resize(75, 25);
  return b;
}

}  // namespace

// Creates the controls, names them and sets what does not depend on their place. panneau_ must
// already exist, because the podcast list and bar are registered with it here. The controls get
// the window as parent, and c_ keeps the pointers that the layout methods use later, so this has
// to run before them.
void TFicheAmpliphonie::CreerControlesDeclares() {
  // The drag and glide timer, created disabled (the panel has the gear's).
  horlogeDeplacement_ = CreerHorloge(this, "HorlogeDeplacement", kIntervalleHorlogeParDefautMs);

  c_.NombreConnectes = Etiquette(this, "NombreConnectes", QStringLiteral("Connectés"));
  c_.NombreConnectes->setAlignment(Qt::AlignCenter);
  c_.Titre = Etiquette(this, "Titre");
  c_.Artiste = Etiquette(this, "Artiste");
  c_.ErreurConnexion = Etiquette(this, "ErreurConnexion");
  c_.ErreurConnexion->setAlignment(Qt::AlignCenter);
  // Wrapping needs a given width: DisposerEtiquettes sets the label to 225 by 50 pixels.
  c_.ErreurConnexion->setWordWrap(true);
  Indication(c_.ErreurConnexion, QStringLiteral("Clique ici pour plus d'informations"));
  c_.NouvelleVersion = Etiquette(this, "NouvelleVersion", QStringLiteral("Nouvelle version"));
  c_.NouvelleVersion->hide();

  // The options page: a label beside each box, naming it as its buddy.
  struct Option {
    // References to the fields of c_: assigning label or boite in the loop below fills the field
    // itself, so each row must name its own pair.
    QLabel*& label;
    TCaseACocher*& boite;
    const char* nomLabel;
    const char* nomBoite;
    QString legende;
    QString hint;
  };
  const QString nom = QString::fromUtf8(kNomProgramme);
  // A new option takes a row here, a pair in DisposerPageOptions and both its controls in page 3
  // of ConstruirePagesMenu.
  const Option options[] = {
      {c_.LabelOption12, c_.Option12, "LabelOption12", "Option12",
       QStringLiteral("Lancer %1 au démarrage de Windows").arg(nom),
       QStringLiteral("Lance %1 à chaque démarrage de l'ordinateur").arg(nom)},
      {c_.LabelOption13, c_.Option13, "LabelOption13", "Option13",
       QStringLiteral("Ecouter la radio au lancement de %1").arg(nom),
       QStringLiteral("Lance automatiquement l'écoute à l'ouverture de %1").arg(nom)},
      {c_.LabelOption15, c_.Option15, "LabelOption15", "Option15",
       QStringLiteral("Minimiser le décalage lors de l'écoute en direct"),
       QStringLiteral("Réduit la taille de la mémoire tampon")},
      {c_.LabelOptionNotifications, c_.OptionNotifications, "LabelOptionNotifications", "OptionNotifications",
       QStringLiteral("Afficher une notification à chaque nouveau titre"),
       QStringLiteral("Quand la fenêtre est cachée, chaque nouveau titre s'annonce dans une notification du bureau")},
  };
  for (const Option& o : options) {
    o.label = Etiquette(this, o.nomLabel, o.legende);
    Indication(o.label, o.hint);
    o.boite = new TCaseACocher(this);
    o.boite->setObjectName(QString::fromLatin1(o.nomBoite));
    o.boite->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    // The box has no caption of its own, so the label's text becomes its accessible name, while
    // the label carries the hint.
    o.boite->setAccessibleName(TexteAffiche(o.legende));
    o.label->setBuddy(o.boite);
  }

  c_.AProposCree = Etiquette(this, "AProposCree", QStringLiteral("Une création Ampliphonie"));
  // Created without text: DisposerPageAPropos fills in the address, then sizes and centres the
  // label.
  c_.AProposMail = Etiquette(this, "AProposMail");
  Indication(c_.AProposMail, QStringLiteral("Envoyer un mail à l'auteur"));
  c_.AProposDesigner = Etiquette(this, "AProposDesigner");
  c_.AProposDesigner2 = Etiquette(this, "AProposDesigner2");
  c_.AProposMailDesigner2 = Etiquette(this, "AProposMailDesigner2");
  Indication(c_.AProposMailDesigner2, QStringLiteral("Envoyer un mail au designer"));
  c_.AProposDesigner3 = Etiquette(this, "AProposDesigner3");
  c_.AProposCopyright = Etiquette(this, "AProposCopyright", QStringLiteral("Copyright © 2026"));
  c_.AProposPropriete = Etiquette(this, "AProposPropriete");

  c_.DediTitre = Etiquette(this, "DediTitre");
  c_.DediLabel1 = Etiquette(this, "DediLabel1", QStringLiteral("Ton pseudo :"));
  c_.DediLabel2 = Etiquette(this, "DediLabel2");
  c_.DediLabel3 = Etiquette(this, "DediLabel3", QStringLiteral("Ta dédicace :"));
  c_.DediInfo = Etiquette(this, "DediInfo");
  c_.DediInfo->setAlignment(Qt::AlignCenter);
  c_.DediInfo->setWordWrap(true);
  // Takes the field by reference, so the new edit is stored in c_ directly.
  auto saisie = [this](QLineEdit*& e, const char* nom) {
    e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nom));
    e->setMaxLength(50);
    e->setFrame(false);
    CouleursSaisie(e);
    // No menu opens on a right press, which reaches the edit as an ordinary mouse event instead.
    e->setContextMenuPolicy(Qt::PreventContextMenu);
    e->resize(140, 21);
  };
  saisie(c_.DediEdit1, "DediEdit1");
  saisie(c_.DediEdit2, "DediEdit2");
  c_.DediMemo = new QPlainTextEdit(this);
  c_.DediMemo->setObjectName(QStringLiteral("DediMemo"));
  c_.DediMemo->setFrameShape(QFrame::NoFrame);
  CouleursSaisie(c_.DediMemo);
  c_.DediMemo->setContextMenuPolicy(Qt::PreventContextMenu);
  // Tab moves on to the next control instead of typing a tab character, so the keyboard can leave
  // the memo.
  c_.DediMemo->setTabChangesFocus(true);
  c_.DediEnvoyer = BoutonPlat(this, "DediEnvoyer", QStringLiteral("Envoyer"));
  Indication(c_.DediEnvoyer, QStringLiteral("Envoie ta dédicace !"));
  c_.NewsLetterEnvoyer = BoutonPlat(this, "NewsLetterEnvoyer", QStringLiteral("M'inscrire"));
  Indication(c_.NewsLetterEnvoyer, QStringLiteral("Inscris-toi à notre newsletter !"));
  c_.NewsLetterEnvoyer->hide();

  c_.Podcast_Liste = new TListePodcasts(this);
  c_.Podcast_Liste->setObjectName(QStringLiteral("Podcast_Liste"));
  // The page number given here is the index of the list's entry in PagesMenu.
  panneau_->setMarquePage(c_.Podcast_Liste, 1);
  c_.Podcast_Liste->hide();
  c_.Podcast_ListeScrollBar = new TPodcastScrollBar(this);
  c_.Podcast_ListeScrollBar->setObjectName(QStringLiteral("Podcast_ListeScrollBar"));
  c_.Podcast_ListeScrollBar->setKind(Qt::Vertical);
  c_.Podcast_ListeScrollBar->BarColor = QColor(255, 128, 64);
  c_.Podcast_ListeScrollBar->ArrowColor = QColor(255, 255, 0);
  c_.Podcast_ListeScrollBar->Color = QColor(196, 24, 0);
  c_.Podcast_ListeScrollBar->BorderColor = QColor(128, 0, 0);
  // Only the width is decided here. DisposerPagePodcasts subtracts these 16 pixels to size the
  // list, then gives the bar the list's height.
  c_.Podcast_ListeScrollBar->resize(16, c_.Podcast_ListeScrollBar->height());
  c_.Podcast_ListeScrollBar->hide();
  c_.Podcast_Barre = new TBarrePodcast(this);
  c_.Podcast_Barre->setObjectName(QStringLiteral("Podcast_Barre"));
  panneau_->setMarquePage(c_.Podcast_Barre, 1);
  // DisposerPagePodcasts keeps this height of 20 and places the loading text from it.
  c_.Podcast_Barre->resize(200, 20);
  c_.Podcast_Barre->hide();
  c_.Podcast_Titre = Etiquette(this, "Podcast_Titre");
  c_.Podcast_Position = Etiquette(this, "Podcast_Position", QStringLiteral("00:00:00"));
  c_.Podcast_Fin = Etiquette(this, "Podcast_Fin", QStringLiteral("00:00:00"));
  // A fixed width with centred text keeps the times in place while their digits change.
  for (QLabel* l : {c_.Podcast_Position, c_.Podcast_Fin}) {
    l->setAlignment(Qt::AlignCenter);
    l->resize(60, l->height());
  }
  c_.Podcast_Chargement = Etiquette(this, "Podcast_Chargement", QStringLiteral("Chargement..."));

  c_.LeBalloonHint = new TALHintBalloonControl(this);
  c_.LeBalloonHint->setObjectName(QStringLiteral("LeBalloonHint"));
}

// Builds the two popup menus first and the tray icon last, because the icon is handed PopupMenu1.
// The window's icon must be set before this call, since the tray icon takes it as it is now.
void TFicheAmpliphonie::CreerMenusEtBarreTache() {
  // Popup menus in the skin's colours, drawn by their own style (icon
  // column, separators, selection).
  auto* style = new TStyleMenu;
  // QWidget::setStyle takes no ownership. As a child of the window, the one style serves both
  // menus and is freed with the window.
  style->setParent(this);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, TStyleMenu::CouleurMenu);
  palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
  palette.setColor(QPalette::ButtonText, QColor(255, 255, 0));
  palette.setColor(QPalette::Text, QColor(255, 255, 0));
  palette.setColor(QPalette::Highlight, TStyleMenu::CouleurSelection);
  palette.setColor(QPalette::HighlightedText, Qt::black);
  // Must follow the calls above: setColor without a group writes the disabled group too and would
  // replace this colour.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, TStyleMenu::CouleurDesactive);
  // palette is captured by reference, which holds because habiller is called only within this
  // method.
  auto habiller = [this, &palette, style](QMenu* menu) {
    menu->setStyle(style);
    menu->setPalette(palette);
    QFont police = font();
    police.setPixelSize(13);
    menu->setFont(police);
  };
  c_.PopupMenu1 = new QMenu(this);
  c_.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  habiller(c_.PopupMenu1);
  c_.MenuOuvrir = c_.PopupMenu1->addAction(QStringLiteral("Ouvrir"));
  c_.MenuOuvrir->setObjectName(QStringLiteral("MenuOuvrir"));
  // The default action is merely marked as such in the menu, usually in bold; this call connects
  // nothing to it.
  c_.PopupMenu1->setDefaultAction(c_.MenuOuvrir);
  c_.PopupMenu1->addSeparator();
  c_.MenuPlayPause = c_.PopupMenu1->addAction(QStringLiteral("Ecouter en direct"));
  c_.MenuPlayPause->setObjectName(QStringLiteral("MenuPlayPause"));
  c_.MenuStop = c_.PopupMenu1->addAction(QStringLiteral("Arrêter"));
  c_.MenuStop->setObjectName(QStringLiteral("MenuStop"));
  c_.MenuStop->setEnabled(false);
  c_.PopupMenu1->addSeparator();
  c_.MenuQuitter = c_.PopupMenu1->addAction(QStringLiteral("Fermer"));
  c_.MenuQuitter->setObjectName(QStringLiteral("MenuQuitter"));
  // The pictures do not follow the menu's order: Arrêter takes index 5 and Fermer index 4.
  c_.MenuOuvrir->setIcon(ImageDemarrage(QString::fromLatin1(Ressources::ImageList4[0])));
  c_.MenuPlayPause->setIcon(ImageDemarrage(QString::fromLatin1(Ressources::ImageList4[1])));
  c_.MenuStop->setIcon(ImageDemarrage(QString::fromLatin1(Ressources::ImageList4[5])));
  c_.MenuQuitter->setIcon(ImageDemarrage(QString::fromLatin1(Ressources::ImageList4[4])));

  c_.MenuCopier = new QMenu(this);
  c_.MenuCopier->setObjectName(QStringLiteral("MenuCopier"));
  habiller(c_.MenuCopier);
  c_.Copier = c_.MenuCopier->addAction(QStringLiteral("Copier les informations"));
  c_.Copier->setObjectName(QStringLiteral("Copier"));
  c_.Copier->setIcon(ImageDemarrage(QString::fromLatin1(Ressources::ImageList4[6])));

  // The program's icon, as the window has it (decoded once for both).
  c_.PIcone = new TPiconeBarreTache(this, windowIcon());
  c_.PIcone->setObjectName(QStringLiteral("PIcone"));
  c_.PIcone->setMenuPop(c_.PopupMenu1);
  // The icon itself is passed to CreerIcones, so it has to exist before its image list.
  c_.PIcone->setImageList(CreerIcones(c_.PIcone));
}
