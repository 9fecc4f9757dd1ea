/*
 * Holds two sections of the INI file in memory as "key=value" lines and serves typed values from
 * them. Setters go through Ecrire, which changes the lines at once and queues a TOperation;
 * EcrireFichier later replays the queue, in order, into one TModificationIni. One single-shot
 * timer delays that write, another repeats it while the lock is busy. When the folder changes,
 * Recharger compares the file's fingerprint, rereads the file if it differs, lays the queue over
 * what was read and announces the values that changed. The queue is cleared only after a
 * successful save, so a failed write loses nothing.
 */
#include "Preferences.h"

#include "IniFile.h"
#include "Reglages.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every key of the settings file, spelled here only.
const QString kInfoFirewall = QStringLiteral("InfoFirewall");
const QString kBuffer = QStringLiteral("Buffer");
const QString kLancements = QStringLiteral("Lancements");
const QString kVolume = QStringLiteral("Volume");
const QString kOptions = QStringLiteral("Options");
const QString kConnexionAutomatique = QStringLiteral("Connexion automatique");
const QString kEnDirect = QStringLiteral("En direct");
const QString kNotifications = QStringLiteral("Notifications");
const QString kBalloon2 = QStringLiteral("Balloon2");
const QString kSaison = QStringLiteral("Saison");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kBalloon = QStringLiteral("Balloon");
const QString kConfirmationFermeture = QStringLiteral("Confirmation fermeture");
const QString kPseudo = QStringLiteral("Pseudo");
const QString kMail = QStringLiteral("Mail");
const QString kPasse = QStringLiteral("Passe");
const QString kIP = QStringLiteral("IP");
const QString kSecours = QStringLiteral("Secours");  // in "*Secours*"

// Keys and sections are matched without regard to case, as TIniFile does, so "volume" typed by
// hand in the file is still found as "Volume".
bool Egal(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The value of a key among "key=value" lines, or nullopt.
std::optional<QString> Chercher(const QStringList& lignes, const QString& cle) {
  // The first match wins, as in the file. Only the first '=' separates: "Pseudo=a=b" gives "a=b".
  for (const QString& ligne : lignes) {
    const qsizetype egal = ligne.indexOf(u'=');
    if (egal >= 0 && Egal(ligne.first(egal), cle)) return ligne.sliced(egal + 1);
  }
  return std::nullopt;
}

// Changes the first line that has the key, or appends one. The key keeps the spelling it had:
// "volume=30" set to 75 becomes "volume=75".
void Placer(QStringList& lignes, const QString& cle, const QString& valeur) {
  for (QString& ligne : lignes) {
    const qsizetype egal = ligne.indexOf(u'=');
    if (egal >= 0 && Egal(ligne.first(egal), cle)) {
      ligne = ligne.first(egal + 1) + valeur;
      return;
    }
  }
  lignes.append(cle + u'=' + valeur);
}

// A missing key, an empty text, "abc" or a number too large for an int such as "3000000000" all
// give nullopt, which leaves the default to the caller.
std::optional<int> Entier(const std::optional<QString>& texte) {
  if (!texte) return std::nullopt;
  bool ok = false;
  const int valeur = texte->toInt(&ok, 10);
  return ok ? std::optional<int>(valeur) : std::nullopt;
}

bool Accessible(const QString& chemin) { return ::access(QFile::encodeName(chemin).constData(), W_OK) == 0; }

}  // namespace

// The values that announce their changes, to compare before and after.
struct TInstantane {
  int Volume, Saison;
  bool Options, ConnexionAutomatique, EnDirect, Notifications;
  QString IP;
};

// Charger runs before the folder is watched, so the first reading announces nothing. A folder that
// does not exist yet is not watched, and outside changes then go unnoticed.
TPreferences::TPreferences(QString fichierIni, QObject* parent) : QObject(parent), fichierIni_(std::move(fichierIni)) {
  setObjectName(QStringLiteral("Preferences"));
  horlogeEcriture_.setSingleShot(true);
  horlogeEcriture_.setInterval(kDelaiEcritureMs);
  connect(&horlogeEcriture_, &QTimer::timeout, this, [this] { EcrireFichier(false); });
  horlogeVerrou_.setSingleShot(true);
  horlogeVerrou_.setInterval(kIntervalleVerrouMs);
  connect(&horlogeVerrou_, &QTimer::timeout, this, [this] { EcrireFichier(false); });
  Charger();
  // The file is replaced by a rename at each write: its folder is watched.
  const QString dossier = QFileInfo(fichierIni_).absolutePath();
  if (QFileInfo(dossier).isDir()) {
    surveillance_ = new QFileSystemWatcher(this);
    if (surveillance_->addPath(dossier))
      connect(surveillance_, &QFileSystemWatcher::directoryChanged, this, &TPreferences::Recharger);
  }
}

