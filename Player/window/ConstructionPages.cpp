// Places of the panel pages' controls and of the display labels, the mouse
// routing of the skin, and the table of the four pages.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ALScrollBar.h"
#include "BarrePodcast.h"
#include "CaseACocher.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "ListePodcasts.h"
#include "MiniSpectrum.h"
#include "Noms.h"
#include "Outils.h"
#include "Panneau.h"
#include "Ressources.h"
#include "Texte.h"

namespace {

// hauteur is a negative height: Police(c, -13) gives a 13 pixel font. A positive value would ask
// for a negative pixel size, which Qt refuses. Bold is the default, so light text must pass false.
void Police(QWidget* c, int hauteur, bool gras = true, bool italique = false) {
  QFont f = c->font();
  f.setPixelSize(-hauteur);
  f.setBold(gras);
  f.setItalic(italique);
  c->setFont(f);
}

// Labels draw with WindowText, edits and lists with Text; setting both lets one call serve either
// kind.
void Couleur(QWidget* c, const QColor& couleur) {
  QPalette p = c->palette();
  p.setColor(QPalette::WindowText, couleur);
  p.setColor(QPalette::Text, couleur);
  c->setPalette(p);
}

// Sizes the label with the font it has now. Where its width places something later, Police must
// come first, or the old font's width is used.
void Legende(QLabel* l, const QString& texte) {
  l->setText(TexteAffiche(texte));
  l->adjustSize();
}

void Curseur(QWidget* c, const QCursor& curseur) { c->setCursor(curseur); }

// Resizes first, since the left edge is derived from the label's width. A text changed later
// leaves the label off centre until this is called again.
void Centrer(QLabel* l, int largeurFenetre, int top) {
  l->adjustSize();
  l->move((largeurFenetre - l->width()) / 2, top);
}

}  // namespace

// Each control is placed from those before it, so the order matters. ImagePodcastPlay must already
// be in place, and the scroll bar and progress bar must have the sizes given at their creation.
void TFicheAmpliphonie::DisposerPagePodcasts() {
  c_.Podcast_Liste->setGeometry(8, 210, 0, 80);
  // The window's width less two 8 pixel margins, the scroll bar and one pixel: a window 400 wide
  // would give 400 - 16 - 16 - 1 = 367.
  c_.Podcast_Liste->resize(width() - 2 * c_.Podcast_Liste->x() - c_.Podcast_ListeScrollBar->width() - 1, 80);
  Police(c_.Podcast_Liste, HauteurPolice(9));
  Curseur(c_.Podcast_Liste, CurseurPeau(Ressources::CurseurClic));
  // The viewport is a widget of its own covering the inside of the list, so it gets the cursor
  // too.
  Curseur(c_.Podcast_Liste->viewport(), CurseurPeau(Ressources::CurseurClic));

  // Joined to the list's right edge and as tall as the list, so this must follow the list's
  // resize.
  c_.Podcast_ListeScrollBar->setGeometry(c_.Podcast_Liste->x() + c_.Podcast_Liste->width(), c_.Podcast_Liste->y(),
                                         c_.Podcast_ListeScrollBar->width(), c_.Podcast_Liste->height());
  Curseur(c_.Podcast_ListeScrollBar, CurseurPeau(Ressources::CurseurClic));
  // A page step is five times the arrow step, and both are multiples of HauteurLigne, so they must
  // change with it.
  c_.Podcast_ListeScrollBar->setLargeChange(5 * TListePodcasts::HauteurLigne);
  c_.Podcast_ListeScrollBar->setSmallChange(TListePodcasts::HauteurLigne);
  c_.Podcast_ListeScrollBar->setMin(0);

  c_.Podcast_Barre->setGeometry(95, 298, 200, c_.Podcast_Barre->height());
  Curseur(c_.Podcast_Barre, CurseurPeau(Ressources::CurseurClic));
  const QRect barre = c_.Podcast_Barre->geometry();
  const QRect play = c_.ImagePodcastPlay->geometry();

  Police(c_.Podcast_Position, -10, false);
  Couleur(c_.Podcast_Position, Qt::white);
  c_.Podcast_Position->resize(60, c_.Podcast_Position->sizeHint().height());
  // Centres the label in the gap between the play picture and the bar. With the picture ending at
  // x = 25, the gap to 95 is 70, the label takes 60, and half of the remaining 10 gives x = 30.
  c_.Podcast_Position->move(
      play.x() + play.width() + (barre.x() - play.x() - play.width() - c_.Podcast_Position->width()) / 2,
      barre.y() + 1);
  Police(c_.Podcast_Fin, -10, false);
  Couleur(c_.Podcast_Fin, Qt::white);
  c_.Podcast_Fin->resize(60, c_.Podcast_Fin->sizeHint().height());
  // Repeats the left label's distance from the play picture on the bar's right side, less 2
  // pixels. In the same example: 295 + 30 - 25 - 2 = 298.
  c_.Podcast_Fin->move(barre.x() + barre.width() + c_.Podcast_Position->x() - play.x() - play.width() - 2,
                       c_.Podcast_Position->y() - 1);
  Police(c_.Podcast_Chargement, -10, false, true);
  c_.Podcast_Chargement->adjustSize();
  // Centred on the bar and starting 3 pixels above its lower edge: 298 + 20 - 3 = 315.
  c_.Podcast_Chargement->move((barre.width() - c_.Podcast_Chargement->width()) / 2 + barre.x(),
                              barre.y() + barre.height() - 3);
  Police(c_.Podcast_Titre, HauteurPolice(12));
  c_.Podcast_Titre->adjustSize();
}

