#include "Demarrage.h"

#include "ClientHttp.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "IniFile.h"
#include "InstanceUnique.h"
#include "Outils.h"
#include "MyDialogs.h"
#include "Reglages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kNomProgramme = QStringLiteral("Ampliphonie le Player");

const QString kMessageAccueil = QStringLiteral(
    "Toute l'équipe de Ampliphonie te souhaite une agréable écoute !\r\r"
    "Pense, si nécessaire, à bien configurer ton pare-feu pour permettre à Ampliphonie le Player de se connecter.");

bool ArgumentNew(const QStringList& arguments) {
  return arguments.size() == 1 && arguments.first().compare(QLatin1String("/new"), Qt::CaseInsensitive) == 0;
}

// One request to the web site, so that a personal firewall asks its
// question at once. The answer does not matter; neither does a failure.
void RequeteSite() {
  try {
    ClientHttp client;
    client.DelaiLecture = 500;
    client.DelaiConnexion = 500;
    client.Get(AdresseSite());
  } catch (...) {
  }
}

}  // namespace

QString TitreLogicielDe(const QString& programme) {
  QString version;
  try {
    version = VersionFichier(programme, 2);
  } catch (const ErreurSysteme&) {
  }
  return kNomProgramme + u' ' + version;
}

int PreparerDemarrage(const QStringList& arguments, ContexteDemarrage& contexte) {
  const QString programme = CheminProgramme();
  contexte.titreLogiciel = TitreLogicielDe(programme);

  if (DejaLance(kNomProgramme)) {
    if (ContacterCopieLancee(CheminSocketFenetre(contexte.titreLogiciel)) == ResultatContact::Repondu) return 0;
  }

  QDir::setCurrent(QFileInfo(programme).absolutePath());
  contexte.dossierReglages = DossierSpecial(kCSIDL_APPDATA) + kNomProgramme + u'/';
  QDir().mkpath(contexte.dossierReglages);
  contexte.fichierIni = contexte.dossierReglages + kNomProgramme + QStringLiteral(".ini");

  QString ancienneSection = NomUtilisateur();
  if (ancienneSection.isEmpty()) ancienneSection = NomOrdinateur();
  TIniFile ini(contexte.fichierIni);
  RangerReglages(ini, ancienneSection);

  const QString infoFirewall = QStringLiteral("InfoFirewall");
  if (!ini.ReadBool(kSectionGeneral, infoFirewall, false) || ArgumentNew(arguments)) {
    if (!ini.ReadBool(kSectionGeneral, infoFirewall, false)) {
      const auto accueil = CreerDialogueMessage(kMessageAccueil, TMsgDlgType::mtInformation, mbOK);
      accueil->setWindowTitle(contexte.titreLogiciel);
      accueil->exec();
    }
    RequeteSite();
  }
  ini.WriteBool(kSectionGeneral, infoFirewall, true);
  return -1;
}

int LancerProgramme(const QStringList& arguments) {
  ContexteDemarrage contexte;
  const int fin = PreparerDemarrage(arguments, contexte);
  if (fin >= 0) return fin;

  TFicheAmpliphonie fenetre(contexte.titreLogiciel, contexte.fichierIni, arguments);
  ServeurReveil serveur(CheminSocketFenetre(contexte.titreLogiciel), [&fenetre] { fenetre.ReveilDemande(); });
  fenetre.AfficherAuLancement();
  return QApplication::exec();
}
