/*
 * Draws a scroll bar on a plain QWidget and turns presses, drags and timer ticks into a position.
 * The bar is cut along its length into two buttons, two track parts and the scroller; painting and
 * hit testing read the same rectangles. A new size, direction or button width rebuilds them
 * through CalculerBoutons, which ends in CalculerCurseur; a new position or range needs only the
 * latter. Position changes go through DeplacerPosition, which emits the signals. Appui records
 * what was pressed, and mouseMoveEvent and Repetition act on it until the release clears it.
 */
#include "ALScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

TAlCustomScrollBar::TAlCustomScrollBar(QWidget* owner) : QWidget(owner) {
  Color = palette().color(QPalette::Button);
  repetition_.setObjectName(QStringLiteral("Repetition"));
  repetition_.setInterval(kIntervalleRepetitionMs);
  repetition_.setTimerType(Qt::PreciseTimer);
  connect(&repetition_, &QTimer::timeout, this, &TAlCustomScrollBar::Repetition);
  resize(150, 18);
  // Qt holds back the resize event of a widget not yet shown, so the zones are computed here at
  // once.
  CalculerBoutons();
}

// Rectangle across the full thickness of the bar, from debut up to but not including fin; reversed
// bounds give an empty one.
QRect TAlCustomScrollBar::Bande(int debut, int fin) const {
  const int l = std::max(0, fin - debut);
  return kind_ == Qt::Vertical ? QRect(0, debut, width(), l) : QRect(debut, 0, l, height());
}

namespace {

// The arrow of a button: the button made square (its longer side shrunk
// equally at both ends), a triangle of base w = (side - 1) div 2, made odd,
// and height w div 2 + 1, centred, its apex towards `sens` (0 up, 1 down,
// 2 left, 3 right).
QPolygon Triangle(const QRect& bouton, int sens) {
  QRect carre = bouton;
  const int ecart = bouton.width() - bouton.height();
  if (ecart > 0)
    carre.adjust(ecart / 2, 0, -(ecart / 2), 0);
  else if (ecart < 0)
    carre.adjust(0, -ecart / 2, 0, ecart / 2);
  const bool vertical = sens <= 1;
  const int cote = vertical ? carre.width() : carre.height();
  int w = (cote - 1) / 2;
  // An odd base puts the apex on a single middle pixel. For a side of 18, w goes from 8 to 9 and h
  // is 5, so the triangle widens by one pixel on each side per row.
  if (w % 2 == 0) ++w;
  const int h = w / 2 + 1;
  if (cote <= 0) return {};
  if (vertical) {
    const int x0 = carre.left() + (carre.width() - w) / 2;
    const int haut = carre.top() + (carre.height() - h) / 2;
    const int sommetX = x0 + w / 2;
    if (sens == 0) return QPolygon({QPoint(sommetX, haut), QPoint(x0 + w - 1, haut + h - 1), QPoint(x0, haut + h - 1)});
    return QPolygon({QPoint(x0, haut), QPoint(x0 + w - 1, haut), QPoint(sommetX, haut + h - 1)});
  }
  const int y0 = carre.top() + (carre.height() - w) / 2;
  const int gauche = carre.left() + (carre.width() - h) / 2;
  const int sommetY = y0 + w / 2;
  if (sens == 2)
    return QPolygon({QPoint(gauche, sommetY), QPoint(gauche + h - 1, y0), QPoint(gauche + h - 1, y0 + w - 1)});
  return QPolygon({QPoint(gauche, y0), QPoint(gauche + h - 1, sommetY), QPoint(gauche, y0 + w - 1)});
}

}  // namespace

// Brings the zones up to date when the size changed but the resize event has not come yet. Code
// that reads zones_ outside the recalculation calls this first.
void TAlCustomScrollBar::Disposer() const {
  if (size() != tailleCalculee_) CalculerBoutons();
}

void TAlCustomScrollBar::CalculerBoutons() const {
  tailleCalculee_ = size();
  const int l = Longueur();
  // Half the length at most, so the two buttons cannot overlap. buttonWidth_ keeps its value, and
  // the buttons widen again when the bar grows.
  const int b = buttonWidth_ < 0 ? 0 : std::min(buttonWidth_, l / 2);
  longueurBouton_ = b;
  // The "Down" zones lie at the start of the bar (left or top) and lower the position; the "Up"
  // zones lie at the end and raise it.
  zones_[saBtnArrowDown] = Bande(0, b);
  zones_[saBtnArrowUp] = Bande(l - b, l);
  const bool vertical = kind_ == Qt::Vertical;
  flecheDebut_ = Triangle(zones_[saBtnArrowDown], vertical ? 0 : 2);
  flecheFin_ = Triangle(zones_[saBtnArrowUp], vertical ? 1 : 3);
  CalculerCurseur();
}

void TAlCustomScrollBar::CalculerCurseur() const {
  const int debutPiste = longueurBouton_;
  const int finPiste = Longueur() - longueurBouton_;
  const int t = finPiste - debutPiste;
  int debut = debutPiste;
  int fin = debutPiste;
  // Without room for the scroller, debut and fin both stay at the track's start: saTrackDown and
  // saScroller are empty and saTrackUp takes the whole track.
  scrollerVisible_ = t > scrollerWidth_;
  if (scrollerVisible_) {
    const double p = max_ <= 0 ? 0.0 : double(position_) / double(max_) * 100.0;
    // With a length of 150, buttons of 18 and a scroller of 30, the track is 114 and the travel
    // 84; position 50 of 100 puts the scroller at 18 + 42 = 60, up to 90. mouseMoveEvent inverts
    // this formula, so the two must change together.
    debut = debutPiste + int(std::nearbyint(double(t - scrollerWidth_) * p / 100.0));
    fin = debut + scrollerWidth_;
  }
  zones_[saScroller] = Bande(debut, fin);
  zones_[saTrackDown] = Bande(debutPiste, debut);
  zones_[saTrackUp] = Bande(fin, finPiste);
  zones_[saNone] = QRect();
}

// --- setters

void TAlCustomScrollBar::setKind(Qt::Orientation v) {
  if (v == kind_) return;
  kind_ = v;
  CalculerBoutons();
  update();
}

void TAlCustomScrollBar::setButtonWidth(int v) {
  const int w = v < 0 ? 0 : std::min(v, Longueur() / 2);
  if (w == buttonWidth_) return;
  buttonWidth_ = w;
  CalculerBoutons();
  update();
}

void TAlCustomScrollBar::setScrollerWidth(int v) {
  const int w = std::max(v, 3);
  if (w == scrollerWidth_) return;
  scrollerWidth_ = w;
  CalculerCurseur();
  update();
}

void TAlCustomScrollBar::setPosition(int v) {
  if (!isEnabled()) return;
  DeplacerPosition(v);
}

// Moves the position even on a disabled bar, which setPosition refuses. position_ is stored before
// the signals, so a slot that sets the same value again stops at the equality test. OnScroll comes
// before the scroller's zones are recomputed, OnChange after.
void TAlCustomScrollBar::DeplacerPosition(int v) {
  // std::clamp needs its upper bound not below the lower one, hence the inner max.
  const int nouvelle = std::clamp(v, min_, std::max(min_, max_));
  if (nouvelle == position_) return;
  Disposer();
  position_ = nouvelle;
  Q_EMIT OnScroll(kDefilementPosition, position_);
  CalculerCurseur();
  update(zones_[saTrackDown].united(zones_[saScroller]).united(zones_[saTrackUp]));
  Q_EMIT OnChange();
}

void TAlCustomScrollBar::setMax(int v) {
  if (v == max_ || v < 0 || v < min_) return;
  max_ = v;
  // A disabled bar ignores setPosition: its position still follows its maximum.
  if (position_ > v) DeplacerPosition(v);
  CalculerCurseur();
  update();
}

void TAlCustomScrollBar::setMin(int v) {
  if (v == min_ || v < 0 || v > max_) return;
  min_ = v;
  CalculerCurseur();
  update();
}

void TAlCustomScrollBar::setLargeChange(int v) {
  // The small step may not exceed the large one, and a refused value is dropped silently. To raise
  // both, set the large one first: with a large step of 10, a small step of 20 is ignored.
  if (v != largeChange_ && v >= smallChange_ && v > 0) largeChange_ = v;
}

void TAlCustomScrollBar::setSmallChange(int v) {
  if (v != smallChange_ && v > 0 && v < largeChange_) smallChange_ = v;
}

void TAlCustomScrollBar::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::EnabledChange) return;
  // Disabled: back to the start first, with its events.
  if (!isEnabled()) DeplacerPosition(0);
  update();
}

void TAlCustomScrollBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  CalculerBoutons();
}

// --- painting

void TAlCustomScrollBar::paintEvent(QPaintEvent*) {
  Disposer();
  QPainter p(this);
  // This loop and the one in Appui rely on the area values running without gaps from
  // saBtnArrowDown to saScroller.
  for (int zone = saBtnArrowDown; zone <= saScroller; ++zone) PeindreZone(p, TALScrollbarArea(zone));
}

