#include "Annuaire.h"

#include "ClientHttp.h"
#include "Construction.h"
#include "Decodage.h"
#include "IniFile.h"
#include "Noms.h"
#include "Outils.h"

#include <QDateTime>
#include <QSet>

#include <exception>

namespace {

constexpr qint64 kCinqJours = 432000;

QString SectionSecours() { return QString::fromUtf8(kNomSectionSecours); }

}  // namespace

TThreadIndyIP::TThreadIndyIP(TAnnuaire& annuaire, const QString& url, int delaiLecture,
                             const TLimitesDocument& limites)
    : TThreadIndy(url, delaiLecture), Annuaire(annuaire), Limites(limites) {}

void TThreadIndyIP::run() {
  Etat = 1;
  const auto interrompre = [this] { return isInterruptionRequested(); };
  bool reussi = false;
  try {
    {
      TClientHttp client;
      PreparerClient(client);
      Reponse = client.GetTexte(URL);
    }
    const TReponseAnnuaire reponse = LireReponseAnnuaire(Reponse, Limites, interrompre);
    // A released worker hands nothing back but its last step.
    if (!isInterruptionRequested()) Synchroniser([this, &reponse] { Annuaire.AppliquerAnnuaire(reponse); });
    reussi = true;
  } catch (const std::exception&) {
    // A failed request (TErreurHttp), memory running out while reading the
    // answer, or an error of the main-thread step carried back: all are a
    // failed attempt, retried by the failure step.
  }
  try {
    if (!reussi && !isInterruptionRequested()) Synchroniser([this] { Annuaire.EchecAnnuaire(Etat); });
  } catch (const std::exception&) {
    // No application left to hand back to, or the step failed: the attempt
    // ends without its retry; the last step still runs.
  }
  Etat = 0;
  try {
    Synchroniser([this] { Annuaire.FinAnnuaire(*this); });
  } catch (const std::exception&) {
    // No application left to hand back to, or a slot of the last step
    // failed: the worker ends all the same.
  }
}

TAnnuaire::TAnnuaire(QString fichierIni, QObject* parent)
    : QObject(parent),
      EstAdministrateur([] { return ::EstAdministrateur(); }),
      MaintenantLocal([] {
        const QDateTime maintenant = QDateTime::currentDateTime();
        return maintenant.toSecsSinceEpoch() + maintenant.offsetFromUtc();
      }),
      AdresseAnnuaire(AdresseStation() + QStringLiteral("/~antenne/ips.php")),
      fichierIni_(std::move(fichierIni)) {
  horlogeListeIP_.setObjectName(QStringLiteral("HorlogeListeIP"));
  horlogeListeIP_.setInterval(10000);
  connect(&horlogeListeIP_, &QTimer::timeout, this, &TAnnuaire::HorlogeListeIPTimer);
}

TAnnuaire::~TAnnuaire() {
  // The worker's last steps run during the release: nothing is announced to
  // receivers that may be going away with this room.
  blockSignals(true);
  document_.blockSignals(true);
  LibererThread(threadAnnuaire_);
}

bool TAnnuaire::DemandeEnCours() const {
  return threadAnnuaire_ && threadAnnuaire_->Etat < 2;
}

void TAnnuaire::ChargerSecours() {
  TIniFile ini(fichierIni_);
  const QString section = SectionSecours();
  dateSecours_ = ini.ReadInteger(section, QStringLiteral("Secours"), 0);
  QStringList valeurs;
  for (const QString& ligne : ini.ReadSectionValues(section)) {
    const qsizetype egal = ligne.indexOf(u'=');
    const QString cle = egal >= 0 ? ligne.first(egal) : QString();
    if (LireEntier(cle, -1) == -1) continue;
    valeurs.append(egal >= 0 ? ligne.sliced(egal + 1) : QString());
  }
  listeAdressesSecours_ = NettoyerAdresses(valeurs);
  RetirerDoublons(listeAdressesSecours_);
  Q_EMIT AdressesChange(listeAdresses_, listeAdressesSecours_);
}

void TAnnuaire::DemanderAnnuaire(bool force) {
  if (annuaireRecu_ && !force) return;
  horlogeListeIP_.stop();
  demandeLancee_ = true;
  try {
    LancerThread(threadAnnuaire_, [this] {
      Q_EMIT RetenterReactiveChange(false);
      return new TThreadIndyIP(*this, AdresseAnnuaire, DelaiLecture, LimitesDocument);
    });
  } catch (const std::exception&) {
    // No worker could be made or started (no memory, no thread): the timer
    // tries again.
    horlogeListeIP_.start();
    Q_EMIT RetenterReactiveChange(true);
  }
}

void TAnnuaire::Armer(THorloge mode) {
  modeHorloge_ = mode;
  horlogeListeIP_.setInterval(mode == THorloge::Rafraichissement ? IntervalleRafraichissement : IntervalleRelance);
  horlogeListeIP_.start();
}

void TAnnuaire::HorlogeListeIPTimer() {
  if (modeHorloge_ == THorloge::Rafraichissement) {
    annuaireRecu_ = false;
    modeHorloge_ = THorloge::Relance;
    horlogeListeIP_.setInterval(IntervalleRelance);
  }
  DemanderAnnuaire(false);
}

void TAnnuaire::AppliquerAnnuaire(const TReponseAnnuaire& reponse) {
  document_.Appliquer(reponse.Document);

  listeAdresses_ = reponse.Adresses;
  annuaireRecu_ = true;
  QSet<QString> annoncees;
  for (const QString& a : listeAdresses_) annoncees.insert(a.toCaseFolded());
  listeAdressesSecours_.removeIf(
      [&annoncees](const QString& a) { return annoncees.contains(a.toCaseFolded()) || !LienValide(a); });
  if (EstAdministrateur()) SauverSecours();
  Q_EMIT AdressesChange(listeAdresses_, listeAdressesSecours_);

  // A good answer is asked for again every 10 hours.
  Armer(THorloge::Rafraichissement);
}

void TAnnuaire::SauverSecours() {
  // One save for the whole section, under the settings lock.
  TModificationIni ini(fichierIni_);
  const QString section = SectionSecours();
  const qint64 maintenant = MaintenantLocal();
  if (!listeAdresses_.isEmpty() && maintenant - dateSecours_ > kCinqJours) {
    ini.EraseSection(section);
    listeAdressesSecours_.clear();
    dateSecours_ = static_cast<qint32>(maintenant);
    ini.WriteInteger(section, QStringLiteral("Secours"), dateSecours_);
  }
  if (listeAdresses_.isEmpty() && listeAdressesSecours_.isEmpty()) return;
  // A key that already holds its address is not written: an answer that
  // changes nothing leaves the file alone.
  int cle = 0;
  const auto ecrire = [&](const QString& a) {
    const QString nom = QString::number(cle++);
    if (ini.ReadString(section, nom, QString()) != a) ini.WriteString(section, nom, a);
  };
  for (const QString& a : listeAdresses_) ecrire(a);
  for (const QString& a : listeAdressesSecours_) ecrire(a);
}

void TAnnuaire::EchecAnnuaire(int etat) {
  if (etat != 1) return;
  // After a failed forced request an earlier answer still stands: its
  // refresh stays armed. Otherwise the request is retried.
  Armer(annuaireRecu_ ? THorloge::Rafraichissement : THorloge::Relance);
}

void TAnnuaire::FinAnnuaire(TThreadIndy& thread) {
  thread.Etat = 2;
  Q_EMIT RetenterReactiveChange(true);
  Q_EMIT DemandeTerminee();
}
