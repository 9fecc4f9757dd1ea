/*
 * Reads and edits INI settings files while keeping the lines it does not change byte for byte,
 * line ends included. The file is loaded as a list of lines, searched through their decoded text
 * and written back from their raw bytes. TIniFile holds only a path: each read loads the file
 * afresh, and each write goes through a short-lived TModificationIni. That class takes the lock,
 * loads the content, applies changes in memory and saves them in Enregistrer, at the latest on
 * destruction. Locking must come before loading, so that the saved content builds on the latest
 * file.
 */
#include "IniFile.h"

#include "Texte.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// EcrireFichier writes only brut and fin, while searches use only texte, so an edit must replace
// the whole line, as NouvelleLigne does.
struct Ligne {
  QByteArray brut;  // without its line end
  QByteArray fin;   // "\n", "\r\n" or "" (last line without newline)
  QString texte;    // decoded, trimmed
};

struct Contenu {
  std::vector<Ligne> lignes;
  // Takes the first line end found in the file, so that added lines match it; stays "\n" when no
  // line is terminated.
  QByteArray finParDefaut = "\n";
};

// Reads and splits the file. An absent file is empty; an unreadable one is
// nullopt, so that no write can replace it with less than it held.
std::optional<Contenu> Charger(const QString& chemin) {
  Contenu contenu;
  QFile fichier(chemin);
  if (!fichier.exists()) return contenu;
  if (!fichier.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray octets = fichier.readAll();
  // readAll returns whatever it got before an error, so without this test a partial read would
  // pass for a shorter file and could be saved as such.
  if (fichier.error() != QFileDevice::NoError) return std::nullopt;

  qsizetype debut = 0;
  bool premiereFin = true;
  while (debut < octets.size()) {
    qsizetype nl = octets.indexOf('\n', debut);
    Ligne ligne;
    if (nl < 0) {
      ligne.brut = octets.mid(debut);
      debut = octets.size();
    } else {
      qsizetype finTexte = nl;
      // For "a=1\r\n", nl is 4 and finTexte drops to 3: brut is "a=1" and fin is "\r\n". The test
      // against debut keeps an empty line from looking at the byte before its own start.
      if (finTexte > debut && octets[finTexte - 1] == '\r') --finTexte;
      ligne.brut = octets.mid(debut, finTexte - debut);
      ligne.fin = octets.mid(finTexte, nl + 1 - finTexte);
      if (premiereFin) {
        contenu.finParDefaut = ligne.fin;
        premiereFin = false;
      }
      debut = nl + 1;
    }
    ligne.texte = DepuisUtf8OuWindows1252(ligne.brut).trimmed();
    contenu.lignes.push_back(std::move(ligne));
  }
  return contenu;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failure leaves the
// old settings in place. A failed write makes commit return false, which is why the write results
// are not tested one by one.
bool EcrireFichier(const QString& chemin, const Contenu& contenu) {
  QSaveFile fichier(chemin);
  if (!fichier.open(QIODevice::WriteOnly)) return false;
  // Set before any content is written, so that the settings are limited to their owner whatever
  // mode the previous file had.
  fichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  for (const Ligne& ligne : contenu.lignes) {
    fichier.write(ligne.brut);
    fichier.write(ligne.fin);
  }
  return fichier.commit();
}

// The section name of a header line "[name]", or nullopt.
std::optional<QString> NomSection(const QString& texte) {
  // Text after the bracket is ignored: "[ Radio ] x" gives "Radio". A line with "[" but no "]" is
  // neither a header nor a key, since CleValeur refuses it too.
  if (!texte.startsWith(u'[')) return std::nullopt;
  const qsizetype fin = texte.indexOf(u']');
  if (fin < 0) return std::nullopt;
  return texte.mid(1, fin - 1).trimmed();
}

bool Egal(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The key and raw value of a "key=value" line, or nullopt for other lines.
std::optional<std::pair<QString, QString>> CleValeur(const QString& texte) {
  if (texte.isEmpty() || texte.startsWith(u';') || texte.startsWith(u'#') || texte.startsWith(u'['))
    return std::nullopt;
  const qsizetype egal = texte.indexOf(u'=');
  // Covers both a line without "=" and one that starts with it. Only the first "=" separates, so
  // "url=a=b" gives the key "url" and the value "a=b".
  if (egal <= 0) return std::nullopt;
  QString cle = texte.left(egal).trimmed();
  if (cle.isEmpty()) return std::nullopt;
  return std::make_pair(cle, texte.mid(egal + 1).trimmed());
}

QString SansGuillemets(const QString& valeur) {
  // The length test keeps a lone quote character from counting as both the opening and the closing
  // one. Only one matching outer pair is removed.
  if (valeur.size() >= 2) {
    const QChar q = valeur.front();
    if ((q == u'"' || q == u'\'') && valeur.back() == q) return valeur.mid(1, valeur.size() - 2);
  }
  return valeur;
}

// Lines [debut, fin) of the first section of that name; debut is the header.
struct Etendue {
  std::size_t debut = 0;
  std::size_t fin = 0;
};

std::optional<Etendue> TrouverSection(const Contenu& contenu, const QString& section) {
  const auto& lignes = contenu.lignes;
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    const auto nom = NomSection(lignes[i].texte);
    if (!nom || !Egal(*nom, section)) continue;
    std::size_t j = i + 1;
    while (j < lignes.size() && !NomSection(lignes[j].texte)) ++j;
    return Etendue{i, j};
  }
  return std::nullopt;
}

// Returns an index into the whole file, not into the section. When a key is repeated, the first
// one wins, as in ValeursSection.
std::optional<std::size_t> TrouverCle(const Contenu& contenu, const Etendue& e, const QString& cle) {
  for (std::size_t i = e.debut + 1; i < e.fin; ++i) {
    const auto cv = CleValeur(contenu.lignes[i].texte);
    if (cv && Egal(cv->first, cle)) return i;
  }
  return std::nullopt;
}

// A stored value stays on one line.
QString UneLigne(QString texte) {
  // A line break left in a value would be read back as a separate line, possibly as another key or
  // a section header. "a\r\nb" becomes "a", two spaces, "b".
  texte.replace(u'\r', u' ');
  texte.replace(u'\n', u' ');
  return texte;
}

// Fills texte trimmed, as Charger does, so that later searches in the same modification find the
// new line before any save.
Ligne NouvelleLigne(const QString& texte, const QByteArray& fin) { return Ligne{texte.toUtf8(), fin, texte.trimmed()}; }

// The value of a key, unquoted, or nullopt.
std::optional<QString> Valeur(const Contenu& contenu, const QString& section, const QString& cle) {
  const auto e = TrouverSection(contenu, section);
  if (!e) return std::nullopt;
  const auto i = TrouverCle(contenu, *e, cle);
  if (!i) return std::nullopt;
  // CleValeur cannot be empty here, because TrouverCle returns only lines it accepted. Quotes come
  // off after trimming, so spaces inside them survive.
  return SansGuillemets(CleValeur(contenu.lignes[*i].texte)->second);
}

// The whole text must be a decimal number that fits an int: "12px", an empty value or an overflow
// gives the default.
int EnEntier(const std::optional<QString>& texte, int defaut) {
  if (!texte) return defaut;
  bool ok = false;
  const int valeur = texte->toInt(&ok, 10);
  return ok ? valeur : defaut;
}

QStringList ValeursSection(const Contenu& contenu, const QString& section) {
  QStringList lignes;
  const auto e = TrouverSection(contenu, section);
  if (!e) return lignes;
  QStringList vues;
  for (std::size_t i = e->debut + 1; i < e->fin; ++i) {
    const auto cv = CleValeur(contenu.lignes[i].texte);
    if (!cv) continue;
    bool dejaVue = false;
    // Compared without regard to case: "Volume=5" followed by "volume=7" yields only "Volume=5",
    // the value that a single read would return.
    for (const QString& v : vues) dejaVue = dejaVue || Egal(v, cv->first);
    if (dejaVue) continue;
    vues.append(cv->first);
    lignes.append(cv->first + u'=' + SansGuillemets(cv->second));
  }
  return lignes;
}

QStringList Cles(const QStringList& valeurs) {
  QStringList cles;
  // A key never contains "=", so the first one ends it even when the value holds others.
  for (const QString& ligne : valeurs) cles.append(ligne.left(ligne.indexOf(u'=')));
  return cles;
}

void Ecrire(Contenu& contenu, const QString& section, const QString& cle, const QString& valeur) {
  auto& lignes = contenu.lignes;
  const QString nomCle = UneLigne(cle).trimmed();
  const QString texte = nomCle + u'=' + UneLigne(valeur);
  const QByteArray fin = contenu.finParDefaut;

  const auto e = TrouverSection(contenu, section);
  if (!e) {
    // Without this, the new header would be joined to an unterminated last line and lost as a
    // section.
    if (!lignes.empty() && lignes.back().fin.isEmpty()) lignes.back().fin = fin;
    lignes.push_back(NouvelleLigne(u'[' + UneLigne(section) + u']', fin));
    lignes.push_back(NouvelleLigne(texte, fin));
    return;
  }
  if (const auto i = TrouverCle(contenu, *e, cle)) {
    const Ligne ancienne = lignes[*i];
    // The key keeps the spelling it has in the file, and the line keeps its own line end; spaces
    // around "=" and quotes around the old value are not carried over.
    const QString cleExistante = CleValeur(ancienne.texte)->first;
    lignes[*i] = NouvelleLigne(cleExistante + u'=' + UneLigne(valeur), ancienne.fin);
    return;
  }
  // A new key goes after the section's last non-blank line.
  std::size_t apres = e->debut;
  for (std::size_t i = e->debut + 1; i < e->fin; ++i)
    if (!lignes[i].texte.isEmpty()) apres = i;
  if (lignes[apres].fin.isEmpty()) lignes[apres].fin = fin;
  lignes.insert(lignes.begin() + static_cast<std::ptrdiff_t>(apres + 1), NouvelleLigne(texte, fin));
}

// False when there was no such section (nothing changed).
bool Effacer(Contenu& contenu, const QString& section) {
  const auto e = TrouverSection(contenu, section);
  if (!e) return false;
  auto& lignes = contenu.lignes;
  // Removes the header and everything up to the next one, comments and blank lines included.
  lignes.erase(lignes.begin() + static_cast<std::ptrdiff_t>(e->debut),
               lignes.begin() + static_cast<std::ptrdiff_t>(e->fin));
  return true;
}

// The advisory lock of a settings file: an exclusive flock on "<file>.lock"
// beside it. With TVerrouIni::Attendre it is polled for at most
// kDelaiVerrouMs; with Essayer it is tried once. -1 when it could not be had
// (the change then goes on without it), -2 when Essayer found it held.
constexpr int kDelaiVerrouMs = 2000;
constexpr int kVerrouOccupe = -2;

// The lock is on a separate file because saving replaces the settings file itself: a lock held on
// the replaced file would not stop a process that opens the new one.
int Verrouiller(const QString& chemin, TVerrouIni mode) {
  if (mode == TVerrouIni::Ignorer) return -1;
  const QByteArray nom = QFile::encodeName(chemin + QStringLiteral(".lock"));
  // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and so holding the
  // lock; O_NOFOLLOW refuses a symbolic link in place of the lock file.
  const int fd = ::open(nom.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  // A zero delay has already expired at the first failure, which gives Essayer its single attempt.
  const QDeadlineTimer echeance(mode == TVerrouIni::Attendre ? kDelaiVerrouMs : 0);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept in a variable because close may change errno before the return value is chosen.
    const bool occupe = errno == EWOULDBLOCK;
    if ((!occupe && errno != EINTR) || echeance.hasExpired()) {
      ::close(fd);
      return occupe && mode == TVerrouIni::Essayer ? kVerrouOccupe : -1;
    }
    // Pauses only while another holder has the lock; a call interrupted by a signal is retried at
    // once.
    if (occupe) QThread::msleep(2);
  }
  return fd;
}

}  // namespace

TIniFile::TIniFile(QString chemin) : chemin_(std::move(chemin)) {}

// Takes no lock: a save replaces the file in one step, so a read meets either the old content or
// the new one.
QString TIniFile::ReadString(const QString& section, const QString& cle, const QString& defaut) const {
  const auto contenu = Charger(chemin_);
  if (!contenu) return defaut;
  return Valeur(*contenu, section, cle).value_or(defaut);
}

int TIniFile::ReadInteger(const QString& section, const QString& cle, int defaut) const {
  const auto contenu = Charger(chemin_);
  if (!contenu) return defaut;
  return EnEntier(Valeur(*contenu, section, cle), defaut);
}

// Any non-zero number is true; a word such as "true" is not a number and gives the default.
bool TIniFile::ReadBool(const QString& section, const QString& cle, bool defaut) const {
  return ReadInteger(section, cle, defaut ? 1 : 0) != 0;
}

// True only once the change is saved or the key already held the value. The destructor's second
// Enregistrer then finds no content and does nothing.
bool TIniFile::WriteString(const QString& section, const QString& cle, const QString& valeur) {
  TModificationIni modification(*this);
  return modification.WriteString(section, cle, valeur) && modification.Enregistrer();
}

bool TIniFile::WriteInteger(const QString& section, const QString& cle, int valeur) {
  return WriteString(section, cle, QString::number(valeur));
}

bool TIniFile::WriteBool(const QString& section, const QString& cle, bool valeur) {
  return WriteString(section, cle, valeur ? QStringLiteral("1") : QStringLiteral("0"));
}

// A section needs at least one key to exist here; a header followed only by comments or blank
// lines counts as absent.
bool TIniFile::SectionExists(const QString& section) const { return !ReadSection(section).isEmpty(); }

QStringList TIniFile::ReadSection(const QString& section) const { return Cles(ReadSectionValues(section)); }

QStringList TIniFile::ReadSectionValues(const QString& section) const {
  const auto contenu = Charger(chemin_);
  return contenu ? ValeursSection(*contenu, section) : QStringList();
}

// Erasing an absent section succeeds without rewriting the file.
bool TIniFile::EraseSection(const QString& section) {
  TModificationIni modification(*this);
  return modification.EraseSection(section) && modification.Enregistrer();
}

struct TModificationIni::Etat {
  QString chemin;
  int verrou = -1;
  // Its presence is what allows reads and changes: without it reads give their defaults and writes
  // return false.
  std::optional<Contenu> contenu;  // nullopt: unreadable, busy, or already saved
  bool modifie = false;
  bool occupe = false;
};

TModificationIni::TModificationIni(const TIniFile& ini) : TModificationIni(ini.FileName()) {}

TModificationIni::TModificationIni(const QString& chemin, TVerrouIni verrou) : etat_(std::make_unique<Etat>()) {
  etat_->chemin = chemin;
  etat_->verrou = Verrouiller(chemin, verrou);
  if (etat_->verrou == kVerrouOccupe) {
    etat_->occupe = true;
    etat_->verrou = -1;
    return;  // nothing read: nothing will be written
  }
  etat_->contenu = Charger(chemin);
}

bool TModificationIni::Occupe() const { return etat_->occupe; }

// Saves pending changes, but the result is lost; call Enregistrer first where a failure matters.
TModificationIni::~TModificationIni() { Enregistrer(); }

// Sees changes made through this object before they are saved; after Enregistrer it returns the
// default.
QString TModificationIni::ReadString(const QString& section, const QString& cle, const QString& defaut) const {
  return etat_->contenu ? Valeur(*etat_->contenu, section, cle).value_or(defaut) : defaut;
}

int TModificationIni::ReadInteger(const QString& section, const QString& cle, int defaut) const {
  return etat_->contenu ? EnEntier(Valeur(*etat_->contenu, section, cle), defaut) : defaut;
}

bool TModificationIni::ReadBool(const QString& section, const QString& cle, bool defaut) const {
  return ReadInteger(section, cle, defaut ? 1 : 0) != 0;
}

bool TModificationIni::SectionExists(const QString& section) const { return !ReadSection(section).isEmpty(); }

QStringList TModificationIni::ReadSection(const QString& section) const { return Cles(ReadSectionValues(section)); }

QStringList TModificationIni::ReadSectionValues(const QString& section) const {
  return etat_->contenu ? ValeursSection(*etat_->contenu, section) : QStringList();
}

bool TModificationIni::WriteString(const QString& section, const QString& cle, const QString& valeur) {
  if (!etat_->contenu) return false;
  // A key that already holds the value is left as it is (and the file too).
  if (Valeur(*etat_->contenu, section, cle) == UneLigne(valeur)) return true;
  Ecrire(*etat_->contenu, section, cle, valeur);
  etat_->modifie = true;
  return true;
}

bool TModificationIni::WriteInteger(const QString& section, const QString& cle, int valeur) {
  return WriteString(section, cle, QString::number(valeur));
}

bool TModificationIni::WriteBool(const QString& section, const QString& cle, bool valeur) {
  return WriteString(section, cle, valeur ? QStringLiteral("1") : QStringLiteral("0"));
}

// True means the change was accepted, not that the section existed.
bool TModificationIni::EraseSection(const QString& section) {
  if (!etat_->contenu) return false;
  if (Effacer(*etat_->contenu, section)) etat_->modifie = true;
  return true;
}

// Ends the modification whatever the result: a second call returns false. Unmodified content
// counts as success and leaves the file untouched. The lock is released only after the write, so
// the next holder loads the saved content.
bool TModificationIni::Enregistrer() {
  bool reussi = false;
  if (etat_->contenu) reussi = !etat_->modifie || EcrireFichier(etat_->chemin, *etat_->contenu);
  etat_->contenu.reset();
  etat_->modifie = false;
  if (etat_->verrou >= 0) {
    ::close(etat_->verrou);  // releases the lock
    etat_->verrou = -1;
  }
  return reussi;
}
