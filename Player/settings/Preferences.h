#pragma once
#include <QDeadlineTimer>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <optional>
#include <vector>

class QFileSystemWatcher;

// The listener's preferences: the one owner of every key of the settings
// file that the program reads or writes. Each key is spelled once, in
// Preferences.cpp. Values are read from the file when the room is built and
// again whenever the file changes on disk (the listener may edit it, another
// copy of the program may write it); a value that changes announces it.
//
// Writes are coalesced: a change is kept and written kDelaiEcritureMs after
// the last one (a volume drag writes once), at Enregistrer, and at
// destruction. A value set to what it already holds writes nothing. The
// file's lock is only ever tried: while another process holds it the write
// is tried again by a timer, and after kDelaiVerrouMs it goes on without the
// lock, as the file's other users do. A file that cannot be written (a
// read-only folder) changes nothing on screen: the values stay in memory for
// the session, the changes stay pending and are tried again with the next
// change or at Enregistrer, quietly. Owned by the main thread.
class TPreferences : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Volume READ Volume WRITE setVolume NOTIFY VolumeChange)
  Q_PROPERTY(int Saison READ Saison WRITE setSaison NOTIFY SaisonChange)
  Q_PROPERTY(bool Options READ Options WRITE setOptions NOTIFY OptionsChange)
  Q_PROPERTY(bool ConnexionAutomatique READ ConnexionAutomatique WRITE setConnexionAutomatique NOTIFY
                 ConnexionAutomatiqueChange)
  Q_PROPERTY(bool EnDirect READ EnDirect WRITE setEnDirect NOTIFY EnDirectChange)
  Q_PROPERTY(bool Notifications READ Notifications WRITE setNotifications NOTIFY NotificationsChange)
  Q_PROPERTY(QString IP READ IP NOTIFY IPChange)

 public:
  static constexpr int kDelaiEcritureMs = 300;
  static constexpr int kDelaiVerrouMs = 2000;
  static constexpr int kIntervalleVerrouMs = 20;

  explicit TPreferences(QString fichierIni, QObject* parent = nullptr);
  // Writes what is still pending.
  ~TPreferences() override;

  const QString& FichierIni() const { return fichierIni_; }

  // Start-up tidying: the retired "Statistiques" section goes, and the keys
  // of the older per-user section move into "Général" (its values win) and
  // the section goes. Written at once.
  void Ranger(const QString& ancienneSection);

  // "InfoFirewall": the first-run greeting is due when it was not given yet
  // and the settings can be stored, so that a settings folder that cannot
  // be written does not greet at every start.
  bool AccueilDu() const;
  bool InfoFirewall() const;
  // Marks the greeting as given: in memory for the session, and in the file
  // with the next write.
  void MarquerAccueil();
  // The settings folder, and the file when it exists, can be written.
  bool Inscriptible() const;

  // "Buffer": the network buffer, ms, 0..5000 (5000 outside). Never written.
  int DureeTampon() const;
  // "Lancements": reads the launch count and stores it plus one. Returns the
  // value read (0 on the very first start).
  int CompterLancement();

  int Volume() const;  // "Volume", 0..100
  void setVolume(int volume);
  int Saison() const;  // "Saison", -1 when none
  void setSaison(int saison);
  bool Options() const;  // "Options": the panel was open
  void setOptions(bool ouvert);
  bool ConnexionAutomatique() const;  // "Connexion automatique"
  void setConnexionAutomatique(bool active);
  bool EnDirect() const;  // "En direct"
  void setEnDirect(bool active);
  // "Notifications": a desktop notification for each new title while the
  // window is hidden. Off by default.
  bool Notifications() const;
  void setNotifications(bool actives);
  bool AstuceRoueVue() const;  // "Balloon2"
  void setAstuceRoueVue(bool vue);
  // "Left" and "Top"; nullopt when absent or not a number.
  std::optional<int> Left() const;
  std::optional<int> Top() const;
  void setPosition(QPoint position);
  void setTop(int top);
  int AstucesMontrees() const;  // "Balloon": tray tips shown
  void setAstucesMontrees(int nombre);
  bool ConfirmationFermeture() const;  // "Confirmation fermeture": do not ask
  void setConfirmationFermeture(bool nePlusDemander);
  // "Pseudo", "Mail" and "Passe" (the enciphered text, as stored).
  QString Pseudo() const;
  void setPseudo(const QString& pseudo);
  QString Mail() const;
  void setMail(const QString& mail);
  QString PasseChiffre() const;
  void setPasseChiffre(const QString& passe);
  // "IP": the listener's own stream address, raw. Never written.
  QString IP() const;

  // "*Secours*": the time of the last reset of the backup list (Unix
  // seconds, "Secours") and its addresses (the numbered keys, in file order).
  int DateSecours() const;
  QStringList AdressesSecours() const;
  // Replaces the numbered keys with adresses, numbered from 0. With a date,
  // the whole section is erased first and the date written.
  void EnregistrerSecours(const QStringList& adresses, std::optional<int> dateRemise);

 public Q_SLOTS:
  // Writes the pending changes now. False only when the file could not be
  // written (a busy lock is tried again by the timer).
  bool Enregistrer();
  // Reads the file again; each value that changed announces it.
  void Recharger();

 Q_SIGNALS:
  void VolumeChange(int volume);
  void SaisonChange(int saison);
  void OptionsChange(bool ouvert);
  void ConnexionAutomatiqueChange(bool active);
  void EnDirectChange(bool active);
  void NotificationsChange(bool actives);
  void IPChange(const QString& ip);
  // After each replacement of the file by this room.
  void Enregistre();

 private:
  struct TOperation {
    bool Effacer = false;  // the section, else the key
    QString Section;
    QString Cle;
    QString Valeur;
  };

  QString Lire(const QString& cle) const;
  int LireEntier(const QString& cle, int defaut) const;
  bool LireBooleen(const QString& cle, bool defaut) const;
  // Stores the value in memory and queues its write; false when it already
  // held it (nothing is written).
  bool Ecrire(const QString& section, const QString& cle, const QString& valeur);
  bool EcrireEntier(const QString& cle, int valeur);
  void Programmer(TOperation operation);
  void Charger();
  void Annoncer(const struct TInstantane& avant);
  bool EcrireFichier(bool final);

  QString fichierIni_;
  QStringList general_;  // "key=value" lines of "Général", in file order
  QStringList secours_;  // the same for "*Secours*"
  std::vector<TOperation> enAttente_;
  bool infoFirewallSession_ = false;
  QTimer horlogeEcriture_;                        // coalesces the writes
  QTimer horlogeVerrou_;                          // tries the lock again
  std::optional<QDeadlineTimer> echeanceVerrou_;  // while the lock is tried again
  QFileSystemWatcher* surveillance_ = nullptr;
  // The file as this room last read or wrote it (inode, size, modification
  // time in ns): a change of the folder that leaves it so (this room's own
  // write, another program writing beside it) is not read again.
  std::array<qint64, 3> empreinte_{-1, -1, -1};
};