void TFicheAmpliphonie::DisposerPageOptions() {
  // Four rows between the name bar and the page's up arrow: 28 pixels apart
  // (three rows had 40), so that the last one ends above the arrow's top.
  constexpr int kHautPremiereOption = 200;
  constexpr int kEcartOptions = 28;
  const std::pair<TCaseACocher*, QLabel*> paires[] = {{c_.Option12, c_.LabelOption12},
                                                      {c_.Option13, c_.LabelOption13},
                                                      {c_.Option15, c_.LabelOption15},
                                                      {c_.OptionNotifications, c_.LabelOptionNotifications}};
  // The option labels were given no font of their own, so the window's font measures them.
  const QFontMetrics mesure(font());
  int w = 0;
  for (auto [boite, label] : paires) w = std::max(w, mesure.horizontalAdvance(label->text()));
  // Centres the widest row, counting 20 pixels from the box's left edge to its label. In a window
  // 400 wide with a longest text of 260, the boxes stand at 60 and the labels at 80, ending at
  // 340.
  const int gauche = (width() - w - 20) / 2;
  // The four rows start at 200, 228, 256 and 284; with boxes 17 pixels high, the last one ends at
  // 301.
  int haut = kHautPremiereOption;
  for (auto [boite, label] : paires) {
    boite->move(gauche, haut);
    haut += kEcartOptions;
    // The hint was set on the label alone at creation, so the box copies it from there.
    boite->setToolTip(label->toolTip());
    boite->hide();
    label->adjustSize();
    label->move(gauche + 20, boite->y() - 1);
    Curseur(label, CurseurPeau(Ressources::CurseurClic));
  }
}

