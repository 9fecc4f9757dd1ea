// The window's keyboard table, the tray menu's playback items, and the
// connection label and busy cursor as the rooms announce them.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Annuaire.h"
#include "Bureau.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "MiniSpectrum.h"
#include "Outils.h"
#include "Panneau.h"
#include "PodcastData.h"
#include "Preferences.h"
#include "Ressources.h"
#include "Texte.h"
#include "UniteSon.h"

#include <functional>

namespace {

// The window sees every key before its controls do: a key of its table is
// taken, any other goes on to the control (and to its parents, each seen here
// again with the same answer).
class TApercuClavier : public QObject {
 public:
  TApercuClavier(QWidget* fenetre, std::function<bool(int, Qt::KeyboardModifiers)> touche)
      : QObject(fenetre), fenetre_(fenetre), touche_(std::move(touche)) {}

  bool eventFilter(QObject* objet, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !objet->isWidgetType()) return false;
    if (static_cast<QWidget*>(objet)->window() != fenetre_) return false;
    const auto* touche = static_cast<QKeyEvent*>(e);
    return touche_(touche->key(), touche->modifiers());
  }

 private:
  QWidget* fenetre_;
  std::function<bool(int, Qt::KeyboardModifiers)> touche_;
};

}  // namespace

void TFicheAmpliphonie::InstallerApercuClavier() {
  qApp->installEventFilter(MarquerFiltre(
      new TApercuClavier(this, [this](int touche, Qt::KeyboardModifiers m) { return Touche(touche, m); })));
}

bool TFicheAmpliphonie::Touche(int touche, Qt::KeyboardModifiers modificateurs) {
  const Qt::KeyboardModifiers m =
      modificateurs & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  auto appui = [this](QObject* image) { ImageReactiveMouseDown(image, Qt::LeftButton, Qt::NoModifier, -1, -1); };
  if (touche == Qt::Key_Escape && m == Qt::NoModifier) {
    Reduire();
  } else if (touche == Qt::Key_E && (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::AltModifier))) {
    preferences_.Enregistrer();  // the editor opens what the program holds
    OuvrirFichierReglages(preferences_.FichierIni());
  } else if (touche == Qt::Key_P && (m & Qt::ControlModifier)) {
    MenuPlayPauseClick();
  } else if (touche == Qt::Key_S && m == Qt::ControlModifier) {
    MenuStopClick();
  } else if (touche == Qt::Key_O && m == Qt::AltModifier) {
    panneau_->AppuiRoue(Qt::LeftButton, -1);
  } else if (touche == Qt::Key_C && m == Qt::AltModifier) {
    appui(c_.ImageOptions);
  } else if (touche == Qt::Key_Right && m == Qt::AltModifier) {
    appui(c_.ImageVolumePlus);
  } else if (touche == Qt::Key_Left && m == Qt::AltModifier) {
    appui(c_.ImageVolumeMoins);
  } else if ((touche == Qt::Key_F4 || touche == Qt::Key_Space) && m == Qt::AltModifier) {
    Reduire();  // Alt + F4 minimises: only the close commands end the program
  } else if (touche == Qt::Key_Space && m == Qt::NoModifier && PageCourante() == 1 &&
             lecteurPodcasts_->PodcastChoisi()) {
    appui(son_->PodcastEnCours() ? static_cast<QObject*>(c_.ImagePodcastPause) : c_.ImagePodcastPlay);
  } else {
    return false;
  }
  return true;
}

void TFicheAmpliphonie::AfficherErreurConnexion(bool visible) { c_.ErreurConnexion->setVisible(visible); }

void TFicheAmpliphonie::LegendeErreurConnexion(const QString& legende) {
  // Each attempt's caption comes from the sound unit's connection thread
  // through the event loop; it is painted at once, so that the caption of an
  // attempt that the next one follows quickly is seen all the same.
  c_.ErreurConnexion->setText(TexteAffiche(legende));
  c_.ErreurConnexion->repaint();
}

void TFicheAmpliphonie::CurseurOccupe(bool occupe) {
  // Hidden in the notification area, the listener sees no cursor of ours.
  if (occupe && bureau_->ApplicationCachee()) return;
  if (occupe)
    QApplication::setOverrideCursor(CurseurPeau(Ressources::CurseurOccupe));
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
