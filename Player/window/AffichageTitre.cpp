// The now-playing display on screen: the labels Titre and Artiste, their
// hints and copy menu, the tray tip, and the spectrum's display step. The
// rooms decide; this draws what they announce.
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QMenu>

#include "FicheAmpliphonie.h"
#include "MiniSpectrum.h"
#include "MiseEnPageTitre.h"
#include "Outils.h"
#include "PiconeBarreTache.h"
#include "Texte.h"
#include "TitreArtiste.h"
#include "UniteSon.h"

namespace {

void ColorerEtiquette(QLabel* etiquette, const QColor& couleur) {
  QPalette palette = etiquette->palette();
  if (palette.color(QPalette::WindowText) == couleur) return;
  palette.setColor(QPalette::WindowText, couleur);
  etiquette->setPalette(palette);
}

// One line of a layout on its label (auto-sized: as wide as its caption).
void AppliquerLigne(QLabel* etiquette, const TLigneTitre& ligne, const TMiseEnPageTitre& page) {
  if (ligne.TaillePixels > 0) {
    QFont police = etiquette->font();
    police.setPixelSize(ligne.TaillePixels);
    etiquette->setFont(police);
  }
  etiquette->setText(TexteAffiche(ligne.Legende));
  if (!ligne.Defilement.Texte.isEmpty()) {
    // A scrolling line takes its whole column once, at its layout: its steps
    // then change the caption alone (left-aligned, so it shows as an
    // auto-sized label would), with no resize nor relayout per step.
    etiquette->setFixedSize(ligne.Defilement.Largeur, etiquette->sizeHint().height());
  } else {
    etiquette->setMinimumSize(0, 0);
    etiquette->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    etiquette->adjustSize();
  }
  if (ligne.TaillePixels > 0) etiquette->move(ligne.Gauche, ligne.Haut);
  // The hint holds "&" single: doubled back to the system's form for display.
  const QString astuce = Remplacer(QStringLiteral("&"), QStringLiteral("&&"), page.Astuce);
  etiquette->setToolTip(page.AstucesActives ? TexteInfoBulle(astuce) : QString());
  // The copy menu comes with a layout and goes with the idle state.
  etiquette->setContextMenuPolicy(page.CopierActif ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
  // The idle state empties the labels at once.
  if (ligne.Legende.isEmpty()) etiquette->repaint();
}

}  // namespace

void TFicheAmpliphonie::AppliquerMiseEnPageTitre(const TMiseEnPageTitre& page) {
  AppliquerLigne(c_.Titre, page.Titre, page);
  AppliquerLigne(c_.Artiste, page.Artiste, page);
  c_.Copier->setEnabled(page.CopierActif);
}

void TFicheAmpliphonie::AppliquerCouleurTitre(const QColor& couleur) {
  ColorerEtiquette(c_.Titre, couleur);
  ColorerEtiquette(c_.Artiste, couleur);
}

void TFicheAmpliphonie::AppliquerInfoBulle(const QString& infoBulle) {
  // The display keeps "&&&" for one "&" (what the Windows notification area
  // needs); the tray icon takes the system's form, "&&" for one "&".
  c_.PIcone->setHint(Remplacer(QStringLiteral("&&&"), QStringLiteral("&&"), infoBulle));
}

void TFicheAmpliphonie::CopierClick() {
  if (const auto texte = titreArtiste_->TexteACopier()) QApplication::clipboard()->setText(*texte);
}

void TFicheAmpliphonie::AfficherSpectre(const TSpectre& niveaux) {
  // HorlogeSpectrum's display step: drawn only while playback keeps the
  // spectrum enabled (window shown, a stream open); the levels come from
  // playback's one reading.
  if (!c_.Spectre->isEnabled()) return;
  // Only the bars that moved are repainted (with the skin and the lines
  // under them).
  c_.Spectre->Actualiser(niveaux);
}
