/*
 * Draws a podcast row entirely by itself, without the base delegate's painting. The order matters:
 * grid line, selection shape, picture, then the two text lines on top. The texts, the type and the
 * scroll positions come from the model's roles, while selection, focus and font come from the
 * style option. LigneAffichee prepares each text for the width left to it.
 */
#include "CustomViewReportItem.h"

#include <QAbstractItemView>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ListePodcasts.h"
#include "ModelePodcasts.h"
#include "TextePodcast.h"

namespace {
const QColor kOrange(255, 128, 0);
const QColor kRouge(255, 0, 0);
const QColor kJaune(255, 255, 0);
const QColor kMarron(128, 0, 0);
}  // namespace

TCustomViewReportItem::TCustomViewReportItem(QObject* parent) : QStyledItemDelegate(parent) {}

QSize TCustomViewReportItem::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // One column that spans the list: a press anywhere on a row hits it.
  const auto* vue = qobject_cast<const QAbstractItemView*>(option.widget);
  return {vue ? vue->viewport()->width() : option.rect.width(), TListePodcasts::HauteurLigne};
}

void TCustomViewReportItem::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const QRect t = option.rect;  // the whole row
  // Pen, font and render hints change below; the matching restore hands the painter back as it
  // came.
  painter->save();
  painter->setPen(kMarron);
  painter->drawLine(t.left(), t.bottom(), t.right(), t.bottom());

  const bool selectionnee = option.state & QStyle::State_Selected;
  if (selectionnee) {
    // The bounds with their bottom edge one pixel higher (the grid line shows).
    const QRectF s = QRectF(t.adjusted(0, 0, 0, -1)).adjusted(0.5, 0.5, -0.5, -0.5);
    // The option may carry no widget; the row is then drawn as unfocused.
    const bool focus = option.widget && option.widget->hasFocus();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath chemin;
    chemin.addRoundedRect(s, 6, 6);
    if (focus) {
      QLinearGradient degrade(s.topLeft(), s.bottomLeft());
      QColor haut = kOrange, bas = kRouge;
      // Partly transparent, so what lies under the row still shows through.
      haut.setAlpha(200);
      bas.setAlpha(200);
      degrade.setColorAt(0, haut);
      degrade.setColorAt(1, bas);
      painter->fillPath(chemin, degrade);
      painter->setPen(kJaune);
      painter->drawPath(chemin);
    } else {
      QColor rouge = kRouge;
      rouge.setAlpha(200);
      painter->fillPath(chemin, rouge);
    }
    // Smoothing serves the rounded shape only; the picture and texts are drawn without this hint.
    painter->setRenderHint(QPainter::Antialiasing, false);
  }

  // The kind's picture, centred on the row's height.
  const QString type = index.data(TModelePodcasts::RoleType).toString();
  // Any type other than "I" or "L", an empty one included, gets picture 0.
  const int numero = type == QLatin1String("I") ? 1 : type == QLatin1String("L") ? 2 : 0;
  const QPixmap& icone = icones_[std::size_t(numero)];
  // The vertical place is top + (height - icon height) / 2: a row at 100, 48 high, puts a 32 pixel
  // icon at 108.
  if (!icone.isNull()) painter->drawPixmap(t.left() + 5, (t.top() + t.top() + t.height() - icone.height()) / 2, icone);

  // R: the row less 5 pixels on each side, the text 44 pixels from its left.
  const int gauche = t.left() + 44;
  const int droite = t.left() + t.width() - 5;
  // A row too narrow for the margins gives a width of 0, not a negative one.
  const int largeur = std::max(0, droite - gauche);
  const int basR = t.top() + t.height() - 5;
  // For a row at 0 and 48 high, basR is 43: the first line starts at 3 and is 26 high, the second
  // starts at 28 and is 15 high. They share one pixel row.
  const QRect ligne1(gauche, t.top() + 5 - 2, largeur, (basR - 14) - (t.top() + 5 - 2));
  const QRect ligne2(gauche, ligne1.top() + ligne1.height() - 1, largeur, basR - (ligne1.top() + ligne1.height() - 1));
  painter->setPen(selectionnee ? QColor(Qt::white) : option.palette.color(QPalette::Text));

  QFont gras = option.font;
  // The same font goes to the painter and to LigneAffichee; change both together, or the text is
  // prepared for another font than the one drawn.
  gras.setBold(true);
  painter->setFont(gras);
  painter->drawText(ligne1, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    LigneAffichee(index.data(Qt::DisplayRole).toString(),
                                  index.data(TModelePodcasts::RolePositionLigne1).toInt(), largeur, gras));
  QFont normale = option.font;
  normale.setBold(false);
  painter->setFont(normale);
  painter->drawText(ligne2, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    LigneAffichee(index.data(TModelePodcasts::RoleDetail).toString(),
                                  index.data(TModelePodcasts::RolePositionLigne2).toInt(), largeur, normale));
  painter->restore();
}