// Nothing can be tried again after this point, so the last write goes without the lock rather than
// leave the changes to a timer.
TPreferences::~TPreferences() { EcrireFichier(true); }

namespace {
// A file that cannot be examined gives three times -1, the initial value of empreinte_. The
// seconds are widened to 64 bits before the multiplication, which would overflow 32 bits.
std::array<qint64, 3> Empreinte(const QString& chemin) {
  struct stat etat {};
  if (::stat(QFile::encodeName(chemin).constData(), &etat) != 0) return {-1, -1, -1};
  return {static_cast<qint64>(etat.st_ino), static_cast<qint64>(etat.st_size),
          static_cast<qint64>(etat.st_mtim.tv_sec) * 1000000000 + etat.st_mtim.tv_nsec};
}
}  // namespace

void TPreferences::Charger() {
  // Taken before the reading: if the file is replaced in between, the stored fingerprint is the
  // older one and the next folder notice reads the file again.
  empreinte_ = Empreinte(fichierIni_);
  const TIniFile ini(fichierIni_);
  general_ = ini.ReadSectionValues(kSectionGeneral);
  secours_ = ini.ReadSectionValues(kSectionSecours);
  // What is not written yet stays as this program set it.
  for (const TOperation& o : enAttente_) {
    const bool secours = Egal(o.Section, kSectionSecours);
    // Sections queued only to be erased, such as kSectionStatistiques, have no copy in memory.
    if (!secours && !Egal(o.Section, kSectionGeneral)) continue;
    QStringList& lignes = secours ? secours_ : general_;
    if (o.Effacer)
      lignes.clear();
    else
      Placer(lignes, o.Cle, o.Valeur);
  }
}

void TPreferences::Recharger() {
  if (Empreinte(fichierIni_) == empreinte_) return;
  // The snapshot holds what the getters return, not the stored text: a volume edited from 100 to
  // 150 still reads as 100 and is not announced.
  const TInstantane avant{Volume(), Saison(), Options(), ConnexionAutomatique(), EnDirect(), Notifications(), IP()};
  Charger();
  Annoncer(avant);
}

void TPreferences::Annoncer(const TInstantane& avant) {
  if (avant.Volume != Volume()) Q_EMIT VolumeChange(Volume());
  if (avant.Saison != Saison()) Q_EMIT SaisonChange(Saison());
  if (avant.Options != Options()) Q_EMIT OptionsChange(Options());
  if (avant.ConnexionAutomatique != ConnexionAutomatique()) Q_EMIT ConnexionAutomatiqueChange(ConnexionAutomatique());
  if (avant.EnDirect != EnDirect()) Q_EMIT EnDirectChange(EnDirect());
  if (avant.Notifications != Notifications()) Q_EMIT NotificationsChange(Notifications());
  if (avant.IP != IP()) Q_EMIT IPChange(IP());
}

QString TPreferences::Lire(const QString& cle) const { return Chercher(general_, cle).value_or(QString()); }

int TPreferences::LireEntier(const QString& cle, int defaut) const {
  return Entier(Chercher(general_, cle)).value_or(defaut);
}

// Goes through the integer reading: "2" is true, "0" is false, and "yes" gives the default.
bool TPreferences::LireBooleen(const QString& cle, bool defaut) const { return LireEntier(cle, defaut ? 1 : 0) != 0; }

// Every section but kSectionSecours lands in general_, so callers pass only the two sections held
// in memory. It announces nothing: the setters emit their own signals.
bool TPreferences::Ecrire(const QString& section, const QString& cle, const QString& valeur) {
  QStringList& lignes = Egal(section, kSectionSecours) ? secours_ : general_;
  // The exact text is compared. A missing key differs from an empty value, so storing an empty
  // text under a new key is still queued.
  if (Chercher(lignes, cle) == valeur) return false;
  Placer(lignes, cle, valeur);
  Programmer(TOperation{false, section, cle, valeur});
  return true;
}

bool TPreferences::EcrireEntier(const QString& cle, int valeur) {
  return Ecrire(kSectionGeneral, cle, QString::number(valeur));
}

// An erasure drops the queued operations of its section, while a key's new value drops only the
// older value of that key. An erasure already queued stays ahead of later writes; without that
// order, the replay would erase the new values.
void TPreferences::Programmer(TOperation operation) {
  // Only the last value of a key, and nothing of a section to be erased, is
  // worth writing.
  std::erase_if(enAttente_, [&](const TOperation& o) {
    return Egal(o.Section, operation.Section) && (operation.Effacer || (!o.Effacer && Egal(o.Cle, operation.Cle)));
  });
  enAttente_.push_back(std::move(operation));
  // While the lock is being tried again, the next try takes this change along. Otherwise each
  // change restarts the delay.
  if (!horlogeVerrou_.isActive()) horlogeEcriture_.start();
}