// Each line is placed from the one above, at y = 190, 210, 235, 260, 285 and 305, so moving one
// shifts those below it. For each label the font and the text come before the centring, which
// measures them.
void TFicheAmpliphonie::DisposerPageAPropos() {
  const int W = width();
  const QColor lien(119, 207, 255);
  Police(c_.AProposCree, -13);
  Centrer(c_.AProposCree, W, 190);
  Curseur(c_.AProposCree, CurseurPeau(Ressources::CurseurNormal));

  Police(c_.AProposMail, -13);
  Legende(c_.AProposMail, MailAuteur());
  Couleur(c_.AProposMail, lien);
  Centrer(c_.AProposMail, W, c_.AProposCree->y() + 20);
  Curseur(c_.AProposMail, CurseurPeau(Ressources::CurseurClic));

  Police(c_.AProposDesigner, -13);
  Legende(c_.AProposDesigner, QStringLiteral("Skin rouge et or"));
  Centrer(c_.AProposDesigner, W, c_.AProposMail->y() + 25);
  Curseur(c_.AProposDesigner, CurseurPeau(Ressources::CurseurNormal));

  // One line of three labels, centred as a whole.
  Police(c_.AProposDesigner2, -13);
  Legende(c_.AProposDesigner2, QStringLiteral("Graphismes ("));
  Police(c_.AProposMailDesigner2, -13);
  Legende(c_.AProposMailDesigner2, MailGraphiste());
  Couleur(c_.AProposMailDesigner2, lien);
  Police(c_.AProposDesigner3, -13);
  Legende(c_.AProposDesigner3, QStringLiteral(")"));
  const int ligne = c_.AProposDesigner->y() + 25;
  // The three widths must be final here. With 90, 160 and 6 in a window 400 wide, the labels start
  // at 72, 162 and 322, leaving 72 pixels on either side.
  c_.AProposDesigner2->move(
      (W - c_.AProposDesigner2->width() - c_.AProposMailDesigner2->width() - c_.AProposDesigner3->width()) / 2, ligne);
  c_.AProposMailDesigner2->move(c_.AProposDesigner2->x() + c_.AProposDesigner2->width(), ligne);
  c_.AProposDesigner3->move(c_.AProposMailDesigner2->x() + c_.AProposMailDesigner2->width(), ligne);
  Curseur(c_.AProposDesigner2, CurseurPeau(Ressources::CurseurNormal));
  Curseur(c_.AProposMailDesigner2, CurseurPeau(Ressources::CurseurClic));
  Curseur(c_.AProposDesigner3, CurseurPeau(Ressources::CurseurNormal));

  Police(c_.AProposCopyright, -12);
  // The text set at creation begins the new one, so a second call would append the name and
  // version again.
  Legende(c_.AProposCopyright,
          c_.AProposCopyright->text() + u' ' + QString::fromUtf8(kNomProgramme) + u' ' + VersionProgramme());
  Centrer(c_.AProposCopyright, W, c_.AProposMailDesigner2->y() + 25);
  Curseur(c_.AProposCopyright, CurseurPeau(Ressources::CurseurNormal));

  Police(c_.AProposPropriete, -9);
  Legende(c_.AProposPropriete,
          QStringLiteral("Ce logiciel est la propriété de la radio Ampliphonie. Tous droits réservés."));
  Centrer(c_.AProposPropriete, W, c_.AProposCopyright->y() + 20);
  Curseur(c_.AProposPropriete, CurseurPeau(Ressources::CurseurNormal));
}

void TFicheAmpliphonie::DisposerEtiquettes() {
  Curseur(c_.NouvelleVersion, CurseurPeau(Ressources::CurseurClic));
  Police(c_.NouvelleVersion, -13);
  Couleur(c_.NouvelleVersion, QColor(255, 255, 0));
  c_.NouvelleVersion->adjustSize();
  c_.NouvelleVersion->move(11, 142);

  Police(c_.Titre, -32);
  // An empty text shrinks the label, so whoever sets a title later has to size it again.
  Legende(c_.Titre, QString());
  c_.Titre->move(179, 67);
  c_.Titre->raise();
  Police(c_.Artiste, -32);
  Legende(c_.Artiste, QString());
  c_.Artiste->move(179, c_.Titre->y() + 30);
  c_.Artiste->raise();

  Legende(c_.ErreurConnexion, QString());
  Couleur(c_.ErreurConnexion, Qt::white);
  Police(c_.ErreurConnexion, -15);
  // The same area as the title and artist lines, which start at y = 67 and 97. The label starts
  // hidden so as not to cover them.
  c_.ErreurConnexion->setGeometry(180, 67, 225, 50);
  c_.ErreurConnexion->hide();
  Curseur(c_.ErreurConnexion, CurseurPeau(Ressources::CurseurClic));
  c_.ErreurConnexion->raise();

  Police(c_.NombreConnectes, -12);
  // The height comes from the size hint, so the font has to be set before this line.
  c_.NombreConnectes->setGeometry(225, 127, 130, c_.NombreConnectes->sizeHint().height());
  c_.NombreConnectes->raise();

  // Comes last, so that the gear stays above the labels raised before it.
  c_.ImageRoue->raise();
}

