#include "ImageReactive.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "Ressources.h"
#include "Texte.h"

TImageReactive::TImageReactive(QWidget* owner) : QWidget(owner) {
  // A windowless picture: no background of its own, so the skin shows through
  // the transparent parts of the picture.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  // Mouse moves are needed without a button pressed, to catch a missed enter.
  setMouseTracking(true);
  // Reactive starts true without going through the state change; the saved
  // cursor is the default one (nullopt).
}

TImageReactive::~TImageReactive() = default;

void TImageReactive::setReactive(bool valeur) {
  if (valeur == reactive_) return;
  reactive_ = valeur;
  if (valeur) {
    setCurseur(curseurSauve_);
    if (!hint_.isEmpty()) showHint_ = true;
    setPicture(survole_ ? ImageSurvol() : imageNormale_);
  } else {
    if (!imageDesactive_.isNull()) setPicture(imageDesactive_);
    curseurSauve_ = Curseur();
    setCurseur(std::nullopt);
    if (!hint_.isEmpty()) {
      showHint_ = false;
      QToolTip::hideText();
    }
  }
  if (survole_) {
    if (valeur)
      MouseEnter();
    else
      MouseLeave();
  }
}

const QPixmap& TImageReactive::ImageSurvol() const {
  if (!fichierSurvol_.isEmpty()) {
    // A file that cannot be read gives no picture.
    imageSurvol_ = QPixmap::fromImage(Ressources::ImageEcran(fichierSurvol_, ratioSurvol_));
    fichierSurvol_.clear();
  }
  return imageSurvol_;
}

void TImageReactive::MettreAJourImage() {
  if (!picture_.isNull()) return;
  const QPixmap& image = reactive_ ? imageNormale_ : imageDesactive_;
  if (!image.isNull()) setPicture(image);
}

void TImageReactive::setPicture(const QPixmap& image) {
  picture_ = image;
  if (autoSize_) AjusterTaille();
  update();
}

void TImageReactive::setAutoSize(bool valeur) {
  autoSize_ = valeur;
  if (autoSize_) AjusterTaille();
}

void TImageReactive::AjusterTaille() {
  // An empty picture keeps the size the control has, as an image control does.
  if (picture_.isNull()) return;
  const QSize taille = picture_.deviceIndependentSize().toSize();
  if (taille != size()) resize(taille);
}

QSize TImageReactive::sizeHint() const {
  return picture_.isNull() ? QWidget::sizeHint() : picture_.deviceIndependentSize().toSize();
}

std::optional<QCursor> TImageReactive::Curseur() const {
  if (!testAttribute(Qt::WA_SetCursor)) return std::nullopt;
  return cursor();
}

void TImageReactive::setCurseur(const std::optional<QCursor>& curseur) {
  if (curseur)
    setCursor(*curseur);
  else
    unsetCursor();
}

void TImageReactive::setHint(const QString& hint) {
  hint_ = hint;
  const QString affiche = TexteAffiche(hint);
  setToolTip(TexteInfoBulle(hint));
  setAccessibleName(affiche);
}

void TImageReactive::MouseEnter() {
  Q_EMIT OnMouseEnter(this);
  if (reactive_) {
    setPicture(ImageSurvol());
    AjusterTaille();
  }
}

void TImageReactive::MouseLeave() {
  Q_EMIT OnMouseLeave(this);
  if (reactive_) {
    setPicture(imageNormale_);
    AjusterTaille();
  }
}

bool TImageReactive::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && (!showHint_ || hint_.isEmpty())) {
    // Handled here: neither this control nor its parent shows a tip.
    e->ignore();
    return true;
  }
  return QWidget::event(e);
}

void TImageReactive::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.drawPixmap(0, 0, picture_);
}

void TImageReactive::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  MouseEnter();
  survole_ = true;
}

void TImageReactive::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  MouseLeave();
  survole_ = false;
}

// Mouse input that reaches an inactive control stops there: it raises nothing
// and does not fall through to the window beneath.
void TImageReactive::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (!reactive_) return;
  const QPoint p = e->position().toPoint();
  Q_EMIT OnMouseDown(this, e->button(), e->modifiers(), p.x(), p.y());
}

void TImageReactive::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (!reactive_) return;
  const QPoint p = e->position().toPoint();
  Q_EMIT OnMouseMove(this, e->buttons(), e->modifiers(), p.x(), p.y());
  if (!survole_) {
    MouseEnter();
    survole_ = true;
  }
}

void TImageReactive::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (!reactive_) return;
  const QPoint p = e->position().toPoint();
  Q_EMIT OnMouseUp(this, e->button(), e->modifiers(), p.x(), p.y());
}