bool TPreferences::Enregistrer() { return EcrireFichier(false); }

bool TPreferences::EcrireFichier(bool final) {
  horlogeEcriture_.stop();
  if (enAttente_.empty()) return true;
  // Tried only: the main thread never waits for another process. After
  // kDelaiVerrouMs of tries, and at the end, the write goes without it.
  const bool sansVerrou = final || (echeanceVerrou_ && echeanceVerrou_->hasExpired());
  TModificationIni modification(fichierIni_, sansVerrou ? TVerrouIni::Ignorer : TVerrouIni::Essayer);
  if (modification.Occupe()) {
    // Set at the first refusal only, so that later refusals do not push the deadline back. With a
    // try every 20 ms, the lock is given up after about 2 s.
    if (!echeanceVerrou_) echeanceVerrou_ = QDeadlineTimer(kDelaiVerrouMs);
    horlogeVerrou_.start();
    // A busy lock is not a failure: the changes stay queued and the timer comes back for them.
    return true;
  }
  echeanceVerrou_.reset();
  horlogeVerrou_.stop();
  for (const TOperation& o : enAttente_) {
    if (o.Effacer)
      modification.EraseSection(o.Section);
    else
      modification.WriteString(o.Section, o.Cle, o.Valeur);
  }
  // A file that cannot be read or written is left as it was; the changes
  // stay pending for the next try, and the values in memory stand.
  if (!modification.Enregistrer()) return false;
  // Recorded so that the folder notice caused by this very write finds the same fingerprint and
  // reads nothing.
  empreinte_ = Empreinte(fichierIni_);
  // Emptied before the signal, so that a change made by a slot of Enregistre is queued and kept.
  enAttente_.clear();
  Q_EMIT Enregistre();
  return true;
}

void TPreferences::Ranger(const QString& ancienneSection) {
  // Read from the file itself, since memory holds only two sections.
  const TIniFile ini(fichierIni_);
  if (ini.SectionExists(kSectionStatistiques)) Programmer(TOperation{true, kSectionStatistiques, {}, {}});
  // The two current sections are excluded: taking one of them for the older section would end in
  // its erasure.
  if (!ancienneSection.isEmpty() && !Egal(ancienneSection, kSectionGeneral) &&
      !Egal(ancienneSection, kSectionSecours) && ini.SectionExists(ancienneSection)) {
    for (const QString& ligne : ini.ReadSectionValues(ancienneSection)) {
      const qsizetype egal = ligne.indexOf(u'=');
      Ecrire(kSectionGeneral, ligne.first(egal), ligne.sliced(egal + 1));
    }
    // Queued after the copies, and saved together with them: the older section never leaves the
    // file without its values having been moved.
    Programmer(TOperation{true, ancienneSection, {}, {}});
  }
  Enregistrer();
}

// The folder must be writable even when the file is, because each write creates a temporary file
// there and renames it. A missing file is fine, as the first write creates it.
bool TPreferences::Inscriptible() const {
  const QFileInfo fichier(fichierIni_);
  const QString dossier = fichier.absolutePath();
  return QFileInfo(dossier).isDir() && Accessible(dossier) && (!fichier.exists() || Accessible(fichierIni_));
}

bool TPreferences::InfoFirewall() const { return infoFirewallSession_ || LireBooleen(kInfoFirewall, false); }

bool TPreferences::AccueilDu() const { return !InfoFirewall() && Inscriptible(); }

// The session flag keeps the answer true even if the key is later removed from the file and
// Recharger reads it again.
void TPreferences::MarquerAccueil() {
  infoFirewallSession_ = true;
  Ecrire(kSectionGeneral, kInfoFirewall, QStringLiteral("1"));
}

int TPreferences::DureeTampon() const {
  const int duree = LireEntier(kBuffer, 5000);
  // Out-of-range values are not brought to the nearest bound: -1 gives 5000, not 0, while a stored
  // 0 is kept.
  return duree < 0 || duree > 5000 ? 5000 : duree;
}

// The new count is in memory at once, so a second call in the same session returns n + 1.
int TPreferences::CompterLancement() {
  const int n = LireEntier(kLancements, 0);
  EcrireEntier(kLancements, n + 1);
  return n;
}

int TPreferences::Volume() const { return std::clamp(LireEntier(kVolume, 50), 0, 100); }

// 120 is stored as "100". With "150" in the file, setting 100 rewrites the text but emits nothing,
// since Volume() already returned 100.
void TPreferences::setVolume(int volume) {
  const int v = std::clamp(volume, 0, 100);
  const int avant = Volume();
  // The stored text is compared, so that a damaged value gets mended.
  if (EcrireEntier(kVolume, v) && avant != v) Q_EMIT VolumeChange(v);
}

int TPreferences::Saison() const { return LireEntier(kSaison, -1); }

