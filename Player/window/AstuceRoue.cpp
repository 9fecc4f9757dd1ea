#include "AstuceRoue.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

TAstuceRoue::TAstuceRoue(QWidget* fenetre, QWidget* roue) : roue_(roue) {
  // Laid out when first shown: most starts never show it.
  bulle_ = new QLabel(fenetre, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  bulle_->setObjectName(QStringLiteral("InfoBulleRoue"));
  bulle_->setAttribute(Qt::WA_ShowWithoutActivating);
  bulle_->setWordWrap(true);
  bulle_->setMaximumWidth(260);
  bulle_->setFrameShape(QFrame::Box);
  bulle_->setMargin(6);
  bulle_->setAutoFillBackground(true);
  QPalette p = bulle_->palette();
  p.setColor(QPalette::Window, QColor(255, 255, 225));
  p.setColor(QPalette::WindowText, Qt::black);
  bulle_->setPalette(p);
  bulle_->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  delai_.setSingleShot(true);
  delai_.setInterval(300);
  connect(&delai_, &QTimer::timeout, this, &TAstuceRoue::Montrer);
  if (roue_) roue_->installEventFilter(this);
}

TAstuceRoue::~TAstuceRoue() {
  if (roue_) roue_->removeEventFilter(this);
  delete bulle_;
}

QString TAstuceRoue::Texte() {
  return QStringLiteral("Clique plusieurs fois sur l'engrenage pour faire défiler le menu");
}

bool TAstuceRoue::BulleVisible() const { return bulle_->isVisible(); }

void TAstuceRoue::Montrer() {
  if (!roue_ || !roue_->isVisible()) return;
  if (bulle_->text().isEmpty()) {
    bulle_->setText(Texte());
    bulle_->adjustSize();
  }
  // Above the gear, its right edge at the gear's centre.
  const QPoint ancre = roue_->mapToGlobal(QPoint(roue_->width() / 2, 0));
  bulle_->move(ancre.x() - bulle_->width(), ancre.y() - bulle_->height());
  bulle_->show();
}

void TAstuceRoue::Cacher() {
  delai_.stop();
  bulle_->hide();
}

bool TAstuceRoue::eventFilter(QObject* objet, QEvent* e) {
  if (objet == roue_) {
    switch (e->type()) {
      case QEvent::Enter: delai_.start(); break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::Hide: Cacher(); break;
      default: break;
    }
  }
  return QObject::eventFilter(objet, e);
}
