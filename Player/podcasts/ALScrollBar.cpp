#include "ALScrollBar.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

TALScrollBar::TALScrollBar(QWidget* owner) : QWidget(owner) {
  Color = palette().color(QPalette::Button);
  resize(150, 18);
}

void TALScrollBar::setKind(Qt::Orientation kind) {
  kind_ = kind;
  update();
}

void TALScrollBar::setMin(int v) {
  min_ = v;
  max_ = std::max(max_, min_);
  position_ = std::clamp(position_, min_, max_);
  update();
}

void TALScrollBar::setMax(int v) {
  max_ = std::max(v, min_);
  position_ = std::clamp(position_, min_, max_);
  update();
}

void TALScrollBar::setPosition(int v) {
  position_ = std::clamp(v, min_, max_);
  update();
}

void TALScrollBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool vertical = kind_ == Qt::Vertical;
  const int longueur = vertical ? height() : width();
  const int bouton = std::min(ButtonWidth, longueur / 2);
  p.fillRect(rect(), Color);
  p.setPen(BorderColor);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // The two buttons with their arrows.
  const QRect debut = vertical ? QRect(0, 0, width(), bouton) : QRect(0, 0, bouton, height());
  const QRect fin = vertical ? QRect(0, height() - bouton, width(), bouton) : QRect(width() - bouton, 0, bouton, height());
  p.drawRect(debut.adjusted(0, 0, -1, -1));
  p.drawRect(fin.adjusted(0, 0, -1, -1));
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(ArrowColor);
  p.setPen(Qt::NoPen);
  auto fleche = [&](const QRect& r, bool versDebut) {
    const QPointF c = QRectF(r).center();
    const qreal d = std::min(r.width(), r.height()) / 4.0;
    QPolygonF t;
    if (vertical) {
      const qreal s = versDebut ? -1 : 1;
      t << QPointF(c.x() - d, c.y() - s * d / 2) << QPointF(c.x() + d, c.y() - s * d / 2) << QPointF(c.x(), c.y() + s * d / 2);
    } else {
      const qreal s = versDebut ? -1 : 1;
      t << QPointF(c.x() - s * d / 2, c.y() - d) << QPointF(c.x() - s * d / 2, c.y() + d) << QPointF(c.x() + s * d / 2, c.y());
    }
    p.drawPolygon(t);
  };
  fleche(debut, true);
  fleche(fin, false);
  // The scroller, when the track is long enough for it.
  const int piste = longueur - 2 * bouton;
  if (piste >= ScrollerWidth && max_ > min_) {
    const int depart = bouton + (piste - ScrollerWidth) * (position_ - min_) / (max_ - min_);
    const QRect r = vertical ? QRect(0, depart, width(), ScrollerWidth) : QRect(depart, 0, ScrollerWidth, height());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Color);
    p.setPen(BorderColor);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(BarColor);
    const QPoint c = r.center();
    for (int k = -2; k <= 2; k += 2) {
      if (vertical) p.drawLine(r.left() + 3, c.y() + k, r.right() - 3, c.y() + k);
      else p.drawLine(c.x() + k, r.top() + 3, c.x() + k, r.bottom() - 3);
    }
  }
}
