// The memory a worker takes to read the hostile answers the size caps allow:
// each case runs in a child process of its own, which resets its peak
// resident size (/proc/self/clear_refs), reads the answer as the directory
// worker does, and reports its peak above what it held before.
#include "LectureAnnuaire.h"
#include "OutilsStation.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using station::test::Gzip;
using station::test::ListePodcasts;
using station::test::ValeurPodcasts;

namespace {

// The answer the caps allow: a body of 4 MiB (the HTTP client's cap).
constexpr qsizetype kTailleReponse = 4 * 1024 * 1024;
// The bound: peak private memory while reading, above the worker's idle state.
constexpr qint64 kBorneOctets = 64 * 1024 * 1024;

// Under a sanitizer the allocator keeps freed blocks in quarantine and maps
// shadow memory: its resident figures say nothing of the program's own, which
// the ordinary build measures (the same answers go through the sanitizers in
// the hostile-server and corpus tests).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSousSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSousSanitizer = true;
#else
constexpr bool kSousSanitizer = false;
#endif
#else
constexpr bool kSousSanitizer = false;
#endif

qint64 ChampStatus(const char* nom) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& ligne : f.readAll().split('\n'))
    if (ligne.startsWith(nom)) return ligne.mid(qstrlen(nom)).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}

// Runs `lire` in a child process and returns the child's peak resident size
// above its resident size just before (bytes), or -1 on failure.
qint64 PicPendant(const std::function<QString()>& preparer, const std::function<void(const QString&)>& lire) {
  int tube[2];
  if (::pipe(tube) != 0) return -1;
  const pid_t enfant = ::fork();
  if (enfant < 0) return -1;
  if (enfant == 0) {
    ::close(tube[0]);
    const QString texte = preparer();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile effacer(QStringLiteral("/proc/self/clear_refs"));
    qint64 pic = -1;
    if (effacer.open(QIODevice::WriteOnly) && effacer.write("5") == 1) {
      effacer.close();
      const qint64 avant = ChampStatus("VmRSS:");
      lire(texte);
      pic = ChampStatus("VmHWM:") - avant;
    }
    const ssize_t ecrit = ::write(tube[1], &pic, sizeof pic);
    ::_exit(ecrit == sizeof pic ? 0 : 1);
  }
  ::close(tube[1]);
  qint64 pic = -1;
  if (::read(tube[0], &pic, sizeof pic) != sizeof pic) pic = -1;
  ::close(tube[0]);
  int etat = 0;
  ::waitpid(enfant, &etat, 0);
  if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0) return -1;
  return pic;
}

// A "podcasts" value whose gzip holds `motif` repeated to `octets`, after
// `debut`.
QString ValeurRepetee(const QByteArray& debut, const QByteArray& motif, qsizetype octets) {
  QByteArray xml = debut;
  xml.reserve(octets);
  while (xml.size() + motif.size() <= octets) xml += motif;
  return QString::fromLatin1(Gzip(xml).toBase64());
}

// As many copies of the line as a 4 MiB answer holds.
QString Remplir(const QString& ligne) {
  return (ligne + QStringLiteral("\n")).repeated(std::max<qsizetype>(1, kTailleReponse / (ligne.size() + 1)));
}

TEST(Memoire, LireUneReponseHostileResteSousLaBorne) {
  if (kSousSanitizer) GTEST_SKIP() << "resident figures of a sanitizer build";
  const TLimitesDocument limites;
  const qsizetype gz = limites.TailleMaxOctets;
  const struct {
    const char* nom;
    std::function<QString()> texte;
  } cas[] = {
      {"éléments imbriqués",
       [&] { return Remplir(QStringLiteral("podcasts:") + ValeurRepetee("<podcasts>", "<a>", gz)); }},
      {"éléments vides",
       [&] { return Remplir(QStringLiteral("podcasts:") + ValeurRepetee("<r><podcasts>", "<a/>", gz)); }},
      {"éléments frères",
       [&] { return Remplir(QStringLiteral("podcasts:") + ValeurRepetee("<r><podcasts>", "<a>1</a>", gz)); }},
      {"attributs", [&] { return Remplir(QStringLiteral("podcasts:") + ValeurRepetee("<r><a ", "x=\"1\" ", gz)); }},
      {"balises chevauchantes",
       [&] { return Remplir(QStringLiteral("podcasts:") + ValeurRepetee("<podcasts>", "<a <b x=\"1\" ", gz)); }},
      {"commentaires",
       [&] { return Remplir(QStringLiteral("podcasts:") + ValeurRepetee("<r><podcasts>", "<!--x-->", gz)); }},
      {"podcasts vides",
       [&] {
         return Remplir(QStringLiteral("podcasts:") +
                        ValeurRepetee("<r><podcasts>", "<podcast id=\"1\"><type>N</type></podcast>", gz));
       }},
      {"liste réelle", [] { return QStringLiteral("podcasts:") + ValeurPodcasts(ListePodcasts(5000)); }},
      {"lignes courtes", [] { return Remplir(QStringLiteral("season:1")); }},
      {"messages", [] { return Remplir(QStringLiteral("msg:") + QString(4000, u'M')); }},
      {"adresses", [] { return Remplir(QStringLiteral("http://radio.example:8000/flux")) + QStringLiteral("*"); }},
  };
  for (const auto& c : cas) {
    const qint64 pic = PicPendant(c.texte, [&limites](const QString& texte) {
      const TReponseAnnuaire reponse = LireReponseAnnuaire(texte, limites);
      // Kept alive to the end: what the worker hands on counts too.
      if (reponse.Document.Lignes.size() > 15) std::abort();
    });
    ASSERT_GE(pic, 0) << c.nom;
    std::printf("%-24s %6.1f Mio\n", c.nom, static_cast<double>(pic) / (1024 * 1024));
    EXPECT_LT(pic, kBorneOctets) << c.nom;
  }
}

// What stays resident once the list read is freed.
TEST(Memoire, LaMemoireDUneListeRevientAuSystemeApres) {
  if (kSousSanitizer) GTEST_SKIP() << "resident figures of a sanitizer build";
  const TLimitesDocument limites;
  // A real list, then the list whose tree takes the most small blocks.
  const QString texte =
      QStringLiteral("podcasts:") + ValeurPodcasts(ListePodcasts(5000)) + QStringLiteral("\npodcasts:") +
      ValeurRepetee("<r><podcasts>", "<podcast id=\"1\"><type>N</type></podcast>", limites.TailleMaxOctets);
  const qint64 reste = PicPendant([&texte] { return texte; },
                                  [&limites](const QString& t) {
                                    // On a thread of its own, as a worker reads it:
                                    // its heap is not the main one.
                                    std::thread([&] { const TDocumentLu lu = LireDocument(t, limites); }).join();
                                    // Reset the peak to what stays resident now.
                                    QFile effacer(QStringLiteral("/proc/self/clear_refs"));
                                    if (!effacer.open(QIODevice::WriteOnly) || effacer.write("5") != 1) std::abort();
                                    effacer.close();
                                  });
  ASSERT_GE(reste, 0);
  std::printf("resident after: %.1f Mio\n", static_cast<double>(reste) / (1024 * 1024));
  EXPECT_LT(reste, 8 * 1024 * 1024);
}

}  // namespace
