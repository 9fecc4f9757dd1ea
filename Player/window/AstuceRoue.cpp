/*
 * Watches the gear through an event filter: entering it starts a single-shot delay whose end calls
 * Montrer, while leaving, pressing or hiding it calls Cacher. The filtered events are passed on,
 * so the gear still handles them itself. The gear and the balloon are held by QPointer, so either
 * one destroyed elsewhere reads as null here.
 */
#include "AstuceRoue.h"

#include <QEvent>
#include <QWidget>

namespace {
constexpr int kDelaiMs = 300;
constexpr int kLargeurBulle = 260;
constexpr quint8 kSansIcone = 3;
}  // namespace

TAstuceRoue::TAstuceRoue(QWidget* roue) : roue_(roue) {
  composant_.AnimationType = batNone;
  composant_.Duration = 0;
  composant_.PrendreLeFocus = false;
  delai_.setSingleShot(true);
  delai_.setInterval(kDelaiMs);
  connect(&delai_, &QTimer::timeout, this, &TAstuceRoue::Montrer);
  if (roue_) roue_->installEventFilter(this);
}

TAstuceRoue::~TAstuceRoue() {
  if (roue_) roue_->removeEventFilter(this);
  Cacher();
}

QString TAstuceRoue::Texte() {
  return QStringLiteral("Clique plusieurs fois sur l'engrenage pour faire défiler le menu");
}

bool TAstuceRoue::BulleVisible() const { return bulle_ && bulle_->isVisible(); }

void TAstuceRoue::Montrer() {
  // A gear that is gone or hidden gets no balloon, nor is a second one opened beside a visible
  // one.
  if (!roue_ || !roue_->isVisible() || BulleVisible()) return;
  const QPoint pointe = roue_->mapToGlobal(QPoint(roue_->width() / 2, 0));
  bulle_ = composant_.PopTextBalloon(kSansIcone, QString(), Texte(), kLargeurBulle, pointe.x(), pointe.y(), nullptr,
                                     AboveLeft);
}

void TAstuceRoue::Cacher() {
  // Stopping the delay cancels a tip still waiting, which would otherwise appear after the gear
  // was left or pressed.
  delai_.stop();
  if (bulle_) bulle_->Liberer();
  bulle_ = nullptr;
}

bool TAstuceRoue::eventFilter(QObject* objet, QEvent* e) {
  if (objet == roue_) {
    switch (e->type()) {
      case QEvent::Enter:
        delai_.start();
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::Hide:
        Cacher();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(objet, e);
}
