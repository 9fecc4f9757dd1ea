// The window's input and drawing: presses on the skin turned into the rooms'
// slots (the press dispatcher), and what the rooms announce put on screen.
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
#include "Preferences.h"
#include "Panneau.h"
#include "PodcastData.h"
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

void TFicheAmpliphonie::ImageReactiveMouseDown(QObject* sender, Qt::MouseButton bouton, Qt::KeyboardModifiers etat,
                                               int x, int y) {
  c_.HorlogeDeplacement->stop();  // any press stops a glide
  const bool gauche = bouton == Qt::LeftButton;
  // Where the cursor was at the press, on the screen.
  auto* controle = qobject_cast<QWidget*>(sender);
  const QPoint souris = controle ? controle->mapToGlobal(QPoint(x, y)) : QCursor::pos();
  QString site = AdresseSite();
  while (site.endsWith(u'/')) site.chop(1);

  // The rules in their order: the first that matches applies.
  const TPodcastData* choisi = lecteurPodcasts_->PodcastChoisi();
  if (sender == c_.ImagePodcastInfo && gauche && choisi && !choisi->UrlSite.isEmpty()) {
    OuvrirAdresse(site + u'/' + choisi->UrlSite);
  } else if (sender == c_.ImageBarreVolume && gauche) {
    // The knob centred on the pressed point, then the press handed over to
    // the knob: moving on with the button held drags it.
    ChangerVolume(VolumeDepuisPosition(c_.ImageBarreVolume->x() + x - 9), false);
    SaisirBoutonVolume(souris);
  } else if (gauche && SurfaceDeDeplacement(sender)) {
    souris_.DecalageSouris = souris - pos();
    souris_.SourisAuClic = souris;
    souris_.PositionAuClic = pos();
    souris_.EtatDeplacement = 1;
  } else if (sender == c_.NombreConnectes && gauche) {
    // While it carries a web address its tag is not -1.
    const QString adresse = c_.NombreConnectes->property("Adresse").toString();
    if (!adresse.isEmpty()) OuvrirAdresse(adresse);
  } else if (sender == c_.ImageFermer && gauche) {
    Fermer();
  } else if (sender == c_.ImageReduire && gauche) {
    Reduire();
  } else if (sender == c_.ImageContacts && gauche) {
    if (!panneau_->ChangementPage() && PageCourante() != 2) panneau_->AppuiRoue(Qt::LeftButton, -2);
  } else if (sender == c_.ImageChat && gauche) {
    OuvrirAdresse(site + QStringLiteral("/~antenne/redirection.php?id=chat"));
  } else if (sender == c_.ErreurConnexion && gauche) {
    OuvrirAdresse(site + QStringLiteral("/~antenne/redirection.php?id=help"));
  } else if (sender == c_.ImageLeSon && gauche) {
    OuvrirAdresse(x == -1 ? site : site + QStringLiteral("/~antenne/redirection.php?id=groupe"));
  } else if (sender == c_.ImageVolume && gauche) {
    SaisirBoutonVolume(souris);
  } else if (sender == c_.ImageVolumePlus && gauche) {
    ChangerVolume(volume_ + 5, false);
  } else if (sender == c_.ImageVolumeMoins && gauche) {
    ChangerVolume(volume_ - 5, false);
  } else if (sender == c_.ImagePodcastPlay && gauche) {
    if (choisi) lecture_->CommandePodcast();
  } else if (sender == c_.ImageRetenter && gauche) {
    annuaire_->DemanderAnnuaire(true);
  } else if (sender == c_.ImagePlay && gauche) {
    // Shift held tries the addresses in random order.
    lecture_->Play(!(etat & Qt::ShiftModifier));
  } else if (sender == c_.ImageStop && gauche) {
    lecture_->Stop();
  } else if ((sender == c_.ImagePause || sender == c_.ImagePodcastPause) && gauche) {
    lecture_->Pause(sender == c_.ImagePodcastPause);
  } else if (sender == c_.ImageSiteAuteur) {
    OuvrirAdresse(SiteAuteur());
  } else if (sender == c_.ImageOptions && gauche) {
    if (!panneau_->ChangementPage() && PageCourante() != 0 && !c_.HorlogeRoue->isActive())
      panneau_->AppuiRoue(Qt::MiddleButton, x);
  } else if (sender == c_.ImageRoue) {
    panneau_->AppuiRoue(bouton, x);
  }
  (void)y;
}

void TFicheAmpliphonie::SaisirBoutonVolume(QPoint souris) {
  souris_.SourisAuClic = souris;
  souris_.PositionAuClic.setX(c_.ImageVolume->x());
  souris_.EtatVolumeSouris = 1;
}

bool TFicheAmpliphonie::Touche(int touche, Qt::KeyboardModifiers modificateurs) {
  const Qt::KeyboardModifiers m = modificateurs & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                                   Qt::MetaModifier);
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

void TFicheAmpliphonie::EtiquetteErreurConnexion(int tag) { c_.ErreurConnexion->setProperty("Tag", tag); }

void TFicheAmpliphonie::CurseurOccupe(bool occupe) {
  // Hidden in the notification area, the listener sees no cursor of ours.
  if (occupe && bureau_->ApplicationCachee()) return;
  if (occupe) QApplication::setOverrideCursor(CurseurPeau(Ressources::CurseurOccupe));
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
