#include "ListePodcasts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

TListePodcasts::TListePodcasts(QWidget* owner) : QListView(owner) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setUniformItemSizes(true);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setMouseTracking(false);
  // The background is painted from the window's picture (paintEvent).
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  QPalette p = palette();
  p.setColor(QPalette::Base, QColor(255, 128, 0));
  p.setColor(QPalette::Window, QColor(255, 128, 0));
  // Rows that are not selected read light over the dark skin.
  p.setColor(QPalette::Text, Qt::white);
  setPalette(p);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TListePodcasts::Defilement);
}

int TListePodcasts::HauteurContenu() const { return contentsSize().height(); }

int TListePodcasts::Decalage() const { return verticalScrollBar()->value(); }

void TListePodcasts::DefinirDecalage(int pixels) { verticalScrollBar()->setValue(pixels); }

void TListePodcasts::MontrerLigne(int ligne) {
  if (!model() || ligne < 0 || ligne >= model()->rowCount()) return;
  const QModelIndex index = model()->index(ligne, 0);
  const QRect r = visualRect(index);
  if (viewport()->rect().contains(r)) return;
  scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TListePodcasts::paintEvent(QPaintEvent* e) {
  if (fond_ && !fond_->isNull()) {
    QPainter p(viewport());
    const QRect c = e->rect();
    // The part of the window's picture under this clip rectangle.
    const QPoint origine = viewport()->mapTo(window(), QPoint(0, 0));
    // The picture's part counts in its own pixels (it may be drawn for a
    // screen of another pixel ratio): logical positions times its ratio.
    const qreal ratio = fond_->devicePixelRatio();
    p.drawImage(QRectF(c), *fond_, QRectF(QPointF(origine + c.topLeft()) * ratio, QSizeF(c.size()) * ratio));
  }
  QListView::paintEvent(e);
  Q_EMIT ApresPeinture();
}

void TListePodcasts::mousePressEvent(QMouseEvent* e) {
  // Any button selects the row under the press; the view's own selection
  // by the mouse is not used.
  const QModelIndex index = indexAt(e->position().toPoint());
  if (index.isValid() && selectionModel())
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  e->accept();
}

void TListePodcasts::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

void TListePodcasts::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

void TListePodcasts::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }
