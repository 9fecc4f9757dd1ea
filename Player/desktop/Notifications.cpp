/*
 * Sends the title on air to the notification server, with at most one Notify call under way.
 * DefinirTitre records the title and either calls Envoyer or, while an answer is awaited, raises
 * aEnvoyer_. SurReponse keeps the server's number for the next call and sends the waiting title if
 * it may still be shown.
 */
#include "Notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "Noms.h"
#include "Preferences.h"
#include "Texte.h"

namespace {

// How long the desktop shows it: its own choice.
constexpr int kDureeServeur = -1;

}  // namespace

TNotifications::TNotifications(QDBusConnection bus, TPreferences& preferences, QString icone, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), preferences_(preferences), icone_(std::move(icone)) {
  setObjectName(QStringLiteral("Notifications"));
}

TNotifications::~TNotifications() { delete attente_; }

void TNotifications::DefinirFenetreVisible(bool visible) { fenetreVisible_ = visible; }

void TNotifications::DefinirTitre(const QString& titre, const QString& artiste) {
  const QString nouveauTitre = TexteAffiche(titre);
  const QString nouvelArtiste = TexteAffiche(artiste);
  if (nouveauTitre == titre_ && nouvelArtiste == artiste_) return;
  titre_ = nouveauTitre;
  artiste_ = nouvelArtiste;
  // The title is already recorded here, so hiding the window later does not announce one that came
  // while it was visible.
  if (titre_.isEmpty() || fenetreVisible_ || !preferences_.Notifications() || !bus_.isConnected()) return;
  if (attente_) {
    // Only a flag is kept, since Envoyer reads the latest texts: if B then C arrive while A is
    // under way, only C is sent.
    aEnvoyer_ = true;
    return;
  }
  Envoyer();
}

void TNotifications::Envoyer() {
  aEnvoyer_ = false;
  QDBusMessage appel = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kChemin),
                                                      QString::fromLatin1(kService), QStringLiteral("Notify"));
  // The order and types are fixed by Notify's signature; numero_ names the notification to
  // replace, 0 asking for a new one.
  appel << QString::fromUtf8(kNomProgramme) << numero_ << icone_ << titre_ << artiste_.toHtmlEscaped() << QStringList()
        << QVariantMap() << kDureeServeur;
  attente_ = new QDBusPendingCallWatcher(bus_.asyncCall(appel), this);
  connect(attente_, &QDBusPendingCallWatcher::finished, this, &TNotifications::SurReponse);
}

void TNotifications::SurReponse(QDBusPendingCallWatcher* attente) {
  // Cleared before Envoyer may store the next watcher.
  attente_ = nullptr;
  const QDBusPendingReply<uint> reponse = *attente;
  // Deleted later because this slot runs inside the watcher's own signal.
  attente->deleteLater();
  // No notification server: the next title tries again, quietly.
  if (!reponse.isError()) numero_ = reponse.value();
  // Tested again, as the window or the option may have changed during the wait.
  if (aEnvoyer_ && !titre_.isEmpty() && !fenetreVisible_ && preferences_.Notifications())
    Envoyer();
  else
    aEnvoyer_ = false;
}
