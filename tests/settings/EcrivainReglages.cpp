// Another program sharing a settings file: counts n times, each time in one
// change that reads its counter and the shared total and writes both + 1.
// Arguments: the file, the counter's key, n.
#include "IniFile.h"

#include <QCoreApplication>
#include <QString>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const QString chemin = QString::fromLocal8Bit(argv[1]);
  const QString cle = QString::fromLocal8Bit(argv[2]);
  const int n = QString::fromLocal8Bit(argv[3]).toInt();
  const QString section = QStringLiteral("Compteurs");
  for (int i = 0; i < n; ++i) {
    TModificationIni modification(chemin);
    modification.WriteInteger(section, cle, modification.ReadInteger(section, cle, 0) + 1);
    modification.WriteInteger(section, QStringLiteral("Total"),
                              modification.ReadInteger(section, QStringLiteral("Total"), 0) + 1);
    if (!modification.Enregistrer()) return 1;
  }
  return 0;
}
