#pragma once
#include <QSlider>

// The podcast seek bar: a horizontal slider in seconds. MiseAJour is set while
// the program itself moves the thumb, so that the change does not seek.
class TBarrePodcast : public QSlider {
  Q_OBJECT
 public:
  explicit TBarrePodcast(QWidget* owner = nullptr);

  qint32 MiseAJour = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
};
