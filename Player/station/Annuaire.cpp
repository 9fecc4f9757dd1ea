#include "Annuaire.h"

#include "ClientHttp.h"
#include "Construction.h"
#include "Decodage.h"
#include "DocumentAnnuaire.h"
#include "FenetreStation.h"
#include "IniFile.h"
#include "Outils.h"

#include <QDateTime>
#include <QSet>
#include <QTimer>

namespace {

const QString kSectionSecours = QStringLiteral("*Secours*");
constexpr qint64 kCinqJours = 432000;

// Blanks and controls trimmed, empty lines dropped, a scheme put in front.
QStringList Nettoyer(const QStringList& lignes) {
  QStringList resultat;
  for (const QString& ligne : lignes) {
    const QString l = Rogner(ligne);
    if (!l.isEmpty()) resultat.append(AvecSchema(l));
  }
  return resultat;
}

// Later lines naming the same host and port as an earlier one go.
void SansDoublons(QStringList& lignes) {
  QSet<QString> vus;
  QStringList resultat;
  for (const QString& ligne : lignes) {
    QString cle;
    if (CleServeur(ligne, cle)) {
      if (vus.contains(cle)) continue;
      vus.insert(cle);
    }
    resultat.append(ligne);
  }
  lignes = resultat;
}

}  // namespace

TThreadIndyIP::TThreadIndyIP(TAnnuaire& annuaire, const QString& url, int delaiLecture)
    : TThreadIndy(url, delaiLecture), Annuaire(annuaire) {}

void TThreadIndyIP::run() {
  Etat = 1;
  try {
    {
      ClientHttp client;
      client.DelaiLecture = DelaiLecture;
      Reponse = client.GetTexte(URL);
    }
    Synchroniser([this] { AppliquerAnnuaire(); });
    Etat = 0;
  } catch (...) {
    try {
      Synchroniser([this] { EchecAnnuaire(); });
    } catch (...) {
    }
    Etat = 0;
  }
  try {
    Synchroniser([this] { FinAnnuaire(); });
  } catch (...) {
  }
}

void TThreadIndyIP::AppliquerAnnuaire() { Annuaire.AppliquerAnnuaire(Reponse); }
void TThreadIndyIP::EchecAnnuaire() { Annuaire.EchecAnnuaire(Etat); }
void TThreadIndyIP::FinAnnuaire() { Annuaire.FinAnnuaire(*this); }

TAnnuaire::TAnnuaire(IFenetreStation& fenetre, TDocumentAnnuaire& document, QString fichierIni, QObject* parent)
    : QObject(parent),
      EstAdministrateur([] { return ::EstAdministrateur(); }),
      MaintenantLocal([] {
        const QDateTime maintenant = QDateTime::currentDateTime();
        return maintenant.toSecsSinceEpoch() + maintenant.offsetFromUtc();
      }),
      AdresseAnnuaire(AdresseStation() + QStringLiteral("/~antenne/ips.php")),
      fenetre_(fenetre),
      document_(document),
      fichierIni_(std::move(fichierIni)) {
  connect(&fenetre_.HorlogeListeIP(), &QTimer::timeout, this, &TAnnuaire::HorlogeListeIPTimer);
}

TAnnuaire::~TAnnuaire() {
  auto* thread = qobject_cast<TThreadIndyIP*>(ThreadAnnuaire);
  if (thread && &thread->Annuaire == this) LibererThread(ThreadAnnuaire);
}

void TAnnuaire::ChargerSecours() {
  QStringList valeurs;
  try {
    TIniFile ini(fichierIni_);
    try {
      DateSecours = ini.ReadInteger(kSectionSecours, QStringLiteral("Secours"), 0);
    } catch (...) {
    }
    for (const QString& ligne : ini.ReadSectionValues(kSectionSecours)) {
      const qsizetype egal = ligne.indexOf(u'=');
      const QString cle = egal >= 0 ? ligne.first(egal) : QString();
      if (LireEntier(cle, -1) == -1) continue;
      valeurs.append(egal >= 0 ? ligne.sliced(egal + 1) : QString());
    }
  } catch (...) {
  }
  ListeAdressesSecours = Nettoyer(valeurs);
  SansDoublons(ListeAdressesSecours);
}

