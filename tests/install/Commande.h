#pragma once
// Runs the system's tools (cmake, cpack, the validators, lintian, man) for
// the install tests, with a bound on their time.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace amp::test {

struct TResultatCommande {
  bool Termine = false;  // started and ended by itself within the bound
  int Code = -1;
  QByteArray Sortie, Erreurs;
  // Everything the command said, for a failure message.
  std::string Texte() const { return (Sortie + Erreurs).toStdString(); }
};

inline TResultatCommande Commande(const QString& programme, const QStringList& arguments,
                                  const QProcessEnvironment& environnement = QProcessEnvironment::systemEnvironment(),
                                  int delaiMs = 120000) {
  TResultatCommande r;
  QProcess p;
  p.setProcessEnvironment(environnement);
  p.start(programme, arguments);
  if (!p.waitForStarted(10000)) {
    r.Erreurs = "cannot start " + programme.toUtf8();
    return r;
  }
  if (!p.waitForFinished(delaiMs)) {
    p.kill();
    p.waitForFinished(5000);
    r.Erreurs = p.readAllStandardError() + "\n" + programme.toUtf8() + " did not end in time";
    return r;
  }
  r.Termine = p.exitStatus() == QProcess::NormalExit;
  r.Code = p.exitCode();
  r.Sortie = p.readAllStandardOutput();
  r.Erreurs = p.readAllStandardError();
  return r;
}

}  // namespace amp::test
