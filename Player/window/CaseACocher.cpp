/*
 * Paints a check box entirely by itself, from the background up to the focus frame, while
 * QCheckBox keeps the state and the keyboard handling.
 */
#include "CaseACocher.h"

#include <QPainter>
#include <QPainterPath>

TCaseACocher::TCaseACocher(QWidget* owner) : QCheckBox(owner) { resize(sizeHint()); }

void TCaseACocher::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Color);
  // A 17 by 17 widget gives a side of 13 placed at (2, 2), a margin of 2 pixels all round.
  const int cote = std::min(width(), height()) - 4;
  const QRect carre((width() - cote) / 2, (height() - cote) / 2, cote, cote);
  p.fillRect(carre, isEnabled() ? QColor(255, 255, 240) : QColor(200, 200, 190));
  p.setPen(QColor(90, 40, 20));
  // drawRect with a one pixel pen covers one pixel more than the rectangle's size, hence the -1.
  p.drawRect(carre.adjusted(0, 0, -1, -1));
  if (isChecked()) {
    p.setRenderHint(QPainter::Antialiasing);
    QPen trait(CheckColor, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(trait);
    const QRectF r = QRectF(carre).adjusted(3, 3, -3, -3);
    QPainterPath coche;
    coche.moveTo(r.left(), r.center().y());
    coche.lineTo(r.left() + r.width() * 0.4, r.bottom());
    coche.lineTo(r.right(), r.top());
    p.drawPath(coche);
  }
  if (hasFocus()) {
    p.setPen(QPen(QColor(255, 255, 0), 1, Qt::DotLine));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}
