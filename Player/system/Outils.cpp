#include "Outils.h"

#include "RessourceVersion.h"
#include "SectionElf.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another kind of file: the block is searched by its signature, in the
// whole file.
bool ChercherBlocVersion(QFile& f, BlocVersion& bloc) {
  const qint64 taille = f.size();
  const uchar* octets = taille > 0 ? f.map(0, taille) : nullptr;
  QByteArray lu;
  if (!octets && taille > 0) {
    f.seek(0);
    lu = f.readAll();
    octets = reinterpret_cast<const uchar*>(lu.constData());
  }
  if (!octets) return false;
  // The pattern is put together at run time from a reversed text, so that
  // no copy of it stands in this code's own constants to be found instead.
  static const char kInverse[] = "OFNINOISREV_PMA";
  char motif[sizeof(bloc.signature) + 8] = {};
  const volatile char* inverse = kInverse;
  for (std::size_t i = 0; i < 15; ++i) motif[i] = inverse[14 - i];
  std::memcpy(motif + sizeof(bloc.signature), &kMagiqueVersion, 4);
  std::memcpy(motif + sizeof(bloc.signature) + 4, &kStructureVersion, 4);
  const auto* debut = reinterpret_cast<const char*>(octets);
  const auto* fin = debut + taille;
  const std::boyer_moore_horspool_searcher chercheur(motif, motif + sizeof(motif));
  const auto* p = std::search(debut, fin, chercheur);
  if (p == fin || fin - p < static_cast<std::ptrdiff_t>(sizeof(BlocVersion))) return false;
  std::memcpy(&bloc, p, sizeof(bloc));
  return true;
}

QString AvecBarre(QString chemin) {
  if (!chemin.endsWith(u'/')) chemin.append(u'/');
  return chemin;
}

QString DossierConfiguration() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  const QString home = qEnvironmentVariable("HOME");
  if (home.isEmpty()) return QString();
  return QDir(home).filePath(QStringLiteral(".config"));
}

}  // namespace

bool EstAdministrateur() {
  if (::geteuid() == 0) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groupes(static_cast<std::size_t>(n));
  if (::getgroups(n, groupes.data()) < 0) return false;
  for (const char* nom : {"sudo", "wheel", "admin"}) {
    const struct group* g = ::getgrnam(nom);
    if (g && std::find(groupes.begin(), groupes.end(), g->gr_gid) != groupes.end()) return true;
  }
  return false;
}

QString DossierSpecial(int code) {
  QString chemin;
  switch (code) {
    case kCSIDL_APPDATA:
      chemin = DossierConfiguration();
      break;
    case kCSIDL_STARTUP: {
      const QString config = DossierConfiguration();
      if (!config.isEmpty()) chemin = QDir(config).filePath(QStringLiteral("autostart"));
      break;
    }
    case kDossierTemporaire:
      chemin = QDir::tempPath();
      break;
    default:
      break;  // no counterpart here: a failed lookup
  }
  return AvecBarre(chemin);
}

QString DossierExecution() {
  const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!xdg.isEmpty() && QFileInfo(xdg).isDir()) return AvecBarre(xdg);
  // No runtime folder: a private folder of ours in the temporary folder,
  // accepted only when it is a real folder that belongs to us alone.
  const QByteArray repli = QFile::encodeName(QDir::tempPath()) + "/ampliphonie-" + QByteArray::number(::getuid());
  ::mkdir(repli.constData(), 0700);
  struct stat st {};
  if (::lstat(repli.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0)
    return AvecBarre(QFile::decodeName(repli));
  return QString();
}

