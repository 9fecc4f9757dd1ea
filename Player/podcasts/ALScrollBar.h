#pragma once
#include <QColor>
#include <QPolygon>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>

// The five areas of the scroll bar, in drawing order. The "Down" areas
// decrease the position, the "Up" areas increase it.
enum TALScrollbarArea { saBtnArrowDown, saBtnArrowUp, saTrackDown, saTrackUp, saScroller, saNone };

// A flat, owner-drawn scroll bar whose colours are chosen freely, so that it
// fits the skin: two arrow buttons, two track parts and the scroller. A
// button or a track held repeats its step every 50 ms (the first step 50 ms
// after the press); the scroller can be dragged. Every change of Position
// raises OnScroll then, after the repaint, OnChange. Main thread only.
class TAlCustomScrollBar : public QWidget {
  Q_OBJECT
 public:
  explicit TAlCustomScrollBar(QWidget* owner = nullptr);

  static constexpr int kDefilementPosition = 4;  // the scroll code "position"
  static constexpr int kIntervalleRepetitionMs = 50;

  QColor BarColor{Qt::black};     // grip lines of the scroller
  QColor ArrowColor{Qt::black};   // arrow triangles
  QColor Color;                   // fill of every area
  QColor BorderColor{Qt::black};  // frames and track edges

  bool mouseInControl() const { return mouseInControl_; }
  bool MouseIsDown() const { return mouseIsDown_; }
  TALScrollbarArea MouseDownAt() const { return mouseDownAt_; }

  Qt::Orientation Kind() const { return kind_; }
  void setKind(Qt::Orientation v);
  int ButtonWidth() const { return buttonWidth_; }
  void setButtonWidth(int v);
  int ScrollerWidth() const { return scrollerWidth_; }
  void setScrollerWidth(int v);
  int Min() const { return min_; }
  void setMin(int v);
  int Max() const { return max_; }
  void setMax(int v);
  int Position() const { return position_; }
  void setPosition(int v);
  int LargeChange() const { return largeChange_; }
  void setLargeChange(int v);
  int SmallChange() const { return smallChange_; }
  void setSmallChange(int v);

  // The layout, for the window and the tests.
  QRect Zone(TALScrollbarArea zone) const { return Disposer(), zones_[std::size_t(zone)]; }
  bool ScrollerVisible() const { return Disposer(), scrollerVisible_; }
  int LongueurBouton() const { return Disposer(), longueurBouton_; }
  QPolygon Fleche(TALScrollbarArea bouton) const {
    Disposer();
    return bouton == saBtnArrowDown ? flecheDebut_ : flecheFin_;
  }

 Q_SIGNALS:
  // Before each area is drawn; *continuer := false skips the built-in drawing.
  void OnPaint(bool* continuer, TALScrollbarArea zone);
  void OnMouseIn();
  void OnMouseOut();
  void OnChange();
  void OnScroll(int codeDefilement, int position);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  int Longueur() const { return kind_ == Qt::Vertical ? height() : width(); }
  int LeLong(const QPoint& p) const { return kind_ == Qt::Vertical ? p.y() : p.x(); }
  QRect Bande(int debut, int fin) const;  // [debut, fin) along the length, the full thickness
  // The layout follows the size also while hidden (a hidden widget gets
  // its resize event only when shown).
  void Disposer() const;
  void CalculerBoutons() const;  // the buttons, their arrows, then the scroller and tracks
  void CalculerCurseur() const;  // the scroller and the tracks
  void DeplacerPosition(int v);  // Position's work, without the enabled check
  void Appui(const QPoint& point);
  void Repetition();
  void PeindreZone(QPainter& p, TALScrollbarArea zone);

  bool mouseInControl_ = false;
  bool mouseIsDown_ = false;
  QPoint souris_;
  TALScrollbarArea mouseDownAt_ = saNone;
  mutable QPolygon flecheDebut_;
  mutable QPolygon flecheFin_;
  mutable std::array<QRect, 6> zones_{};
  mutable QSize tailleCalculee_;
  mutable int longueurBouton_ = 0;
  int buttonWidth_ = 18;
  int scrollerWidth_ = 15;
  int max_ = 100;
  int min_ = 0;
  int largeChange_ = 5;
  int smallChange_ = 1;
  int position_ = 0;
  Qt::Orientation kind_ = Qt::Horizontal;
  bool glisse_ = false;
  QPoint debutGlisse_;
  QPoint prise_;  // press point minus the scroller's top-left corner
  QTimer repetition_{this};
  TALScrollbarArea zoneRepetee_ = saNone;
  mutable bool scrollerVisible_ = false;
};

// The scroll bar as the window designer offers it.
class TALScrollBar : public TAlCustomScrollBar {
  Q_OBJECT
 public:
  using TAlCustomScrollBar::TAlCustomScrollBar;
};

// The podcast list's scroll bar: MiseAJour is set while the program itself
// moves the list or the bar, so that the other's change does nothing.
class TPodcastScrollBar : public TALScrollBar {
  Q_OBJECT
 public:
  using TALScrollBar::TALScrollBar;
  qint32 MiseAJour = 0;
};
