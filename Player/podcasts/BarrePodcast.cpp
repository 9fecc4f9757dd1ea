#include "BarrePodcast.h"

TBarrePodcast::TBarrePodcast(QWidget* owner) : QSlider(Qt::Horizontal, owner) {
  setRange(0, 1000);
  setValue(500);
  setTickPosition(QSlider::NoTicks);
  // Thin track: olive to yellow before the thumb, red to orange after it.
  setStyleSheet(QStringLiteral(
      "QSlider::groove:horizontal { height: 10px; background: qlineargradient(x1:0,y1:0,x2:1,y2:0,"
      " stop:0 rgb(237,30,0), stop:1 rgb(255,128,0)); }"
      "QSlider::sub-page:horizontal { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,"
      " stop:0 rgb(117,117,0), stop:1 rgb(255,255,0)); }"
      "QSlider::handle:horizontal { width: 2px; background: rgb(255,255,255); margin: -3px 0; }"));
}
