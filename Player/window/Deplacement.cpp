// The window moved by hand: the drag surfaces, the window's and the volume
// knob's drags, the throw and the glide over the screens, and the hook that
// sees the application's mouse input (hover clean-up, the wheel).
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include "Connectes.h"
#include "FicheAmpliphonie.h"
#include "Geometrie.h"
#include "ImageReactive.h"
#include "Lecture.h"
#include "ListePodcasts.h"
#include "MiniSpectrum.h"
#include "Preferences.h"

namespace {

// Sees every mouse move and wheel turn of the application before its target.
class TCrochetApplication : public QObject {
 public:
  TCrochetApplication(QObject* parent, std::function<bool(QObject*, QEvent*)> crochet)
      : QObject(parent), crochet_(std::move(crochet)) {}
  bool eventFilter(QObject* objet, QEvent* e) override {
    if (e->type() != QEvent::MouseMove && e->type() != QEvent::Wheel) return false;
    return crochet_(objet, e);
  }

 private:
  std::function<bool(QObject*, QEvent*)> crochet_;
};

QPoint Global(const QMouseEvent* e) { return e->globalPosition().toPoint(); }

}  // namespace

std::optional<int> TFicheAmpliphonie::TagEtiquette(const QWidget* label) const {
  if (label == c_.Titre || label == c_.Artiste) return -1;
  // While the hosts' message carries a link, a press opens it.
  if (label == c_.NombreConnectes) return connectes_->MessageEnCours().Lien.isEmpty() ? -1 : 0;
  if (label == c_.ErreurConnexion) return lecture_->TagErreurConnexion();
  return std::nullopt;
}

bool TFicheAmpliphonie::EtiquetteInerte(const QWidget* label) const {
  if (!qobject_cast<const QLabel*>(label)) return false;
  if (TagEtiquette(label) == -1) return true;
  for (int page = 1; page <= 4; ++page)
    if (c_.PagesMenu[page].controles.contains(const_cast<QWidget*>(label))) return true;
  return false;
}

bool TFicheAmpliphonie::SurfaceDeDeplacement(const QObject* c) const {
  if (c == c_.Spectre || c == c_.ImageLogo) return true;
  const auto* label = qobject_cast<const QLabel*>(c);
  if (!label || label->parent() != this) return false;
  // A plain picture with the default cursor: the background and the overlays.
  if (label->property("Image").toBool()) return !label->testAttribute(Qt::WA_SetCursor);
  return EtiquetteInerte(label);
}

void TFicheAmpliphonie::InstallerComportement() {
  // The labels reach the dispatcher (FiltreSouris sorts out those with a
  // handler of their own).
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (!label->property("Image").toBool()) label->installEventFilter(this);
  for (TImageReactive* b : findChildren<TImageReactive*>(Qt::FindDirectChildrenOnly)) {
    // The button under the mouse, as it lights up or sees a move.
    connect(b, &TImageReactive::OnMouseEnter, this, [this](TImageReactive* s) {
      if (s->Reactive()) imageSurvolee_ = s;
    });
    connect(b, &TImageReactive::OnMouseMove, this,
            [this](TImageReactive* s, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
              imageSurvolee_ = s;
              ImageReactiveMouseMove(s, s->mapToGlobal(QPoint(x, y)));
            });
    connect(b, &TImageReactive::OnMouseUp, this,
            [this](TImageReactive* s, Qt::MouseButton bouton, Qt::KeyboardModifiers, int x, int y) {
              ImageReactiveMouseUp(s, bouton, s->mapToGlobal(QPoint(x, y)));
            });
  }
  c_.Spectre->installEventFilter(this);
  connect(horlogeDeplacement_, &QTimer::timeout, this, &TFicheAmpliphonie::HorlogeDeplacementTimer);
  qApp->installEventFilter(MarquerFiltre(
      new TCrochetApplication(this, [this](QObject* o, QEvent* e) { return ApplicationEvents1Message(o, e); })));
}

bool TFicheAmpliphonie::FiltreSouris(QObject* objet, QEvent* e) {
  if (objet == c_.LabelOption12 || objet == c_.LabelOption13 || objet == c_.LabelOption15 ||
      objet == c_.LabelOptionNotifications) {
    if (e->type() == QEvent::MouseButtonPress)
      LabelOption11MouseDown(static_cast<QLabel*>(objet), static_cast<QMouseEvent*>(e)->button());
    return false;
  }
  if (objet == c_.AProposMail || objet == c_.AProposMailDesigner2 || objet == c_.NouvelleVersion) return false;
  auto* m = static_cast<QMouseEvent*>(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      const QPoint p = m->position().toPoint();
      ImageReactiveMouseDown(objet, m->button(), m->modifiers(), p.x(), p.y());
      break;
    }
    case QEvent::MouseMove:
      ImageReactiveMouseMove(objet, Global(m));
      break;
    case QEvent::MouseButtonRelease:
      ImageReactiveMouseUp(objet, m->button(), Global(m));
      break;
    default:
      break;
  }
  return false;
}

