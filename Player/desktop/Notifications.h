#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;
class TPreferences;

// A desktop notification for each new title while the window is hidden,
// when the listener asked for them (the option "Notifications", off by
// default): org.freedesktop.Notifications.Notify on the session bus, each
// one replacing the previous, so that the desktop shows one at a time.
//
// The title is the notification's summary (plain text); the artist its
// body, escaped, since notification servers read the body as markup and a
// station's text is never read so. A title that arrives while the server
// has not answered the previous notification waits for its number, then
// replaces it. Without a session bus or a notification server, nothing is
// shown, quietly. Main thread only.
class TNotifications : public QObject {
  Q_OBJECT
 public:
  static constexpr char kService[] = "org.freedesktop.Notifications";
  static constexpr char kChemin[] = "/org/freedesktop/Notifications";

  // `icone`: the program's icon as a file path or a theme name (may be empty).
  TNotifications(QDBusConnection bus, TPreferences& preferences, QString icone, QObject* parent = nullptr);
  ~TNotifications() override;

  // The number the server gave the last notification (0: none yet).
  uint Numero() const { return numero_; }
  // A notification was sent and the server has not answered yet.
  bool EnvoiEnCours() const { return attente_ != nullptr; }

 public Q_SLOTS:
  // The window is shown (true), or hidden in the notification area,
  // minimised (false).
  void DefinirFenetreVisible(bool visible);
  // The title on air, in the labels' form (a doubled "&" for one).
  void DefinirTitre(const QString& titre, const QString& artiste);

 private:
  void Envoyer();
  void SurReponse(QDBusPendingCallWatcher* attente);

  QDBusConnection bus_;
  TPreferences& preferences_;
  QString icone_;
  bool fenetreVisible_ = true;
  QString titre_;
  QString artiste_;
  uint numero_ = 0;
  QDBusPendingCallWatcher* attente_ = nullptr;  // the Notify under way
  bool aEnvoyer_ = false;                       // a newer title waits for its answer
};
