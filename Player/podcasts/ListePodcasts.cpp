#include "ListePodcasts.h"

TListePodcasts::TListePodcasts(QWidget* owner) : QListWidget(owner) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
  // Orange; the rows are painted with the list's behaviour.
  QPalette p = palette();
  p.setColor(QPalette::Base, QColor(255, 128, 0));
  p.setColor(QPalette::Window, QColor(255, 128, 0));
  setPalette(p);
}