void TFicheAmpliphonie::ImageReactiveMouseMove(QObject* sender, QPoint souris) {
  if (SurfaceDeDeplacement(sender)) {
    if (souris_.EtatDeplacement == 1) {
      souris_.EtatDeplacement = 2;  // the first move only arms the drag
    } else if (souris_.EtatDeplacement == 2) {
      CacherCurseur(true);
      const QPoint place =
          Glisse::PositionTiree(souris, souris_.SourisAuClic, souris_.PositionAuClic, size(), ZoneEcran());
      move(place);
      // Stopped by an edge: the hidden cursor stays at its grab point.
      const QPoint prise = place + souris_.DecalageSouris;
      if (souris != prise) {
        QCursor::setPos(prise);
        repaint();
      }
      if (!horlogeDeplacement_->isActive()) {
        souris_.ModeDeplacement = 0;
        souris_.Glissement = Glisse::Lancer(place, place);
        horlogeDeplacement_->start(Glisse::kIntervalleEchantillonMs);
      }
    }
  } else if (sender == c_.ImageVolume || (sender == c_.ImageBarreVolume && souris_.EtatVolumeSouris != 0)) {
    // The bar holds the mouse after a press on it that was handed to the knob.
    if (souris_.EtatVolumeSouris == 1) {
      souris_.EtatVolumeSouris = 2;
    } else if (souris_.EtatVolumeSouris == 2) {
      ChangerVolume(VolumeDepuisPosition(souris.x() + souris_.PositionAuClic.x() - souris_.SourisAuClic.x()), false);
    }
  }
}

void TFicheAmpliphonie::ImageReactiveMouseUp(QObject* sender, Qt::MouseButton bouton, QPoint) {
  if (bouton != Qt::LeftButton) return;
  if (SurfaceDeDeplacement(sender)) {
    // A release with no press of ours before it (the press went to another
    // control) moves nothing.
    if (souris_.EtatDeplacement == 0) return;
    CacherCurseur(false);
    const bool deplacee = souris_.EtatDeplacement == 2;
    souris_.EtatDeplacement = 0;
    if (deplacee) QCursor::setPos(pos() + souris_.DecalageSouris);
    if (horlogeDeplacement_->isActive()) {
      // The throw: the way covered since the last sample.
      souris_.ModeDeplacement = 1;
      horlogeDeplacement_->setInterval(
          Geometrie::Arrondi(horlogeDeplacement_->interval() / double(Glisse::kDiviseurVitesse)));
      const QPoint echantillon(qRound(souris_.Glissement.px), qRound(souris_.Glissement.py));
      souris_.Glissement = Glisse::Lancer(pos(), echantillon);
      if (Glisse::Arrete(souris_.Glissement)) horlogeDeplacement_->stop();
    }
    EnregistrerPosition();
  } else if (sender == c_.ImageVolume || sender == c_.ImageBarreVolume) {
    souris_.EtatVolumeSouris = 0;
  }
}

void TFicheAmpliphonie::HorlogeDeplacementTimer() {
  if (souris_.ModeDeplacement == 0) {
    // Sampling while dragged: the throw's speed is the way since this sample.
    souris_.Glissement.px = static_cast<float>(x());
    souris_.Glissement.py = static_cast<float>(y());
    return;
  }
  move(Glisse::Pas(souris_.Glissement, size(), ZoneEcran()));
  const qint64 maintenant = QDeadlineTimer::current().deadline();  // a steady clock, in ms
  if (std::abs(maintenant - souris_.DerniereSauvegardePosition) > Glisse::kSauvegardeMs) {
    EnregistrerPosition();
    souris_.DerniereSauvegardePosition = maintenant;
  }
  if (Glisse::Arrete(souris_.Glissement)) {
    horlogeDeplacement_->stop();
    // Where it stopped, even within 50 ms of the last write: the next start
    // puts it there.
    EnregistrerPosition();
  }
}

void TFicheAmpliphonie::EnregistrerPosition() {
  // A settings file that cannot be written leaves the glide going.
  preferences_.setPosition(pos());
}

void TFicheAmpliphonie::CacherCurseur(bool cacher) {
  if (cacher == souris_.CurseurCache) return;
  souris_.CurseurCache = cacher;
  if (cacher)
    QApplication::setOverrideCursor(Qt::BlankCursor);
  else
    QApplication::restoreOverrideCursor();
}

bool TFicheAmpliphonie::ApplicationEvents1Message(QObject* objet, QEvent* e) {
  if (!objet->isWidgetType()) return false;
  if (e->type() == QEvent::MouseMove) {
    // A hover left behind when the mouse went too fast for its control to see
    // it leave.
    TImageReactive* survolee = imageSurvolee_;
    if (!survolee) return false;
    const QPoint souris = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    const QPoint ici = mapFromGlobal(souris);
    QWidget* dessous = rect().contains(ici) ? childAt(ici) : nullptr;
    if (dessous != survolee) {
      QEvent sortie(QEvent::Leave);
      QApplication::sendEvent(survolee, &sortie);
      imageSurvolee_ = nullptr;
    }
    return false;
  }
  // The wheel over the podcast list gives it the focus first; over the gear it
  // turns it (eventFilter).
  auto* cible = static_cast<QWidget*>(objet);
  if (cible->window() != this) return false;
  QWidget* liste = c_.Podcast_Liste;
  if ((cible == liste || liste->isAncestorOf(cible)) && !liste->hasFocus() && liste->focusPolicy() != Qt::NoFocus &&
      liste->isEnabled() && liste->isVisible()) {
    liste->setFocus(Qt::MouseFocusReason);
  }
  return false;
}
