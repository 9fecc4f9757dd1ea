#pragma once
#include <QCursor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <optional>

class QMouseEvent;

// The skin button: a windowless picture that holds three pictures of its own
// (normal, hover, disabled), shows the hover picture while the mouse is over
// it and can be switched off. Switched off it shows its disabled picture (when
// it has one), gives up its cursor and its hint and raises no mouse events.
//
// As an image control it paints its displayed picture (Picture) with the
// picture's transparency and, with AutoSize on, takes the picture's size.
//
// Cursors: std::nullopt stands for the default cursor, which is the parent's
// (the control sets none of its own).
class TImageReactive : public QWidget {
  Q_OBJECT
 public:
  explicit TImageReactive(QWidget* owner = nullptr);
  ~TImageReactive() override;

  // The three owned pictures. Writing one copies the given picture; it does
  // not change the displayed picture by itself.
  const QPixmap& ImageNormale() const { return imageNormale_; }
  const QPixmap& ImageSurvol() const;
  const QPixmap& ImageDesactive() const { return imageDesactive_; }
  void setImageNormale(const QPixmap& image) { imageNormale_ = image; }
  void setImageSurvol(const QPixmap& image) {
    imageSurvol_ = image;
    fichierSurvol_.clear();
  }
  // The hover picture from a picture file, decoded the first time it is
  // needed: most buttons are never hovered in a run, and decoding them all
  // would delay the window's first showing.
  // It is drawn for a screen of pixel ratio `ratio` (Ressources::ImageEcran).
  void setFichierSurvol(const QString& chemin, qreal ratio = 1) {
    imageSurvol_ = QPixmap();
    fichierSurvol_ = chemin;
    ratioSurvol_ = ratio;
  }
  void setImageDesactive(const QPixmap& image) { imageDesactive_ = image; }

  bool Reactive() const { return reactive_; }
  void setReactive(bool valeur);

  // The mouse is over the control (kept while inactive).
  bool Survole() const { return survole_; }
  // The cursor given back when the control becomes active again.
  const std::optional<QCursor>& CurseurSauve() const { return curseurSauve_; }

  // When nothing is displayed yet, shows the picture of the current state
  // (normal when active, disabled when inactive), if that one holds a graphic.
  void MettreAJourImage();

  // The image control's own displayed picture.
  const QPixmap& Picture() const { return picture_; }
  void setPicture(const QPixmap& image);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool valeur);

  // The control's cursor: nullopt when it has the default cursor.
  std::optional<QCursor> Curseur() const;
  void setCurseur(const std::optional<QCursor>& curseur);

  // The hint, in the program's own text form. It is the control's tooltip
  // and accessible name; ShowHint decides whether the tooltip shows.
  const QString& Hint() const { return hint_; }
  void setHint(const QString& hint);
  bool ShowHint() const { return showHint_; }
  void setShowHint(bool valeur) { showHint_ = valeur; }

  QSize sizeHint() const override;

 Q_SIGNALS:
  void OnMouseEnter(TImageReactive* sender);
  void OnMouseLeave(TImageReactive* sender);
  // Positions are in the control's coordinates.
  void OnMouseDown(TImageReactive* sender, Qt::MouseButton bouton, Qt::KeyboardModifiers etat, int x, int y);
  void OnMouseMove(TImageReactive* sender, Qt::MouseButtons boutons, Qt::KeyboardModifiers etat, int x, int y);
  void OnMouseUp(TImageReactive* sender, Qt::MouseButton bouton, Qt::KeyboardModifiers etat, int x, int y);

 protected:
  virtual void MouseEnter();
  virtual void MouseLeave();

  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void AjusterTaille();

  QPixmap imageNormale_;
  mutable QPixmap imageSurvol_;
  mutable QString fichierSurvol_;  // until imageSurvol_ is decoded from it
  qreal ratioSurvol_ = 1;
  QPixmap imageDesactive_;
  QPixmap picture_;
  bool reactive_ = true;
  bool survole_ = false;
  bool autoSize_ = true;
  bool showHint_ = true;
  QString hint_;
  std::optional<QCursor> curseurSauve_;
};
