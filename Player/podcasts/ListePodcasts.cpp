#include "ListePodcasts.h"

TListePodcasts::TListePodcasts(QWidget* owner) : QListWidget(owner) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
  // Orange with maroon grid lines.
  setStyleSheet(QStringLiteral("QListWidget { background: rgb(255,128,0); border: none; }"
                               "QListWidget::item { height: %1px; border-bottom: 1px solid rgb(128,0,0); }")
                    .arg(HauteurLigne));
}
