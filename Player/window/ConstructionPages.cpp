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
#include "Outils.h"
#include "Ressources.h"
#include "Texte.h"

namespace {

void Police(QWidget* c, int hauteur, bool gras = true, bool italique = false) {
  QFont f = c->font();
  f.setPixelSize(-hauteur);
  f.setBold(gras);
  f.setItalic(italique);
  c->setFont(f);
}

void Couleur(QWidget* c, const QColor& couleur) {
  QPalette p = c->palette();
  p.setColor(QPalette::WindowText, couleur);
  p.setColor(QPalette::Text, couleur);
  c->setPalette(p);
}

void Legende(QLabel* l, const QString& texte) {
  l->setText(TexteAffiche(texte));
  l->adjustSize();
}

void Curseur(QWidget* c, int numero) { c->setCursor(Ressources::CurseurProgramme(numero)); }

void Centrer(QLabel* l, int largeurFenetre, int top) {
  l->adjustSize();
  l->move((largeurFenetre - l->width()) / 2, top);
}

QString VersionProgramme() {
  try {
    return VersionFichier(CheminProgramme(), 4);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void TFicheAmpliphonie::DisposerPagePodcasts() {
  Podcast_Liste->setGeometry(8, 210, 0, 80);
  Podcast_Liste->resize(width() - 2 * Podcast_Liste->x() - Podcast_ListeScrollBar->width() - 1, 80);
  Police(Podcast_Liste, HauteurPolice(9));
  Curseur(Podcast_Liste, Ressources::CurseurClic);
  Curseur(Podcast_Liste->viewport(), Ressources::CurseurClic);

  Podcast_ListeScrollBar->setGeometry(Podcast_Liste->x() + Podcast_Liste->width(), Podcast_Liste->y(),
                                      Podcast_ListeScrollBar->width(), Podcast_Liste->height());
  Curseur(Podcast_ListeScrollBar, Ressources::CurseurClic);
  Podcast_ListeScrollBar->LargeChange = 5 * TListePodcasts::HauteurLigne;
  Podcast_ListeScrollBar->SmallChange = TListePodcasts::HauteurLigne;
  Podcast_ListeScrollBar->setMin(0);

  Podcast_Barre->setGeometry(95, 298, 200, Podcast_Barre->height());
  Curseur(Podcast_Barre, Ressources::CurseurClic);
  const QRect barre = Podcast_Barre->geometry();
  const QRect play = ImagePodcastPlay->geometry();

  Police(Podcast_Position, -10, false);
  Couleur(Podcast_Position, Qt::white);
  Podcast_Position->resize(60, Podcast_Position->sizeHint().height());
  Podcast_Position->move(play.x() + play.width() + (barre.x() - play.x() - play.width() - Podcast_Position->width()) / 2,
                         barre.y() + 1);
  Police(Podcast_Fin, -10, false);
  Couleur(Podcast_Fin, Qt::white);
  Podcast_Fin->resize(60, Podcast_Fin->sizeHint().height());
  Podcast_Fin->move(barre.x() + barre.width() + Podcast_Position->x() - play.x() - play.width() - 2,
                    Podcast_Position->y() - 1);
  Police(Podcast_Chargement, -10, false, true);
  Podcast_Chargement->adjustSize();
  Podcast_Chargement->move((barre.width() - Podcast_Chargement->width()) / 2 + barre.x(),
                           barre.y() + barre.height() - 3);
  Police(Podcast_Titre, HauteurPolice(12));
  Podcast_Titre->adjustSize();
}

void TFicheAmpliphonie::DisposerPageOptions() {
  const QFontMetrics mesure(font());
  int w = 0;
  for (QLabel* l : {LabelOption12, LabelOption13, LabelOption15})
    w = std::max(w, mesure.horizontalAdvance(l->text()));
  Option12->move((width() - w - 20) / 2, 200);
  Option13->move(Option12->x(), Option12->y() + 40);
  Option15->move(Option12->x(), Option13->y() + 40);
  const std::pair<TCaseACocher*, QLabel*> paires[] = {
      {Option12, LabelOption12}, {Option13, LabelOption13}, {Option15, LabelOption15}};
  for (auto [boite, label] : paires) {
    boite->setToolTip(label->toolTip());
    boite->hide();
    label->adjustSize();
    label->move(Option12->x() + 20, boite->y() - 1);
    Curseur(label, Ressources::CurseurClic);
  }
}

void TFicheAmpliphonie::DisposerPageAPropos() {
  const int W = width();
  const QColor lien(119, 207, 255);
  Police(AProposCree, -13);
  Centrer(AProposCree, W, 190);
  Curseur(AProposCree, Ressources::CurseurNormal);

  Police(AProposMail, -13);
  Legende(AProposMail, MailAuteur());
  Couleur(AProposMail, lien);
  Centrer(AProposMail, W, AProposCree->y() + 20);
  Curseur(AProposMail, Ressources::CurseurClic);

  Police(AProposDesigner, -13);
  Legende(AProposDesigner, QStringLiteral("Skin rouge et or"));
  Centrer(AProposDesigner, W, AProposMail->y() + 25);
  Curseur(AProposDesigner, Ressources::CurseurNormal);

  // One line of three labels, centred as a whole.
  Police(AProposDesigner2, -13);
  Legende(AProposDesigner2, QStringLiteral("Graphismes ("));
  Police(AProposMailDesigner2, -13);
  Legende(AProposMailDesigner2, MailGraphiste());
  Couleur(AProposMailDesigner2, lien);
  Police(AProposDesigner3, -13);
  Legende(AProposDesigner3, QStringLiteral(")"));
  const int ligne = AProposDesigner->y() + 25;
  AProposDesigner2->move((W - AProposDesigner2->width() - AProposMailDesigner2->width() - AProposDesigner3->width()) / 2,
                         ligne);
  AProposMailDesigner2->move(AProposDesigner2->x() + AProposDesigner2->width(), ligne);
  AProposDesigner3->move(AProposMailDesigner2->x() + AProposMailDesigner2->width(), ligne);
  Curseur(AProposDesigner2, Ressources::CurseurNormal);
  Curseur(AProposMailDesigner2, Ressources::CurseurClic);
  Curseur(AProposDesigner3, Ressources::CurseurNormal);

  Police(AProposCopyright, -12);
  Legende(AProposCopyright, AProposCopyright->text() + QStringLiteral(" Ampliphonie le Player ") + VersionProgramme());
  Centrer(AProposCopyright, W, AProposMailDesigner2->y() + 25);
  Curseur(AProposCopyright, Ressources::CurseurNormal);

  Police(AProposPropriete, -9);
  Legende(AProposPropriete, QStringLiteral("Ce logiciel est la propriété de la radio Ampliphonie. Tous droits réservés."));
  Centrer(AProposPropriete, W, AProposCopyright->y() + 20);
  Curseur(AProposPropriete, Ressources::CurseurNormal);
}

void TFicheAmpliphonie::DisposerEtiquettes() {
  Curseur(NouvelleVersion, Ressources::CurseurClic);
  Police(NouvelleVersion, -13);
  Couleur(NouvelleVersion, QColor(255, 255, 0));
  NouvelleVersion->adjustSize();
  NouvelleVersion->move(11, 142);

  Police(Titre, -32);
  Legende(Titre, QString());
  Titre->move(179, 67);
  Titre->raise();
  Police(Artiste, -32);
  Legende(Artiste, QString());
  Artiste->move(179, Titre->y() + 30);
  Artiste->raise();

  Legende(ErreurConnexion, QString());
  Couleur(ErreurConnexion, Qt::white);
  Police(ErreurConnexion, -15);
  ErreurConnexion->setGeometry(180, 67, 225, 50);
  ErreurConnexion->hide();
  Curseur(ErreurConnexion, Ressources::CurseurClic);
  ErreurConnexion->raise();

  Police(NombreConnectes, -12);
  NombreConnectes->setGeometry(225, 127, 130, NombreConnectes->sizeHint().height());
  NombreConnectes->raise();

  ImageRoue->raise();
  ReinitialiserConnectes();
}

void TFicheAmpliphonie::DisposerPageDedicaces() {
  for (QWidget* c : std::initializer_list<QWidget*>{DediLabel1, DediLabel2, DediLabel3, DediInfo, DediEdit1, DediEdit2,
                                                   DediMemo, DediEnvoyer, NewsLetterEnvoyer})
    Police(c, -12);
  Police(DediTitre, -16);
  DediTitre->move(8, 184);
  Legende(DediTitre, QStringLiteral("Dédicaces désactivées"));
  DediLabel1->adjustSize();
  DediLabel1->move(DediTitre->x(), DediTitre->y() + 40);
  Legende(DediLabel2, QStringLiteral("Ton mail :"));
  DediLabel2->move(DediLabel1->x(), DediLabel1->y() + 32);
  DediEdit1->move(DediLabel1->x() + DediLabel1->width() + 5, DediLabel1->y() - 4);
  DediEdit2->move(DediEdit1->x(), DediLabel2->y() - 4);
  Legende(DediInfo, QString());
  Couleur(DediInfo, Qt::white);
  DediInfo->setGeometry(DediLabel2->x(), DediEdit2->y() + DediEdit2->height(),
                        DediEdit2->x() + DediEdit2->width() - DediLabel2->x(), 40);
  DediLabel3->adjustSize();
  DediLabel3->move(DediEdit1->x() + DediEdit2->width() + 5, DediEdit1->y() - DediLabel3->height() - 15);
  DediMemo->setGeometry(DediLabel3->x(), DediEdit1->y() - 10, width() - DediLabel3->x() - 10, 75);
  NewsLetterEnvoyer->move(DediMemo->x() + 5, DediMemo->y() + DediMemo->height() + 5);
  Curseur(NewsLetterEnvoyer, Ressources::CurseurClic);
  NewsLetterEnvoyer->hide();
  NewsletterProposee = false;
  DediEnvoyer->move((DediMemo->width() - DediEnvoyer->width()) / 2 + DediMemo->x(), NewsLetterEnvoyer->y());
  Curseur(DediEnvoyer, Ressources::CurseurClic);
}

void TFicheAmpliphonie::RelierControles() {
  const QCursor clic = Ressources::CurseurProgramme(Ressources::CurseurClic);
  for (QObject* objet : children()) {
    if (auto* b = qobject_cast<TImageReactive*>(objet)) {
      connect(b, &TImageReactive::OnMouseDown, this,
              [this](TImageReactive* s, Qt::MouseButton bouton, Qt::KeyboardModifiers etat, int x, int y) {
                ImageReactiveMouseDown(s, bouton, etat, x, y);
              });
      connect(b, &TImageReactive::OnMouseMove, this,
              [this](TImageReactive* s, Qt::MouseButtons boutons, Qt::KeyboardModifiers etat, int x, int y) {
                ImageReactiveMouseMove(s, boutons, etat, x, y);
              });
      connect(b, &TImageReactive::OnMouseUp, this,
              [this](TImageReactive* s, Qt::MouseButton bouton, Qt::KeyboardModifiers etat, int x, int y) {
                ImageReactiveMouseUp(s, bouton, etat, x, y);
              });
      if (b->Reactive() && !b->Curseur()) b->setCurseur(clic);
    } else if (auto* image = qobject_cast<QLabel*>(objet); image && image->property("Image").toBool()) {
      image->installEventFilter(this);  // plain pictures: their presses go to the same handlers
    } else if (auto* boite = qobject_cast<TCaseACocher*>(objet)) {
      boite->CheckColor = QColor(150, 0, 0);
      boite->setCursor(clic);
      const QPoint centre(boite->x() + boite->width() / 2, boite->y() + boite->height() / 2);
      if (FondFenetre.valid(centre)) boite->Color = FondFenetre.pixelColor(centre);
    }
  }
  ImageRoue->installEventFilter(this);  // the mouse wheel over the gear
}

void TFicheAmpliphonie::ConstruirePagesMenu() {
  PagesMenu[1] = {Podcast_Liste,
                  {Podcast_Liste, Podcast_Barre, Podcast_Titre, ImagePodcastPlay, Podcast_Position, Podcast_Fin,
                   ImagePodcastInfo, Podcast_ListeScrollBar, ImagePodcastPause, Podcast_Chargement, ImageRetenter}};
  PagesMenu[2] = {DediEdit1,
                  {DediEdit1, DediEdit2, DediMemo, NewsLetterEnvoyer, DediEnvoyer, DediInfo, DediLabel1, DediLabel2,
                   DediLabel3, DediTitre}};
  PagesMenu[3] = {Option12, {Option12, Option13, Option15, LabelOption12, LabelOption13, LabelOption15}};
  PagesMenu[4] = {nullptr,
                  {AProposCree, AProposMail, AProposCopyright, AProposDesigner, AProposDesigner2, AProposMailDesigner2,
                   AProposDesigner3, AProposPropriete, ImageSiteAuteur}};
  for (int i = 1; i <= 4; ++i)
    for (QWidget* c : PagesMenu[i].controles) {
      c->hide();
      c->setProperty("Tag", c->x());
    }
  for (QWidget* c : PagesMenu[2].controles)
    if (c != DediTitre) c->setEnabled(false);

  // Windowed controls are drawn over the skin's pictures and labels.
  for (QWidget* c : std::initializer_list<QWidget*>{Podcast_Liste, Podcast_ListeScrollBar, Podcast_Barre, Option12,
                                                   Option13, Option15, DediEdit1, DediEdit2, DediMemo, DediEnvoyer,
                                                   NewsLetterEnvoyer})
    c->raise();
}
