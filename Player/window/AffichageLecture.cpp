// Playback on screen: what the playback room announces (the pictures of the
// modes, the spectrum, the tray menu, the connection label's hint) and the
// tray menu's two playback items.
#include <QAction>
#include <QApplication>
#include <QLabel>

#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Lecture.h"
#include "MiniSpectrum.h"
#include "Panneau.h"
#include "Ressources.h"
#include "Texte.h"

namespace {

// A podcast picture hidden keeps its page mark at 1, so that the page slide
// leaves it hidden; shown, at 0. It is on screen only with its page. A mark
// that does not change leaves the picture to the page slide, which may be
// bringing the page in.
void MontrerMarque(TPanneau& panneau, QWidget* c, bool montre, bool pageMontree) {
  if (panneau.MarquePage(c) == (montre ? 0 : 1)) return;
  panneau.setMarquePage(c, montre ? 0 : 1);
  c->setVisible(montre && pageMontree);
}

}  // namespace

void TFicheAmpliphonie::AfficherLecture(const TAffichageLecture& a) {
  c_.ImagePlay->setVisible(a.PlayVisible);
  c_.ImagePlay->setReactive(a.PlayReactive);
  c_.ImagePause->setVisible(a.PauseVisible);
  c_.ImagePause->setReactive(a.PauseReactive);
  c_.ImageStop->setReactive(a.StopReactive);
  c_.ImageStop->setCurseur(CurseurPeau(a.StopReactive ? Ressources::CurseurClic : Ressources::CurseurNormal));
  const bool pagePodcasts = PageCourante() == 1;
  MontrerMarque(*panneau_, c_.ImagePodcastPlay, a.PodcastPlayVisible, pagePodcasts);
  c_.ImagePodcastPlay->setReactive(a.PodcastPlayReactive);
  MontrerMarque(*panneau_, c_.ImagePodcastPause, a.PodcastPauseVisible, pagePodcasts);
  c_.ImagePodcastPause->setReactive(a.PodcastPauseReactive);
  c_.Spectre->setVisible(a.SpectreVisible);
  c_.MenuPlayPause->setText(a.MenuPlayPause);
  c_.MenuPlayPause->setIcon(QIcon(QString::fromLatin1(Ressources::ImageList4[a.ImageMenuPlayPause])));
  c_.MenuStop->setText(a.MenuStop);
  c_.MenuStop->setIcon(QIcon(QString::fromLatin1(Ressources::ImageList4[a.ImageMenuStop])));
  c_.MenuStop->setEnabled(a.MenuStopActif);
}

void TFicheAmpliphonie::AfficherSpectreActif(bool actif) {
  c_.Spectre->setEnabled(actif);
  c_.Spectre->repaint();
}

void TFicheAmpliphonie::AideErreurConnexion(bool active) {
  c_.ErreurConnexion->setToolTip(active ? TexteInfoBulle(QStringLiteral("Clique ici pour plus d'informations"))
                                        : QString());
}

void TFicheAmpliphonie::MenuPlayPauseClick() {
  // Shift held at the click tries the addresses in random order.
  lecture_->CommandeMenuPlayPause(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
}

void TFicheAmpliphonie::MenuStopClick() { lecture_->CommandeMenuStop(); }