namespace {

int OuvrirVerrou(const QString& chemin) {
  return ::open(QFile::encodeName(chemin).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Takes a flock, polling, for at most delaiMs.
bool Verrouiller(int fd, int mode, int delaiMs) {
  const QDeadlineTimer echeance(delaiMs);
  for (;;) {
    if (::flock(fd, mode | LOCK_NB) == 0) return true;
    if ((errno != EWOULDBLOCK && errno != EINTR) || echeance.hasExpired()) return false;
    ::usleep(5000);
  }
}

}  // namespace

bool DejaLance(const QString& nom) {
  static std::mutex verrou;
  static QSet<QString> pris;
  std::lock_guard<std::mutex> garde(verrou);
  if (pris.contains(nom)) return true;
  pris.insert(nom);

  const QString dossier = DossierExecution();
  if (dossier.isEmpty()) return false;
  QString fichier = nom;
  fichier.replace(u'/', u'_');
  const int fd = OuvrirVerrou(dossier + fichier + QStringLiteral(".lock"));
  if (fd < 0) return false;
  // The test is an exclusive try, then the lock is held shared. flock does
  // not turn the one into the other atomically (the kernel drops the
  // exclusive lock before it grants the shared one), so two copies could
  // both pass the test in that gap. Each copy therefore tests and takes the
  // lock while it holds a second lock file, the entry: no other copy tests
  // in between. A copy stopped inside the entry delays the others by 2 s at
  // most; they then test without it.
  const int entree = OuvrirVerrou(dossier + fichier + QStringLiteral(".entree.lock"));
  if (entree >= 0) Verrouiller(entree, LOCK_EX, 2000);
  const bool autre = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  // Shared for the whole life of the process (the descriptor stays open).
  Verrouiller(fd, LOCK_SH, 2000);
  if (entree >= 0) ::close(entree);  // releases the entry
  return autre;
}

QString Gauche(const QString& s, int n) { return n <= 0 ? QString() : s.left(n); }

QString Droite(const QString& s, int n) { return n <= 0 ? QString() : s.right(n); }

QString Remplacer(const QString& cherche, const QString& par, const QString& s) {
  if (cherche.isEmpty()) return s;
  QString resultat;
  qsizetype depart = 0;
  for (;;) {
    const qsizetype p = s.indexOf(cherche, depart, Qt::CaseSensitive);
    if (p < 0) break;
    resultat.append(QStringView(s).mid(depart, p - depart));
    resultat.append(par);
    depart = p + cherche.size();
  }
  resultat.append(QStringView(s).mid(depart));
  return resultat;
}

QString Supprimer(const QString& cherche, const QString& s) { return Remplacer(cherche, QString(), s); }

QString CheminProgramme() {
  char tampon[4096];
  const ssize_t n = ::readlink("/proc/self/exe", tampon, sizeof(tampon) - 1);
  if (n <= 0) return QString();
  QByteArray chemin(tampon, static_cast<qsizetype>(n));
  // A program file replaced or removed while it runs (a package upgrade)
  // reads as "<path> (deleted)": the program is still the one at <path>.
  static constexpr char kEfface[] = " (deleted)";
  if (chemin.endsWith(kEfface) && !QFileInfo::exists(QFile::decodeName(chemin)))
    chemin.chop(qsizetype(sizeof(kEfface) - 1));
  return QFile::decodeName(chemin);
}

QString VersionFichier(const QString& fichier, int nombre) {
  QFile f(fichier);
  if (!f.open(QIODevice::ReadOnly)) throw ErreurSysteme("Le fichier spécifié est introuvable.");
  BlocVersion bloc{};
  bool trouve = false;
  // A program of ours keeps its block in a section of its own, found through
  // the section headers: a few small reads, where a search would read the
  // whole file (tens of megabytes with the debugging information) at each
  // start.
  if (const std::optional<QByteArray> section = LireSectionElf(f, kSectionVersion, sizeof(BlocVersion))) {
    if (section->size() == static_cast<qsizetype>(sizeof(bloc))) {
      std::memcpy(&bloc, section->constData(), sizeof(bloc));
      trouve = bloc.magique == kMagiqueVersion && bloc.structure == kStructureVersion &&
               std::memcmp(bloc.signature, "AMP_VERSIONINFO", sizeof(bloc.signature)) == 0;
    }
  } else {
    trouve = ChercherBlocVersion(f, bloc);
  }
  if (!trouve) throw ErreurSysteme("Le type de ressource spécifié est introuvable dans le fichier image.");
  const unsigned majeur = bloc.versionMS >> 16, mineur = bloc.versionMS & 0xFFFF;
  const unsigned version = bloc.versionLS >> 16, construction = bloc.versionLS & 0xFFFF;
  switch (nombre) {
    case 1:
      return QStringLiteral("%1").arg(majeur);
    case 2:
      return QStringLiteral("%1.%2").arg(majeur).arg(mineur);
    case 3:
      return QStringLiteral("%1.%2.%3").arg(majeur).arg(mineur).arg(version);
    default:
      return QStringLiteral("%1.%2.%3.%4").arg(majeur).arg(mineur).arg(version).arg(construction);
  }
}

QString NomOrdinateur() {
  char nom[256] = {};
  if (::gethostname(nom, sizeof(nom) - 1) != 0) return QString();
  QString texte = QString::fromLocal8Bit(nom);
  const qsizetype point = texte.indexOf(u'.');
  return point >= 0 ? texte.left(point) : texte;
}

QString NomUtilisateur() {
  const struct passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

bool Executer(const QString& fichier, const QString&, const QString&, quint16) {
  const QUrl adresse(fichier, QUrl::StrictMode);
  const QString schema = adresse.scheme().toLower();
  if (!adresse.isValid()) return false;
  const bool web = (schema == u"http" || schema == u"https") && !adresse.host().isEmpty();
  const bool courrier = schema == u"mailto" && !adresse.path().isEmpty();
  if (!web && !courrier) return false;
  return QDesktopServices::openUrl(adresse);
}

bool OuvrirFichierReglages(const QString& fichierIni) {
  const QFileInfo info(fichierIni);
  if (!info.isFile() || info.isSymLink()) return false;
  const auto execution = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  if (info.permissions() & execution) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
