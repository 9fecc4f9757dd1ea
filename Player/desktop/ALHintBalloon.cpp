/*
 * Builds, places, shapes and animates a self-releasing balloon window. PopBalloon measures the
 * room around the anchor, lets the builder size MainPanel, derives the window's geometry and mask
 * from that size, then hands over to Apparaitre. Whether animated or not, the appearance goes
 * through Montrer and ends in TerminerApparition, which starts the lifetime timer. Timeout,
 * deactivation and mouse presses all lead to Liberer, whose liberee_ flag makes later calls and
 * animation steps do nothing.
 */
#include "ALHintBalloon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>
#include <algorithm>
#include <stdexcept>

#include "ParametresBulle.h"

namespace {

// Longest appearing animation: a balloon always comes in the end.
constexpr int kAnimationMaxMs = 10000;

// Uses the primary screen when the anchor's centre is on none, and a fixed 800x600 area when there
// is no screen at all.
QRect EcranDe(const QRect& ancre) {
  QScreen* ecran = QGuiApplication::screenAt(ancre.center());
  if (!ecran) ecran = QGuiApplication::primaryScreen();
  return ecran ? ecran->geometry() : QRect(0, 0, 800, 600);
}

}  // namespace

TALHintBalloon::TALHintBalloon(TAnimationPossible animationPossible)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      MainPanel(new QWidget(this)),
      animationPossible_(std::move(animationPossible)) {
  setObjectName(QStringLiteral("TALHintBalloon"));
  setAutoFillBackground(true);
  MainPanel->setObjectName(QStringLiteral("MainPanel"));
  MainPanel->setAutoFillBackground(true);
  MainPanel->move(0, 0);
  // Lets eventFilter see presses on the panel, which covers the balloon's own surface.
  MainPanel->installEventFilter(this);
  minuteur_.setSingleShot(true);
  connect(&minuteur_, &QTimer::timeout, this, &TALHintBalloon::Liberer);
}

TALHintBalloon::~TALHintBalloon() {
  if (qApp) qApp->removeEventFilter(this);
}

// Changing window flags hides a visible widget, so this belongs before the balloon is shown.
void TALHintBalloon::setPrendreLeFocus(bool oui) {
  prendreLeFocus_ = oui;
  setWindowFlag(Qt::WindowDoesNotAcceptFocus, !oui);
  setAttribute(Qt::WA_ShowWithoutActivating, !oui);
}

bool TALHintBalloon::PopBalloon(const TBuildProc& BuildProc, int X, int Y, QWidget* Control, int Duration, int Position,
                                TALHintBalloonAnimationType AnimationType, unsigned AnimationSpeed) {
  // One showing per balloon: each call of the component builds a new one.
  if (liberee_ || lancee_) return false;
  lancee_ = true;
  // Over another balloon, the window under that one.
  QWidget* actif = QApplication::activeWindow();
  // The other balloon may be about to go, so its HookedForm is taken; otherwise the activation
  // would be handed back to a vanishing window.
  if (auto* autre = qobject_cast<TALHintBalloon*>(actif); autre && autre != this) actif = autre->HookedForm;
  if (actif != this) HookedForm = actif;

  // The anchor: the control's rectangle on the screen, or the point.
  const QRect ancre = Control ? QRect(Control->mapToGlobal(QPoint(0, 0)), Control->size()) : QRect(X, Y, 0, 0);
  const TEspacesBulle espaces = EspacesAutour(EcranDe(ancre), ancre);
  const TQuartBulle quart = PlusGrandQuart(espaces);
  const QString maximum = JoindreParams({QStringLiteral("MainPanelMaxWidth=%1").arg(quart.Taille.width()),
                                         QStringLiteral("MainPanelMaxHeight=%1").arg(quart.Taille.height())});
  // Appended before BuildProc runs, since the builder reads these limits from Params.
  Params = Params.isEmpty() ? maximum : Params + QLatin1Char(';') + maximum;

  try {
    if (BuildProc) BuildProc(*this);
  } catch (const std::invalid_argument&) {
    // The builder found no usable size in Params: no balloon, quietly.
    Liberer();
    return false;
  }

  // Read only after the builder has run: position, window geometry and masks all depend on this
  // size.
  const QSize panneau = MainPanel->size();
  placement_ = PlacerBulle(ancre, ChoisirPosition(espaces, panneau, Position), panneau);
  MainPanel->setGeometry(placement_.Panneau);
  MainPanel->setMask(FormePanneau(panneau, PanelInset));
  setGeometry(placement_.Fenetre);
  // Kept unshifted, as each animation step moves a copy of it; contour_ is derived from it for
  // paintEvent.
  forme_ = FormeBulle(placement_.Fenetre.size(), placement_.Position);
  contour_ = ContourInterieur(forme_);
  setMask(forme_);

  duree_ = std::max(0, Duration);
  // Capped while still unsigned, so a value such as 4000000000 becomes 10000 and not a negative
  // int.
  Apparaitre(AnimationType, static_cast<int>(std::min<unsigned>(AnimationSpeed, kAnimationMaxMs)));
  return true;
}

