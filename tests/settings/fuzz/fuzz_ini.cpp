// libFuzzer target: any bytes as the settings file. Reading never fails, and
// a value written is read back as written, whatever the file held around it;
// an erased section is gone. The file lives in memory-backed storage
// (/dev/shm) so that each run costs no disk write.
#include "IniFile.h"

#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstdlib>

namespace {

QString Chemin() {
  static const QString chemin = QStringLiteral("/dev/shm/fuzz_ini_%1.ini").arg(::getpid());
  return chemin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const QString chemin = Chemin();
  {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(donnees), static_cast<qint64>(taille));
  }
  const QString general = QStringLiteral("Général");
  const QString secours = QStringLiteral("*Secours*");
  TIniFile ini(chemin);
  (void)ini.ReadString(general, QStringLiteral("Volume"), QString());
  (void)ini.ReadInteger(general, QStringLiteral("Saison"), -1);
  for (const QString& section : {general, secours})
    for (const QString& cle : ini.ReadSection(section)) (void)ini.ReadString(section, cle, QString());
  {
    TModificationIni modification(ini);
    if (!modification.WriteString(general, QStringLiteral("Volume"), QStringLiteral("42"))) std::abort();
    if (!modification.WriteString(general, QStringLiteral("Pseudo"), QStringLiteral("a=b ; c"))) std::abort();
    modification.EraseSection(secours);
    if (!modification.Enregistrer()) std::abort();
  }
  if (ini.ReadString(general, QStringLiteral("Volume"), QString()) != QStringLiteral("42")) std::abort();
  if (ini.ReadString(general, QStringLiteral("Pseudo"), QString()) != QStringLiteral("a=b ; c")) std::abort();
  if (ini.SectionExists(secours)) std::abort();
  return 0;
}
