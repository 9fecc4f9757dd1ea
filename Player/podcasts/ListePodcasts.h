#pragma once
#include <QImage>
#include <QListView>

// The podcast list of the first panel page: one column of 40-pixel rows
// drawn by TCustomViewReportItem, without scroll bars of its own (the custom
// scroll bar at its right stands in for them). Its background is the part of
// the window's background picture it covers, so it looks transparent over
// the skin. A press with any mouse button selects the row under it. The
// window gives it the room's model and selection. Main thread only.
class TListePodcasts : public QListView {
  Q_OBJECT
 public:
  explicit TListePodcasts(QWidget* owner = nullptr);

  static constexpr int HauteurLigne = 40;

  // The window's background picture (FondFenetre), kept by the window.
  void DefinirFond(const QImage* fond) { fond_ = fond; }
  // Height of the rows together, in pixels.
  int HauteurContenu() const;
  // Vertical offset of the rows, in pixels.
  int Decalage() const;
  void DefinirDecalage(int pixels);
  // Scrolls so that the row stands in the middle when it is not fully visible.
  void MontrerLigne(int ligne);

 Q_SIGNALS:
  // After every paint (Podcast_ListeAfterPaint).
  void ApresPeinture();
  // The vertical offset changed (Podcast_ListeScroll).
  void Defilement(int pixels);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  const QImage* fond_ = nullptr;
};
