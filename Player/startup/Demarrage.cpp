#include "Demarrage.h"

#include "ApplicationAmpliphonie.h"
#include "ClientHttp.h"
#include "Construction.h"
#include "FicheAmpliphonie.h"
#include "InstanceUnique.h"
#include "Mpris.h"
#include "MyDialogs.h"
#include "Noms.h"
#include "Outils.h"
#include "Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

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
    TClientHttp client;
    client.DelaiLecture = 500;
    client.DelaiConnexion = 500;
    client.Get(AdresseSite());
  } catch (const TErreurHttp&) {
    // No network, a refusal, a time-out or an error answer: the request was
    // only made for the firewall's question, start-up goes on.
  }
}

}  // namespace

void AnnoncerEntreeBureau() { QGuiApplication::setDesktopFileName(IdentifiantBureau()); }

QString TitreLogicielDe(const QString& programme) {
  QString version;
  try {
    version = VersionFichier(programme, 2);
  } catch (const ErreurSysteme&) {
    // Only a program built without its version block gets here (the tools'
    // own builds): the title then ends with the space, as an empty version.
  }
  return QString::fromUtf8(kNomProgramme) + u' ' + version;
}

int PreparerDemarrage(const QStringList& arguments, TContexteDemarrage& contexte) {
  const QString programme = CheminProgramme();
  const QString nomProgramme = QString::fromUtf8(kNomProgramme);
  contexte.TitreLogiciel = TitreLogicielDe(programme);

  {
    // From the single-instance test until this copy listens, no other copy
    // takes either step: of two copies started together, the second finds
    // the first answering.
    const TVerrouDemarrage verrou(nomProgramme);
    const QString socket = CheminSocketFenetre(contexte.TitreLogiciel);
    if (DejaLance(nomProgramme) && ContacterCopieLancee(socket) == ResultatContact::Repondu) return 0;
    contexte.ServeurReveil = std::make_unique<TServeurReveil>(socket);
  }

  QDir::setCurrent(QFileInfo(programme).absolutePath());
  contexte.DossierReglages = DossierSpecial(kCSIDL_APPDATA) + nomProgramme + u'/';
  QDir().mkpath(contexte.DossierReglages);
  contexte.FichierIni = contexte.DossierReglages + nomProgramme + QStringLiteral(".ini");

  QString ancienneSection = NomUtilisateur();
  if (ancienneSection.isEmpty()) ancienneSection = NomOrdinateur();
  contexte.Preferences = std::make_unique<TPreferences>(contexte.FichierIni);
  TPreferences& preferences = *contexte.Preferences;
  preferences.Ranger(ancienneSection);

  // A settings folder that cannot be written greets nobody: the greeting
  // would come back at every start.
  const bool accueil = preferences.AccueilDu();
  if (accueil || ArgumentNew(arguments)) {
    if (accueil) {
      const auto dialogue = CreerDialogueMessage(kMessageAccueil, TMsgDlgType::mtInformation, mbOK);
      dialogue->setWindowTitle(contexte.TitreLogiciel);
      dialogue->exec();
    }
    RequeteSite();
  }
  if (!preferences.InfoFirewall()) {
    preferences.MarquerAccueil();
    preferences.Enregistrer();
  }
  return -1;
}

int LancerProgramme(const QStringList& arguments) {
  TContexteDemarrage contexte;
  const int fin = PreparerDemarrage(arguments, contexte);
  if (fin >= 0) return fin;

  // The application first: the window receives its rooms, and goes before them.
  TApplicationAmpliphonie application(*contexte.Preferences, TFicheAmpliphonie::PolicesAffichage());
  TFicheAmpliphonie fenetre(application, contexte.TitreLogiciel, *contexte.Preferences, arguments);
  contexte.ServeurReveil->SurReveil([&fenetre] { fenetre.ReveilDemande(); });
  // The desktop's media controls show the window, or quit as the tray menu does.
  QObject::connect(&application.Mpris(), &TMpris::AffichageDemande, &fenetre, &TFicheAmpliphonie::ReveilDemande);
  QObject::connect(&application.Mpris(), &TMpris::FermetureDemandee, &fenetre, &QWidget::close);
  // Their volume is the window's: its knob and the sound follow.
  QObject::connect(&application.Mpris(), &TMpris::VolumeDemande, &fenetre,
                   [&fenetre](int volume) { fenetre.ChangerVolume(volume, false); });
  // A copy started while this one quits starts anew rather than wake it.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, contexte.ServeurReveil.get(), &TServeurReveil::Arreter);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, contexte.Preferences.get(), &TPreferences::Enregistrer);
  fenetre.AfficherAuLancement();
  return QApplication::exec();
}