void TALHintBalloon::Apparaitre(TALHintBalloonAnimationType type, int dureeMs) {
  // The desktop is asked only when the type and duration call for an animation.
  const bool anime = type != batNone && dureeMs > 0 && animationPossible_ && animationPossible_();
  if (!anime) {
    Montrer();
    TerminerApparition();
    return;
  }
  animation_ = new QVariantAnimation(this);
  animation_->setDuration(dureeMs);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this, type](const QVariant& valeur) {
    AppliquerEtape(type, EtapeAnimation(type, size(), valeur.toDouble()));
  });
  connect(animation_, &QVariantAnimation::finished, this, [this, type] {
    // Applies the exact end state before the appearance is declared complete, so that no partial
    // mask or offset remains.
    AppliquerEtape(type, EtapeAnimation(type, size(), 1.0));
    TerminerApparition();
  });
  // Puts the first step in place before the animation starts, so the balloon does not flash at its
  // full shape.
  AppliquerEtape(type, EtapeAnimation(type, size(), 0.0));
  animation_->start();
}

void TALHintBalloon::AppliquerEtape(TALHintBalloonAnimationType type, const TEtapeAnimation& etape) {
  if (liberee_) return;
  // The outline moves with the offset and is then clipped to the part this step reveals.
  const QRegion visible = forme_.translated(etape.Decalage) & etape.Visible;
  // An empty mask would mean no mask at all: stay as we were until something shows.
  if (visible.isEmpty()) return;
  decalage_ = etape.Decalage;
  MainPanel->move(placement_.Panneau.topLeft() + decalage_);
  setMask(visible);
  if (type == batBlend) setWindowOpacity(etape.Opacite);
  // Shown only once a non-empty mask is set, which may be some steps after the start.
  if (!isVisible()) Montrer();
  update();
}

void TALHintBalloon::Montrer() {
  show();
  raise();
  if (prendreLeFocus_) {
    activateWindow();
    setFocus(Qt::PopupFocusReason);
  }
  update();
  // Presses on the program's other windows release the balloon; the press
  // being delivered now (the one that asked for the balloon) does not.
  QTimer::singleShot(0, this, [this] {
    if (!liberee_ && qApp) qApp->installEventFilter(this);
  });
}

void TALHintBalloon::TerminerApparition() {
  if (liberee_ || apparue_) return;
  apparue_ = true;
  // Started after the animation, so Duration counts from full appearance; at 0 no timer runs.
  if (duree_ > 0) minuteur_.start(duree_);
  Q_EMIT Affichee();
}

void TALHintBalloon::Liberer() {
  if (liberee_) return;
  // Set first, because handing over the activation or hiding can deactivate this window and call
  // Liberer again through event.
  liberee_ = true;
  minuteur_.stop();
  if (animation_) animation_->stop();
  if (qApp) qApp->removeEventFilter(this);
  // Must precede hide, after which this window would no longer be the active one.
  if (HookedForm && isActiveWindow()) HookedForm->activateWindow();
  hide();
  Q_EMIT Liberee();
  // Deferred because Liberer can run inside this object's own event handlers, which still use it
  // on return.
  deleteLater();
}

bool TALHintBalloon::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowActivate:
      activee_ = true;
      break;
    case QEvent::WindowDeactivate:
      // A deactivation counts only after a first activation, so one arriving while the window is
      // still being shown does not release it.
      if (activee_ && prendreLeFocus_) Liberer();
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

// Serves two registrations: the one on MainPanel from the constructor and the application-wide one
// from Montrer. A press on the panel is consumed; a press on another window releases the balloon
// but still reaches its target.
bool TALHintBalloon::eventFilter(QObject* objet, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && !liberee_) {
    if (objet == MainPanel) {
      Liberer();
      return true;
    }
    // A press on another window of the program (the application's filter).
    const auto* widget = qobject_cast<QWidget*>(objet);
    // The application's filter also sees objects that are not widgets; the cast gives null for
    // them and they are passed over.
    if (widget && widget->window() != this) Liberer();
  }
  return QWidget::eventFilter(objet, e);
}

void TALHintBalloon::mousePressEvent(QMouseEvent* e) {
  e->accept();
  Liberer();
}

void TALHintBalloon::paintEvent(QPaintEvent*) {
  // The background comes from the palette; here the one-pixel black line
  // along the outline.
  QPainter peintre(this);
  // Shifted by the same offset as the panel and the mask, so the line stays on the edge during a
  // sliding animation.
  for (const QRect& r : contour_.translated(decalage_)) peintre.fillRect(r, Qt::black);
}
