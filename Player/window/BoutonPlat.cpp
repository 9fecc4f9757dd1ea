/*
 * Paints the whole button itself, choosing three colours by state, with hover tracking on so that
 * entering and leaving repaint it.
 */
#include "BoutonPlat.h"

#include <QPainter>

TBoutonPlat::TBoutonPlat(const QString& legende, QWidget* owner) : QPushButton(legende, owner) {
  setFlat(true);
  setAttribute(Qt::WA_Hover);
}

void TBoutonPlat::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool survol = underMouse() && isEnabled();
  QColor fond(117, 0, 0), bord(215, 0, 0), texte(255, 255, 0);
  if (survol) {
    fond = QColor(125, 0, 0);
    bord = QColor(255, 80, 40);
    texte = QColor(245, 219, 197);
  }
  if (!isEnabled()) {
    fond = QColor(70, 30, 25);
    bord = QColor(90, 50, 40);
    texte = QColor(150, 130, 110);
  }
  // Applied last, so a press darkens whichever background was chosen: red 117 becomes 117 / 1.3 =
  // 90.
  if (isDown()) fond = fond.darker(130);
  p.setPen(bord);
  p.setBrush(fond);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  p.setPen(texte);
  p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