// A chain of placements from the page's title: label 1 at y = 184 + 40 = 224, label 2 at 256, and
// the edits 4 pixels higher than their labels, at 220 and 252. The fonts are set first because the
// label widths decide where the edits start.
void TFicheAmpliphonie::DisposerPageDedicaces() {
  for (QWidget* c :
       std::initializer_list<QWidget*>{c_.DediLabel1, c_.DediLabel2, c_.DediLabel3, c_.DediInfo, c_.DediEdit1,
                                       c_.DediEdit2, c_.DediMemo, c_.DediEnvoyer, c_.NewsLetterEnvoyer})
    Police(c, -12);
  Police(c_.DediTitre, -16);
  c_.DediTitre->move(8, 184);
  Legende(c_.DediTitre, QStringLiteral("Dédicaces désactivées"));
  c_.DediLabel1->adjustSize();
  c_.DediLabel1->move(c_.DediTitre->x(), c_.DediTitre->y() + 40);
  Legende(c_.DediLabel2, QStringLiteral("Ton mail :"));
  c_.DediLabel2->move(c_.DediLabel1->x(), c_.DediLabel1->y() + 32);
  c_.DediEdit1->move(c_.DediLabel1->x() + c_.DediLabel1->width() + 5, c_.DediLabel1->y() - 4);
  c_.DediEdit2->move(c_.DediEdit1->x(), c_.DediLabel2->y() - 4);
  Legende(c_.DediInfo, QString());
  Couleur(c_.DediInfo, Qt::white);
  // Lies right under the second edit, at 252 + 21 = 273, and reaches from the labels' left edge to
  // the edits' right edge.
  c_.DediInfo->setGeometry(c_.DediLabel2->x(), c_.DediEdit2->y() + c_.DediEdit2->height(),
                           c_.DediEdit2->x() + c_.DediEdit2->width() - c_.DediLabel2->x(), 40);
  c_.DediLabel3->adjustSize();
  // The edits share their left edge and width, so this is 5 pixels to their right. The label ends
  // at y = 205, 5 pixels above the memo.
  c_.DediLabel3->move(c_.DediEdit1->x() + c_.DediEdit2->width() + 5, c_.DediEdit1->y() - c_.DediLabel3->height() - 15);
  c_.DediMemo->setGeometry(c_.DediLabel3->x(), c_.DediEdit1->y() - 10, width() - c_.DediLabel3->x() - 10, 75);
  c_.NewsLetterEnvoyer->move(c_.DediMemo->x() + 5, c_.DediMemo->y() + c_.DediMemo->height() + 5);
  Curseur(c_.NewsLetterEnvoyer, CurseurPeau(Ressources::CurseurClic));
  c_.NewsLetterEnvoyer->hide();
  // Kept in step with the hidden button: the flag and the button's visibility have to change
  // together.
  etat_.NewsletterProposee = false;
  // Centred under the memo, whose geometry must therefore be set before this line.
  c_.DediEnvoyer->move((c_.DediMemo->width() - c_.DediEnvoyer->width()) / 2 + c_.DediMemo->x(),
                       c_.NewsLetterEnvoyer->y());
  Curseur(c_.DediEnvoyer, CurseurPeau(Ressources::CurseurClic));
}

// Goes through the window's direct children, so it must run once the controls exist and the check
// boxes have their final places; a box moved later would keep the colour of its old spot.
void TFicheAmpliphonie::DirigerLesPressions() {
  PreparerReglesAppui();
  const QCursor clic = CurseurPeau(Ressources::CurseurClic);
  for (QObject* objet : children()) {
    if (auto* b = qobject_cast<TImageReactive*>(objet)) {
      connect(b, &TImageReactive::OnMouseDown, this,
              [this](TImageReactive* s, Qt::MouseButton bouton, Qt::KeyboardModifiers etat, int x, int y) {
                ImageReactiveMouseDown(s, bouton, etat, x, y);
              });
      // A picture that already has a cursor of its own keeps it.
      if (b->Reactive() && !b->Curseur()) b->setCurseur(clic);
    } else if (auto* image = qobject_cast<QLabel*>(objet); image && image->property("Image").toBool()) {
      image->installEventFilter(this);  // plain pictures: their presses go to the same handlers
    } else if (auto* boite = qobject_cast<TCaseACocher*>(objet)) {
      boite->CheckColor = QColor(150, 0, 0);
      boite->setCursor(clic);
      // For a 17 by 17 box at (60, 200) the centre is (68, 208); with a ratio of 1.5 the pixel
      // read is (102, 312).
      const QPoint centre(boite->x() + boite->width() / 2, boite->y() + boite->height() / 2);
      // The background counts in its own pixels: the logical point times its ratio.
      const QPoint pixel = (QPointF(centre) * c_.FondFenetre.devicePixelRatio()).toPoint();
      // A centre outside the background leaves the box its default white.
      if (c_.FondFenetre.valid(pixel)) boite->Color = c_.FondFenetre.pixelColor(pixel);
    }
  }
  c_.ImageRoue->installEventFilter(this);  // the mouse wheel over the gear
}

// Lists each page's controls, hides them and records their x as their home position in the panel.
// It therefore has to follow the placing methods, otherwise the panel would keep positions from
// before the layout. Entries 1 to 4 are filled, and the loop starts at 1 accordingly.
void TFicheAmpliphonie::ConstruirePagesMenu() {
  c_.PagesMenu[1] = {
      c_.Podcast_Liste,
      {c_.Podcast_Liste, c_.Podcast_Barre, c_.Podcast_Titre, c_.ImagePodcastPlay, c_.Podcast_Position, c_.Podcast_Fin,
       c_.ImagePodcastInfo, c_.Podcast_ListeScrollBar, c_.ImagePodcastPause, c_.Podcast_Chargement, c_.ImageRetenter}};
  c_.PagesMenu[2] = {c_.DediEdit1,
                     {c_.DediEdit1, c_.DediEdit2, c_.DediMemo, c_.NewsLetterEnvoyer, c_.DediEnvoyer, c_.DediInfo,
                      c_.DediLabel1, c_.DediLabel2, c_.DediLabel3, c_.DediTitre}};
  c_.PagesMenu[3] = {c_.Option12,
                     {c_.Option12, c_.Option13, c_.Option15, c_.OptionNotifications, c_.LabelOption12, c_.LabelOption13,
                      c_.LabelOption15, c_.LabelOptionNotifications}};
  c_.PagesMenu[4] = {nullptr,
                     {c_.AProposCree, c_.AProposMail, c_.AProposCopyright, c_.AProposDesigner, c_.AProposDesigner2,
                      c_.AProposMailDesigner2, c_.AProposDesigner3, c_.AProposPropriete, c_.ImageSiteAuteur}};
  for (int i = 1; i <= 4; ++i)
    for (QWidget* c : c_.PagesMenu[i].controles) {
      // A control left out of these lists is neither hidden here nor given a home position.
      c->hide();
      panneau_->setDomicile(c, c->x());
    }
  // The dedication page starts disabled, in keeping with the title DisposerPageDedicaces gives it;
  // the title alone stays enabled, so it is not drawn greyed.
  for (QWidget* c : c_.PagesMenu[2].controles)
    if (c != c_.DediTitre) c->setEnabled(false);

  // Windowed controls are drawn over the skin's pictures and labels.
  for (QWidget* c : std::initializer_list<QWidget*>{
           c_.Podcast_Liste, c_.Podcast_ListeScrollBar, c_.Podcast_Barre, c_.Option12, c_.Option13, c_.Option15,
           c_.OptionNotifications, c_.DediEdit1, c_.DediEdit2, c_.DediMemo, c_.DediEnvoyer, c_.NewsLetterEnvoyer})
    c->raise();
}
