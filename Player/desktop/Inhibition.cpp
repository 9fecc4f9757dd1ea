#include "Inhibition.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "Noms.h"

TInhibition::TInhibition(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  setObjectName(QStringLiteral("Inhibition"));
}

TInhibition::~TInhibition() {
  // The answer of a request still under way is dropped with its watcher.
  delete attente_;
}

void TInhibition::DefinirLecture(bool joue) {
  voulue_ = joue && !quitte_;
  if (voulue_)
    Demander();
  else
    Liberer();
}

void TInhibition::Quitter() {
  quitte_ = true;
  DefinirLecture(false);
}

void TInhibition::Demander() {
  if (Tenue() || attente_ || !bus_.isConnected()) return;
  QDBusMessage appel = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kChemin),
                                                      QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
  appel << QStringLiteral("idle") << QString::fromUtf8(kNomProgramme) << QStringLiteral("Écoute en cours")
        << QStringLiteral("block");
  attente_ = new QDBusPendingCallWatcher(bus_.asyncCall(appel), this);
  connect(attente_, &QDBusPendingCallWatcher::finished, this, &TInhibition::SurReponse);
}

void TInhibition::SurReponse(QDBusPendingCallWatcher* attente) {
  attente_ = nullptr;
  const QDBusPendingReply<QDBusUnixFileDescriptor> reponse = *attente;
  // The watcher holds a copy of the descriptor: it goes now, so that
  // releasing ours closes the last one.
  attente->deleteLater();
  // No logind, or it refused: the machine keeps its own rules, quietly.
  if (reponse.isError() || !reponse.value().isValid()) return;
  // Paused or stopped meanwhile: the inhibitor goes as it comes.
  if (!voulue_) return;
  descripteur_ = reponse.value();
  Q_EMIT TenueChange(true);
}

void TInhibition::Liberer() {
  if (!Tenue()) return;
  descripteur_ = QDBusUnixFileDescriptor();
  Q_EMIT TenueChange(false);
}
