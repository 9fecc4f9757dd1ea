#include "BarrePodcast.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

TBarrePodcast::TBarrePodcast(QWidget* owner) : QSlider(Qt::Horizontal, owner) {
  setRange(0, 1000);
  setValue(500);
  setTickPosition(QSlider::NoTicks);
}

void TBarrePodcast::paintEvent(QPaintEvent*) {
  // A thin track: olive to yellow before the thumb, red to orange after it;
  // the thumb is a line.
  QPainter p(this);
  const int hauteurPiste = 10;
  const QRect piste(0, (height() - hauteurPiste) / 2, width(), hauteurPiste);
  const int etendue = std::max(1, maximum() - minimum());
  const int x = piste.left() + (piste.width() - 1) * (value() - minimum()) / etendue;
  QLinearGradient avant(piste.topLeft(), QPoint(x, piste.top()));
  avant.setColorAt(0, QColor(117, 117, 0));
  avant.setColorAt(1, QColor(255, 255, 0));
  QLinearGradient apres(QPoint(x, piste.top()), piste.topRight());
  apres.setColorAt(0, QColor(237, 30, 0));
  apres.setColorAt(1, QColor(255, 128, 0));
  p.fillRect(QRect(piste.left(), piste.top(), x - piste.left(), piste.height()), avant);
  p.fillRect(QRect(x, piste.top(), piste.right() - x + 1, piste.height()), apres);
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(x, piste.top() - 3, x, piste.bottom() + 3);
}