void TAnnuaire::DemanderAnnuaire(bool force) {
  if (AnnuaireRecu && !force) return;
  QTimer& horloge = fenetre_.HorlogeListeIP();
  horloge.stop();
  ChangerTagHorloge(horloge, 1);
  try {
    LancerThread(ThreadAnnuaire, [this] {
      fenetre_.ChangerRetenterReactive(false);
      return new TThreadIndyIP(*this, AdresseAnnuaire, DelaiLecture);
    });
    horloge.setInterval(IntervalleRafraichissement);
  } catch (...) {
    LibererThread(ThreadAnnuaire);
    horloge.start();
    fenetre_.ChangerRetenterReactive(true);
  }
}

void TAnnuaire::HorlogeListeIPTimer() {
  QTimer& horloge = fenetre_.HorlogeListeIP();
  if (horloge.interval() == IntervalleRafraichissement) {
    AnnuaireRecu = false;
    horloge.setInterval(IntervalleRelance);
  }
  DemanderAnnuaire(false);
}

void TAnnuaire::AppliquerAnnuaire(const QString& reponse) {
  const qsizetype etoile = reponse.indexOf(u'*');
  document_.AppliquerDocument(etoile >= 0 ? reponse.sliced(etoile + 1) : reponse);

  QStringList adresses = Nettoyer(LignesTexte(etoile >= 0 ? reponse.first(etoile) : reponse));
  adresses.removeIf([](const QString& a) { return !LienValide(a); });
  SansDoublons(adresses);
  if (adresses.size() > NombreMaxAdresses) adresses.resize(NombreMaxAdresses);
  ListeAdresses = adresses;
  AnnuaireRecu = true;

  QSet<QString> annoncees;
  for (const QString& a : ListeAdresses) annoncees.insert(a.toCaseFolded());
  ListeAdressesSecours.removeIf(
      [&annoncees](const QString& a) { return annoncees.contains(a.toCaseFolded()) || !LienValide(a); });

  bool administrateur = false;
  try {
    administrateur = EstAdministrateur();
  } catch (...) {
  }
  if (administrateur) {
    try {
      SauverSecours();
    } catch (...) {
    }
  }

  // A good answer is asked for again every 10 hours.
  QTimer& horloge = fenetre_.HorlogeListeIP();
  horloge.setInterval(IntervalleRafraichissement);
  horloge.start();
}

void TAnnuaire::SauverSecours() {
  TIniFile ini(fichierIni_);
  const qint64 maintenant = MaintenantLocal();
  if (!ListeAdresses.isEmpty() && maintenant - DateSecours > kCinqJours) {
    ini.EraseSection(kSectionSecours);
    ListeAdressesSecours.clear();
    DateSecours = static_cast<qint32>(maintenant);
    ini.WriteInteger(kSectionSecours, QStringLiteral("Secours"), DateSecours);
  }
  if (ListeAdresses.isEmpty() && ListeAdressesSecours.isEmpty()) return;
  int cle = 0;
  for (const QString& a : ListeAdresses) ini.WriteString(kSectionSecours, QString::number(cle++), a);
  for (const QString& a : ListeAdressesSecours) ini.WriteString(kSectionSecours, QString::number(cle++), a);
}

void TAnnuaire::EchecAnnuaire(int etat) {
  if (etat != 1) return;
  QTimer& horloge = fenetre_.HorlogeListeIP();
  horloge.setInterval(IntervalleRelance);
  horloge.start();
}

void TAnnuaire::FinAnnuaire(TThreadIndy& thread) {
  fenetre_.ChangerRetenterReactive(true);
  QTimer& miseAJour = fenetre_.HorlogeMiseAJour();
  if (TagHorloge(miseAJour) == 0) {
    miseAJour.start();
    ChangerTagHorloge(miseAJour, 1);
  }
  thread.Etat = 2;
}
