#pragma once
#include <QSlider>

// The podcast seek bar: a horizontal slider in seconds with a thin track,
// the part before the thumb shaded from olive to yellow and the rest from
// red to orange, a line for a thumb and no tick marks. A press on the track
// puts the thumb at the pressed point, and it follows the mouse while the
// button is held. MiseAJour is set while the program itself moves the
// thumb, so that the change does not seek. Main thread only.
class TBarrePodcast : public QSlider {
  Q_OBJECT
 public:
  explicit TBarrePodcast(QWidget* owner = nullptr);

  static constexpr int kHauteurPiste = 10;

  qint32 MiseAJour = 0;

  // The value under a point along the bar.
  int ValeurEn(int x) const;
  // The thumb's place along the bar for the current value.
  int PlaceCurseur() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QRect Piste() const;
  bool glisse_ = false;
};
