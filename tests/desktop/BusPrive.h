#pragma once
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace amp::test {

// A dbus-daemon of the test's own, with the session bus's rules, on a socket
// in the test's home: the bus the program meets on a desktop, or the system
// bus's stand-in, without touching the machine's. Stopped (its process
// only) when the object goes.
class TBusPrive {
 public:
  TBusPrive();
  ~TBusPrive();
  TBusPrive(const TBusPrive&) = delete;
  TBusPrive& operator=(const TBusPrive&) = delete;

  // Empty when the daemon could not start.
  const QString& Adresse() const { return adresse_; }
  // A new connection to the bus, under a name of its own.
  QDBusConnection Connexion(const QString& nom);

  // A client program run against this bus (DBUS_SESSION_BUS_ADDRESS set):
  // the event loop turns while it runs, so that this process's objects
  // answer it. Its exit code and its standard output.
  struct TResultat {
    int Code = -1;
    QString Sortie;
    QString Erreurs;
  };
  TResultat Executer(const QString& programme, const QStringList& arguments);

 private:
  QProcess daemon_;
  QString adresse_;
  QStringList connexions_;
};

}  // namespace amp::test
