#include "Reveil.h"

TReveil::TReveil(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  setObjectName(QStringLiteral("Reveil"));
  // Without logind the subscription holds nothing: quietly.
  bus_.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
               QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
               SLOT(SurPreparationVeille(bool)));
}

void TReveil::SurPreparationVeille(bool avant) {
  if (avant) return;
  Q_EMIT Reveille();
  // Awake and offline, the network's return reconnects, not the wake-up.
  if (enLigne_) Q_EMIT ReconnexionDemandee();
}

void TReveil::DefinirEnLigne(bool enLigne) {
  if (enLigne == enLigne_) return;
  enLigne_ = enLigne;
  Q_EMIT EnLigneChange(enLigne);
  if (enLigne) Q_EMIT ReconnexionDemandee();
}