void TPreferences::setSaison(int saison) {
  if (EcrireEntier(kSaison, saison)) Q_EMIT SaisonChange(saison);
}

bool TPreferences::Options() const { return LireBooleen(kOptions, false); }

void TPreferences::setOptions(bool ouvert) {
  const bool avant = Options();
  if (Ecrire(kSectionGeneral, kOptions, ouvert ? QStringLiteral("1") : QStringLiteral("0")) && avant != ouvert)
    Q_EMIT OptionsChange(ouvert);
}

bool TPreferences::ConnexionAutomatique() const { return LireBooleen(kConnexionAutomatique, true); }

void TPreferences::setConnexionAutomatique(bool active) {
  const bool avant = ConnexionAutomatique();
  if (Ecrire(kSectionGeneral, kConnexionAutomatique, active ? QStringLiteral("1") : QStringLiteral("0")) &&
      avant != active)
    Q_EMIT ConnexionAutomatiqueChange(active);
}

bool TPreferences::EnDirect() const { return LireBooleen(kEnDirect, false); }

void TPreferences::setEnDirect(bool active) {
  const bool avant = EnDirect();
  if (Ecrire(kSectionGeneral, kEnDirect, active ? QStringLiteral("1") : QStringLiteral("0")) && avant != active)
    Q_EMIT EnDirectChange(active);
}

bool TPreferences::Notifications() const { return LireBooleen(kNotifications, false); }

void TPreferences::setNotifications(bool actives) {
  const bool avant = Notifications();
  if (Ecrire(kSectionGeneral, kNotifications, actives ? QStringLiteral("1") : QStringLiteral("0")) && avant != actives)
    Q_EMIT NotificationsChange(actives);
}

bool TPreferences::AstuceRoueVue() const { return LireBooleen(kBalloon2, false); }

void TPreferences::setAstuceRoueVue(bool vue) {
  Ecrire(kSectionGeneral, kBalloon2, vue ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<int> TPreferences::Left() const { return Entier(Chercher(general_, kLeft)); }

std::optional<int> TPreferences::Top() const { return Entier(Chercher(general_, kTop)); }

// Two operations are queued, but the delay gathers them into one write of the file.
void TPreferences::setPosition(QPoint position) {
  EcrireEntier(kLeft, position.x());
  EcrireEntier(kTop, position.y());
}

void TPreferences::setTop(int top) { EcrireEntier(kTop, top); }

int TPreferences::AstucesMontrees() const { return LireEntier(kBalloon, 0); }

void TPreferences::setAstucesMontrees(int nombre) { EcrireEntier(kBalloon, nombre); }

bool TPreferences::ConfirmationFermeture() const { return LireBooleen(kConfirmationFermeture, false); }

void TPreferences::setConfirmationFermeture(bool nePlusDemander) {
  Ecrire(kSectionGeneral, kConfirmationFermeture, nePlusDemander ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TPreferences::Pseudo() const { return Lire(kPseudo); }

void TPreferences::setPseudo(const QString& pseudo) { Ecrire(kSectionGeneral, kPseudo, pseudo); }

QString TPreferences::Mail() const { return Lire(kMail); }

void TPreferences::setMail(const QString& mail) { Ecrire(kSectionGeneral, kMail, mail); }

QString TPreferences::PasseChiffre() const { return Lire(kPasse); }

// No enciphering happens here: the text is stored as it is handed over.
void TPreferences::setPasseChiffre(const QString& passe) { Ecrire(kSectionGeneral, kPasse, passe); }

QString TPreferences::IP() const { return Lire(kIP); }

int TPreferences::DateSecours() const { return Entier(Chercher(secours_, kSecours)).value_or(0); }

QStringList TPreferences::AdressesSecours() const {
  QStringList adresses;
  for (const QString& ligne : secours_) {
    const qsizetype egal = ligne.indexOf(u'=');
    bool numero = false;
    // Each line has an '=', whether it comes from ReadSectionValues or from Placer, so egal is not
    // -1 here. The "Secours" key is not a number and is skipped.
    const int n = ligne.first(egal).toInt(&numero, 10);
    if (numero && n >= 0) adresses.append(ligne.sliced(egal + 1));
  }
  return adresses;
}

void TPreferences::EnregistrerSecours(const QStringList& adresses, std::optional<int> dateRemise) {
  if (dateRemise) {
    // Memory must be emptied first: Ecrire skips a value already held, so an address that had not
    // changed would not be queued again and the erasure would remove it from the file.
    secours_.clear();
    Programmer(TOperation{true, kSectionSecours, {}, {}});
    Ecrire(kSectionSecours, kSecours, QString::number(*dateRemise));
  }
  int cle = 0;
  for (const QString& a : adresses) Ecrire(kSectionSecours, QString::number(cle++), a);
}
