#pragma once
#include <QCheckBox>
#include <QColor>

// A flat check box without caption: a small square in the colour of the skin
// beneath it, with a check mark in CheckColor.
class TCaseACocher : public QCheckBox {
  Q_OBJECT
 public:
  explicit TCaseACocher(QWidget* owner = nullptr);

  QColor CheckColor{Qt::black};
  QColor Color{Qt::white};  // the background around the square

  QSize sizeHint() const override { return {17, 17}; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
