#pragma once
#include <QColor>
#include <QProxyStyle>

// The popup menus' look: a dark icon column 24 pixels wide, the menu in the
// skin's red with yellow text, the selected item on a light gradient with a
// black border and black text, separators as a thin light line.
class TStyleMenu : public QProxyStyle {
 public:
  static constexpr int LargeurIcone = 24;
  static inline const QColor CouleurIcones{71, 71, 70};
  static inline const QColor CouleurMenu{255, 11, 40};
  static inline const QColor CouleurSelection{193, 211, 253};
  static inline const QColor CouleurSeparateur{240, 251, 255};
  static inline const QColor CouleurDesactive{64, 62, 63};

  TStyleMenu();

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* peintre,
                   const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* peintre,
                     const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metrique, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& taille,
                         const QWidget* widget) const override;
};
