/*
 * Draws popup menus by hand on top of the Fusion style and leaves other elements to it.
 * sizeFromContents first reserves the room, drawPrimitive then paints the panel background, and
 * drawControl paints each item over it. They share LargeurIcone, so the reserved width, the dark
 * column and the text offset must stay in step.
 */
#include "StyleMenu.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

// QProxyStyle takes ownership of the base style it is given.
TStyleMenu::TStyleMenu() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TStyleMenu::pixelMetric(PixelMetric metrique, const QStyleOption* option, const QWidget* widget) const {
  // Zero margins let the items reach the panel's edges, so the icon column painted per item lines
  // up with the one painted by the panel.
  switch (metrique) {
    case PM_MenuPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
      return 0;
    case PM_SmallIconSize:
      return 16;
    default:
      return QProxyStyle::pixelMetric(metrique, option, widget);
  }
}

QSize TStyleMenu::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& taille,
                                   const QWidget* widget) const {
  QSize resultat = QProxyStyle::sizeFromContents(type, option, taille, widget);
  if (type == CT_MenuItem) {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item && item->menuItemType == QStyleOptionMenuItem::Separator)
      resultat.setHeight(5);
    else
      resultat.setHeight(std::max(resultat.height(), 22));
    // The extra width pays for the icon column, since drawControl starts the text to its right.
    resultat.setWidth(resultat.width() + LargeurIcone);
  }
  return resultat;
}

void TStyleMenu::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* peintre,
                               const QWidget* widget) const {
  if (element == PE_PanelMenu || element == PE_FrameMenu) {
    peintre->fillRect(option->rect, CouleurMenu);
    peintre->fillRect(QRect(option->rect.left(), option->rect.top(), LargeurIcone, option->rect.height()),
                      CouleurIcones);
    return;
  }
  QProxyStyle::drawPrimitive(element, option, peintre, widget);
}

void TStyleMenu::drawControl(ControlElement element, const QStyleOption* option, QPainter* peintre,
                             const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  // The cast gives null for an option of another type, and the base style then draws the element.
  if (element != CE_MenuItem || !item) {
    QProxyStyle::drawControl(element, option, peintre, widget);
    return;
  }
  const QRect r = item->rect;
  const QRect colonne(r.left(), r.top(), LargeurIcone, r.height());
  peintre->save();
  peintre->fillRect(r, CouleurMenu);
  peintre->fillRect(colonne, CouleurIcones);
  if (item->menuItemType == QStyleOptionMenuItem::Separator) {
    const int y = r.top() + r.height() / 2;
    peintre->setPen(CouleurSeparateur);
    peintre->drawLine(r.left() + LargeurIcone + 4, y, r.right(), y);
    // This early return needs its own restore to balance the save above.
    peintre->restore();
    return;
  }
  const bool actif = item->state & State_Enabled;
  // A disabled item is never highlighted, even when the mouse or keyboard selects it.
  const bool choisi = actif && (item->state & State_Selected);
  if (choisi) {
    QLinearGradient degrade(r.topLeft(), r.bottomLeft());
    degrade.setColorAt(0, Qt::white);
    degrade.setColorAt(1, CouleurSelection);
    peintre->fillRect(r.adjusted(0, 0, -1, -1), degrade);
    peintre->setPen(Qt::black);
    // A one-pixel outline extends one pixel past the rectangle's width and height, so the -1 keeps
    // the right and bottom edges inside the item.
    peintre->drawRect(r.adjusted(0, 0, -1, -1));
  }
  if (!item->icon.isNull()) {
    const QIcon::Mode mode = actif ? QIcon::Normal : QIcon::Disabled;
    const QPixmap image = item->icon.pixmap(QSize(16, 16), mode);
    // Centres the icon: 4 pixels from the left of the 24-pixel column, and 3 from the top of a
    // 22-pixel item.
    peintre->drawPixmap(colonne.left() + (LargeurIcone - 16) / 2, r.top() + (r.height() - 16) / 2, image);
  }
  QFont police = item->font;
  if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) police.setBold(true);
  peintre->setFont(police);
  peintre->setPen(!actif ? CouleurDesactive : choisi ? QColor(Qt::black) : QColor(255, 255, 0));
  QString texte = item->text;
  const int tab = texte.indexOf(u'\t');
  // Qt puts the shortcut text after a tab; cutting there shows the caption alone.
  if (tab >= 0) texte.truncate(tab);
  const QRect zoneTexte = r.adjusted(LargeurIcone + 8, 0, -8, 0);
  peintre->drawText(zoneTexte, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, texte);
  peintre->restore();
}
