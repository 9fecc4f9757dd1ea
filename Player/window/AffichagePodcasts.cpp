// The podcast page on screen: the list view with its row painter and its
// scroll bar, the podcast player's controls, and the podcast entries of the
// press dispatcher and of the keyboard. The podcasts room decides; this
// draws what it announces.
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStyle>

#include "ALScrollBar.h"
#include "BarrePodcast.h"
#include "Construction.h"
#include "CustomViewReportItem.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "ListePodcasts.h"
#include "ModelePodcasts.h"
#include "Outils.h"
#include "Panneau.h"
#include "Ressources.h"
#include "Texte.h"
#include "UniteSon.h"

void TFicheAmpliphonie::PreparerListePodcasts() {
  auto* peintre = new TCustomViewReportItem(c_.Podcast_Liste);
  peintre->DefinirIcones({ImageDemarrage(QString::fromLatin1(Ressources::IconesPng[0])),
                          ImageDemarrage(QString::fromLatin1(Ressources::IconesPng[1])),
                          ImageDemarrage(QString::fromLatin1(Ressources::IconesPng[2]))});
  c_.Podcast_Liste->setItemDelegate(peintre);
  c_.Podcast_Liste->setModel(lecteurPodcasts_->Modele());
  // The room's selection replaces the one the view made for itself.
  QItemSelectionModel* propre = c_.Podcast_Liste->selectionModel();
  c_.Podcast_Liste->setSelectionModel(lecteurPodcasts_->Selection());
  delete propre;
  c_.Podcast_Liste->DefinirFond(&c_.FondFenetre);
  panneau_->setMarquePage(c_.Podcast_ListeScrollBar, 1);  // the list's paint shows it when needed
}

// A podcast control shown gets the page mark 0 (the page slide shows it
// with its page), hidden the mark 1; it is on screen only on its page.
void TFicheAmpliphonie::MarquerPodcast(QWidget* c, bool montre) {
  panneau_->setMarquePage(c, montre ? 0 : 1);
  c->setVisible(montre && PageCourante() == 1);
}

void TFicheAmpliphonie::AfficherListePodcasts(bool disponible) {
  QLabel* titre = c_.Podcast_Titre;
  titre->setText(TexteAffiche(disponible ? QStringLiteral("Podcasts disponibles :")
                                         : QStringLiteral("Aucun podcast disponible actuellement")));
  titre->adjustSize();
  if (disponible)
    titre->move(8, 184);
  else
    titre->move((width() - titre->width()) / 2, 230);
  panneau_->setDomicile(titre, titre->x());  // its home place for the page slide
  MarquerPodcast(c_.Podcast_Liste, disponible);
  MarquerPodcast(c_.ImageRetenter, !disponible);
}

void TFicheAmpliphonie::AfficherPodcastChoisi(bool choisi) {
  for (QWidget* c : std::initializer_list<QWidget*>{c_.Podcast_Barre, c_.ImagePodcastPlay, c_.Podcast_Position,
                                                    c_.Podcast_Fin, c_.ImagePodcastInfo})
    MarquerPodcast(c, choisi);
  MarquerPodcast(c_.ImagePodcastPause, false);
  if (!choisi) MarquerPodcast(c_.Podcast_ListeScrollBar, false);  // the list's next paint decides
}

void TFicheAmpliphonie::AfficherInfoPodcast(const QString& nom, bool reactive) {
  c_.ImagePodcastInfo->setHint(QStringLiteral("En savoir plus sur ") + nom);
  c_.ImagePodcastInfo->setReactive(reactive);
}

void TFicheAmpliphonie::AfficherBarrePodcast(int maximum, int position, bool active) {
  TBarrePodcast* barre = c_.Podcast_Barre;
  barre->MiseAJour = 1;
  barre->setMaximum(maximum);
  barre->setValue(position);
  barre->setEnabled(active);
  barre->MiseAJour = 0;
}

void TFicheAmpliphonie::AfficherChargementPodcast(bool visible) { MarquerPodcast(c_.Podcast_Chargement, visible); }

// --- the list and its scroll bar move together

void TFicheAmpliphonie::Podcast_ListeScrollBarScroll(int position) {
  TPodcastScrollBar* barre = c_.Podcast_ListeScrollBar;
  if (barre->MiseAJour) return;
  barre->MiseAJour = 1;
  c_.Podcast_Liste->DefinirDecalage(position);
  barre->MiseAJour = 0;
}

void TFicheAmpliphonie::Podcast_ListeScroll(int decalage) {
  TPodcastScrollBar* barre = c_.Podcast_ListeScrollBar;
  if (barre->MiseAJour) return;
  barre->MiseAJour = 1;
  barre->setPosition(decalage);
  barre->MiseAJour = 0;
}

void TFicheAmpliphonie::Podcast_ListeAfterPaint() {
  TListePodcasts* liste = c_.Podcast_Liste;
  TPodcastScrollBar* barre = c_.Podcast_ListeScrollBar;
  if (barre->MiseAJour) return;
  barre->MiseAJour = 1;
  const int contenu = liste->HauteurContenu();
  barre->setMax(std::max(0, contenu - liste->height()));
  const int fleche = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const bool besoin = liste->viewport()->height() < contenu - 1 && liste->width() > fleche;
  if (besoin && barre->isHidden())
    MarquerPodcast(barre, true);
  else if (!besoin && !barre->isHidden())
    MarquerPodcast(barre, false);
  // The list takes the bar's place when there is no bar.
  const int largeur = besoin ? barre->x() - liste->x() : barre->x() + barre->width() - liste->x();
  if (largeur != liste->width()) liste->resize(largeur, liste->height());
  barre->MiseAJour = 0;
}
