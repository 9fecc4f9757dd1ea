#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class TPiconeBarreTache;
class TPreferences;

// The desktop around the window: the tray icon's states (hidden in the
// notification area, taskbar button), the start-up tips, and the start-up
// entry that starts the program with the desktop session. Made by the
// application object with the preferences; the window hands it its tray
// component when its construction ends (Charger), and never holds the
// start-up entry's state itself: the option box shows what
// EntreeDemarrageChange announces. Main thread only.
class TBureau : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool EntreeDemarrage READ EntreeDemarrage NOTIFY EntreeDemarrageChange)
 public:
  explicit TBureau(TPreferences& preferences, QObject* parent = nullptr);

  // The window is hidden in the notification area (never before Charger).
  bool ApplicationCachee() const;
  // A valid start-up entry, as last checked.
  bool EntreeDemarrage() const { return entreeDemarrage_; }

  // The start-up entry: "<kNomProgramme>.desktop" in the session's
  // autostart folder.
  static QString FichierEntreeDemarrage();
  // The entry exists, starts this program and passes "/P".
  static bool EntreeDemarrageValide();
  // Writes the entry (creating the autostart folder); false on failure.
  static bool CreerEntreeDemarrage();

 public Q_SLOTS:
  // The end of the window's construction, with the window's tray component
  // (which watches the window's own close, minimise and show). It is loaded
  // with both icons off; then a start from the start-up entry
  // (`lanceParDemarrage`) puts the program in the notification area, any
  // other start shows the taskbar button alone. The tooltip names the
  // program and its version.
  void Charger(TPiconeBarreTache& icone, bool lanceParDemarrage, const QString& version);
  // On the very first start the entry is written; then whether it is there
  // and valid is announced (the option box shows it).
  void VerifierEntreeDemarrage(bool premierLancement);
  // The listener's option: the entry written (true) or removed (false). The
  // outcome is announced as it is on disk, so that a failure shows at once.
  void DefinirEntreeDemarrage(bool active);
  // Minimise to the notification area (with the next start-up tip), restore.
  // Nothing happens before Charger.
  void Reduire();
  void Ouvrir();
  // The window closes: the tray icon and the taskbar button go first.
  void Fermer();

 Q_SIGNALS:
  void EntreeDemarrageChange(bool valide);

 private:
  void AnnoncerEntreeDemarrage();

  QPointer<TPiconeBarreTache> icone_;
  TPreferences& preferences_;
  bool entreeDemarrage_ = false;
};
