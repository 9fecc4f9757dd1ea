#include "MiniSpectrum.h"

TMiniSpectrum::TMiniSpectrum(QWidget* owner) : QWidget(owner) {
  // Drawn on its parent's surface: the skin shows between the bars.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  resize(80, 22);
}

void TMiniSpectrum::paintEvent(QPaintEvent*) {
  // Nothing to draw yet: the background stays transparent.
}
