/*
 * Paints the seek bar and turns mouse positions into slider values. Piste supplies the one
 * rectangle that painting and both conversions share: PlaceCurseur goes from value to pixel,
 * ValeurEn from pixel to value. A left press sets glisse_, and moves change the value until the
 * left button's release clears it.
 */
#include "BarrePodcast.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QColor kOlive(117, 117, 0);
const QColor kJaune(255, 255, 0);
const QColor kRouge(237, 30, 0);
const QColor kOrange(255, 128, 0);
}  // namespace

TBarrePodcast::TBarrePodcast(QWidget* owner) : QSlider(Qt::Horizontal, owner) {
  setRange(0, 1000);
  setValue(500);
  setTickPosition(QSlider::NoTicks);
  setToolTip(QString());
}

QRect TBarrePodcast::Piste() const { return {0, (height() - kHauteurPiste) / 2, width(), kHauteurPiste}; }

int TBarrePodcast::PlaceCurseur() const {
  const QRect piste = Piste();
  // At least 1, so an empty range does not divide by zero. With a width of 201, range 0 to 1000
  // and value 500, the place is 200 * 500 / 1000 = 100.
  const qint64 etendue = std::max(1, maximum() - minimum());
  return piste.left() + int(qint64(piste.width() - 1) * (value() - minimum()) / etendue);
}

int TBarrePodcast::ValeurEn(int x) const {
  const QRect piste = Piste();
  if (piste.width() <= 1) return minimum();
  // Clamped, so a drag past either end stays at the minimum or maximum.
  const double part = std::clamp(double(x - piste.left()) / double(piste.width() - 1), 0.0, 1.0);
  return minimum() + int(std::lround(part * double(maximum() - minimum())));
}

void TBarrePodcast::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect piste = Piste();
  const int x = PlaceCurseur();
  // The end point stays at least one pixel right of the start, so the gradient keeps a length when
  // the thumb is at the far left.
  QLinearGradient avant(piste.topLeft(), QPoint(std::max(x, piste.left() + 1), piste.top()));
  avant.setColorAt(0, kOlive);
  avant.setColorAt(1, kJaune);
  QLinearGradient apres(QPoint(x, piste.top()), piste.topRight());
  apres.setColorAt(0, kRouge);
  apres.setColorAt(1, kOrange);
  p.fillRect(QRect(piste.left(), piste.top(), x - piste.left(), piste.height()), avant);
  p.fillRect(QRect(x, piste.top(), piste.right() - x + 1, piste.height()), apres);
  if (!isEnabled()) p.fillRect(piste, QColor(0, 0, 0, 60));
  // The thumb: a line across the track.
  p.setPen(QPen(isEnabled() ? QColor(Qt::white) : QColor(200, 200, 200), 2));
  p.drawLine(x, piste.top() - 3, x, piste.bottom() + 3);
}

void TBarrePodcast::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  glisse_ = true;
  // Held before the value changes, so whoever receives the change already finds isSliderDown()
  // true.
  setSliderDown(true);
  setValue(ValeurEn(int(e->position().x())));
  e->accept();
}

void TBarrePodcast::mouseMoveEvent(QMouseEvent* e) {
  if (!glisse_) return;
  setValue(ValeurEn(int(e->position().x())));
  e->accept();
}

void TBarrePodcast::mouseReleaseEvent(QMouseEvent* e) {
  if (!glisse_ || e->button() != Qt::LeftButton) return;
  glisse_ = false;
  setSliderDown(false);
  e->accept();
}
