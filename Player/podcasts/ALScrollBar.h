#pragma once
#include <QColor>
#include <QWidget>

// A flat, owner-drawn scroll bar whose colours are chosen freely, so that it
// fits the skin. This holds its properties and draws its areas; the presses,
// the repeat and the dragging come with its behaviour.
class TALScrollBar : public QWidget {
  Q_OBJECT
 public:
  explicit TALScrollBar(QWidget* owner = nullptr);

  QColor BarColor{Qt::black};
  QColor ArrowColor{Qt::black};
  QColor Color;
  QColor BorderColor{Qt::black};

  Qt::Orientation Kind() const { return kind_; }
  void setKind(Qt::Orientation kind);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void setMin(int v);
  void setMax(int v);
  void setPosition(int v);
  int LargeChange = 5;
  int SmallChange = 1;
  int ButtonWidth = 18;
  int ScrollerWidth = 15;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Qt::Orientation kind_ = Qt::Horizontal;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

// The podcast list's scroll bar: MiseAJour is set while the program itself
// moves it, so that its change does nothing.
class TPodcastScrollBar : public TALScrollBar {
  Q_OBJECT
 public:
  using TALScrollBar::TALScrollBar;
  qint32 MiseAJour = 0;
};
