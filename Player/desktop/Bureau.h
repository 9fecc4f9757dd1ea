#pragma once
#include <QObject>
#include <QString>

class TPiconeBarreTache;
class TPreferences;

// The desktop around the window: the tray icon's states (hidden in the
// notification area, taskbar button), the start-up tips, and the start-up
// entry that starts the program with the desktop session. Takes the tray
// component and the preferences; never the window. Main thread only.
class TBureau : public QObject {
  Q_OBJECT
 public:
  TBureau(TPiconeBarreTache& icone, TPreferences& preferences, QObject* parent = nullptr);

  // The window is hidden in the notification area.
  bool ApplicationCachee() const;

  // The start-up entry: "<kNomProgramme>.desktop" in the session's
  // autostart folder.
  static QString FichierEntreeDemarrage();
  // The entry exists, starts this program and passes "/P".
  static bool EntreeDemarrageValide();
  // Writes the entry (creating the autostart folder); false on failure.
  static bool CreerEntreeDemarrage();

 public Q_SLOTS:
  // The end of the window's construction. The tray component is loaded with
  // both icons off; then a start from the start-up entry (`lanceParDemarrage`)
  // puts the program in the notification area, any other start shows the
  // taskbar button alone. The tooltip names the program and its version.
  void Charger(bool lanceParDemarrage, const QString& version);
  // On the very first start the entry is written; then whether it is there
  // and valid is announced (the option box shows it).
  void VerifierEntreeDemarrage(bool premierLancement);
  // Minimise to the notification area (with the next start-up tip), restore.
  void Reduire();
  void Ouvrir();
  // The window closes: the tray icon and the taskbar button go first.
  void Fermer();

 Q_SIGNALS:
  void EntreeDemarrageChange(bool valide);

 private:
  TPiconeBarreTache& icone_;
  TPreferences& preferences_;
};