void TAlCustomScrollBar::PeindreZone(QPainter& p, TALScrollbarArea zone) {
  bool continuer = true;
  // A slot that clears the flag replaces the default drawing of this zone. It needs a direct
  // connection, since the pointer is to a local variable.
  Q_EMIT OnPaint(&continuer, zone);
  if (!continuer) return;
  QRect r = zones_[std::size_t(zone)];
  const bool vertical = kind_ == Qt::Vertical;
  if (zone == saTrackUp && !isEnabled() && scrollerVisible_) {
    // The track covers the place of the scroller, which is not drawn.
    if (vertical)
      r.setTop(r.top() - scrollerWidth_);
    else
      r.setLeft(r.left() - scrollerWidth_);
  }
  if (r.isEmpty()) return;
  const bool curseur = zone == saScroller;
  if (curseur && (!isEnabled() || !scrollerVisible_)) return;
  p.fillRect(r, Color);
  p.setPen(BorderColor);
  p.setBrush(Qt::NoBrush);
  // The track gets only its two long edges.
  if (zone == saTrackDown || zone == saTrackUp) {
    if (vertical) {
      p.drawLine(r.left(), r.top(), r.left(), r.bottom());
      p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    } else {
      p.drawLine(r.left(), r.top(), r.right(), r.top());
      p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    return;
  }
  // A one-pixel pen draws drawRect's outline one pixel beyond its width and height, hence the
  // reduced rectangle.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  if (zone == saBtnArrowDown || zone == saBtnArrowUp) {
    p.setPen(ArrowColor);
    p.setBrush(ArrowColor);
    p.drawPolygon(zone == saBtnArrowDown ? flecheDebut_ : flecheFin_);
    return;
  }
  // The scroller's grip: four lines two pixels apart, centred along it.
  p.setPen(BarColor);
  if (vertical && r.height() > 7) {
    const int y = r.top() + (r.height() - 7) / 2;
    for (int k = 0; k <= 6; k += 2) p.drawLine(4, y + k, r.right() - 4, y + k);
  } else if (!vertical && r.width() > 7) {
    const int x = r.left() + (r.width() - 7) / 2;
    for (int k = 0; k <= 6; k += 2) p.drawLine(x + k, 4, x + k, r.bottom() - 4);
  }
}

// --- mouse

void TAlCustomScrollBar::Appui(const QPoint& point) {
  Disposer();
  mouseIsDown_ = true;
  souris_ = point;
  for (int zone = saBtnArrowDown; zone <= saScroller; ++zone) {
    const QRect r = zones_[std::size_t(zone)];
    if (!r.contains(point)) continue;
    mouseDownAt_ = TALScrollbarArea(zone);
    if (zone == saScroller) {
      glisse_ = true;
      debutGlisse_ = point;
      // Where the scroller was gripped; mouseMoveEvent subtracts it so that the scroller does not
      // jump under the pointer.
      prise_ = point - r.topLeft();
    } else {
      // The first step comes with the first tick, 50 ms after the press.
      zoneRepetee_ = TALScrollbarArea(zone);
      repetition_.start();
    }
    update(r);
  }
}

void TAlCustomScrollBar::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Appui(e->position().toPoint());
}

// Qt sends the second press of a quick pair as a double click; without this, fast clicking would
// lose every other press.
void TAlCustomScrollBar::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Appui(e->position().toPoint());
}

void TAlCustomScrollBar::mouseMoveEvent(QMouseEvent* e) {
  souris_ = e->position().toPoint();
  if (mouseDownAt_ != saScroller) return;
  const int b = LongueurBouton();
  const int course = Longueur() - 2 * b - scrollerWidth_;
  // No travel means nothing to drag, and avoids a division by zero below.
  if (course <= 0) return;
  // With the same sizes, a pointer at 70 that gripped the scroller 10 pixels in gives (70 - 18 -
  // 10) / 84 = 50 %. A pointer beyond the ends gives values outside 0 to 100 %, which
  // DeplacerPosition clamps.
  const double x = double(LeLong(souris_) - b - LeLong(prise_)) / double(course) * 100.0;
  setPosition(int(std::nearbyint(double(max_) * x / 100.0)));
}

void TAlCustomScrollBar::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !mouseIsDown_) return;
  mouseIsDown_ = false;
  souris_ = e->position().toPoint();
  mouseDownAt_ = saNone;
  glisse_ = false;
  repetition_.stop();
  update();
}

void TAlCustomScrollBar::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  mouseInControl_ = true;
  update();
  Q_EMIT OnMouseIn();
}

void TAlCustomScrollBar::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  mouseInControl_ = false;
  update();
  Q_EMIT OnMouseOut();
}

void TAlCustomScrollBar::Repetition() {
  Disposer();
  // Leaving the pressed zone ends the repetition for good: coming back does not restart it, a new
  // press does. Each page step shrinks the track part between scroller and pointer until it no
  // longer holds the pointer.
  if (zoneRepetee_ != mouseDownAt_ || !zones_[std::size_t(zoneRepetee_)].contains(souris_)) {
    // Paging stops by itself when the scroller reaches the pointer.
    repetition_.stop();
    return;
  }
  switch (zoneRepetee_) {
    case saBtnArrowDown:
      // At the limit the step gives the same position, so ticks go on without emitting signals
      // until the release.
      setPosition(std::max(min_, position_ - smallChange_));
      break;
    case saBtnArrowUp:
      setPosition(std::min(max_, position_ + smallChange_));
      break;
    case saTrackDown:
      setPosition(std::max(min_, position_ - largeChange_));
      break;
    case saTrackUp:
      setPosition(std::min(max_, position_ + largeChange_));
      break;
    default:
      break;
  }
}
