/*
 * Converts UTC moments to local time using daylight rules written as POSIX TZ text.
 * InformationsFuseau finds that text in the TZ variable or a zone file, and LireRegleTZ turns it
 * into a bias and two yearly transitions. LocalBias places a moment between those transitions to
 * choose an offset, which UTCToLocal and UnixUTCToLocal apply. Moments are day counts from
 * kOrigine, with the time of day as the fraction. Overloads without a zone look it up again on
 * each call, so a loop should fetch it once and pass it in.
 */
#include "DateUtilsEx.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <cmath>

namespace {

const QDate kOrigine(1899, 12, 30);
// Day number of 1 January 1970 counted from kOrigine.
constexpr double kJourUnix = 25569.0;

// A reader over a POSIX TZ text.
struct Lecteur {
  QString t;
  qsizetype i = 0;
  bool fini() const { return i >= t.size(); }
  // Past the end this gives a null character, so callers can compare with an expected one without
  // a bounds check.
  QChar c() const { return fini() ? QChar() : t[i]; }
};

// Skips a zone name, either "<...>" with some content or at least three letters. The name itself
// is not kept.
bool LireNom(Lecteur& l) {
  if (l.c() == u'<') {
    const qsizetype fin = l.t.indexOf(u'>', l.i);
    if (fin < 0 || fin - l.i - 1 < 1) return false;
    l.i = fin + 1;
    return true;
  }
  const qsizetype debut = l.i;
  while (!l.fini() && l.c().isLetter()) ++l.i;
  return l.i - debut >= 3;
}

std::optional<int> LireNombre(Lecteur& l) {
  const qsizetype debut = l.i;
  while (!l.fini() && l.c().isDigit() && l.i - debut < 4) ++l.i;
  if (l.i == debut) return std::nullopt;
  return l.t.mid(debut, l.i - debut).toInt();
}

// [+-]hh[:mm[:ss]] in seconds.
std::optional<int> LireDuree(Lecteur& l) {
  int signe = 1;
  if (l.c() == u'+' || l.c() == u'-') {
    if (l.c() == u'-') signe = -1;
    ++l.i;
  }
  const auto h = LireNombre(l);
  if (!h || *h > 167) return std::nullopt;
  int secondes = *h * 3600;
  // The sign covers every part: "-3:30" gives -(10800 + 1800) = -12600.
  for (int facteur : {60, 1}) {
    if (l.c() != u':') break;
    ++l.i;
    const auto n = LireNombre(l);
    if (!n || *n > 59) return std::nullopt;
    secondes += *n * facteur;
  }
  return signe * secondes;
}

// One transition rule; month stays 0 for the Jn and n forms.
std::optional<TSystemTime> LireRegle(Lecteur& l) {
  TSystemTime r;
  if (l.c() == u'M') {
    ++l.i;
    const auto m = LireNombre(l);
    if (!m || l.c() != u'.') return std::nullopt;
    ++l.i;
    const auto n = LireNombre(l);
    if (!n || l.c() != u'.') return std::nullopt;
    ++l.i;
    const auto d = LireNombre(l);
    if (!d || *m < 1 || *m > 12 || *n < 1 || *n > 5 || *d > 6) return std::nullopt;
    r.wMonth = *m;
    r.wDay = *n;
    r.wDayOfWeek = *d;
  } else {
    if (l.c() == u'J') ++l.i;
    // The day number is read only to move past it.
    if (!LireNombre(l)) return std::nullopt;
  }
  // Without "/time" a transition happens at 02:00.
  int heure = 7200;
  if (l.c() == u'/') {
    ++l.i;
    const auto duree = LireDuree(l);
    if (!duree) return std::nullopt;
    heure = *duree;
  }
  // Hours may exceed 23: "/26" is kept as hour 26, and TransitionInYear carries it into the next
  // day.
  r.wHour = heure / 3600;
  r.wMinute = (heure % 3600) / 60;
  r.wSecond = heure % 60;
  return r;
}

// The POSIX rule in the footer of a version 2+ zone file.
std::optional<QString> RegleDuFichier(const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly) || f.size() > 4 * 1024 * 1024) return std::nullopt;
  QByteArray octets = f.readAll();
  if (!octets.startsWith("TZif")) return std::nullopt;
  // The footer sits between the last two newlines, so the final one must go before searching for
  // the other. An empty footer yields an empty rule, which LireRegleTZ refuses.
  if (octets.endsWith('\n')) octets.chop(1);
  const qsizetype debut = octets.lastIndexOf('\n');
  if (debut < 0) return std::nullopt;
  return QString::fromLatin1(octets.mid(debut + 1));
}

double Jours(int secondes) { return secondes / 86400.0; }

}  // namespace

// POSIX offsets count positive west of Greenwich, as Bias does. "CET-1CEST,M3.5.0,M10.5.0/3" gives
// Bias -60 and DaylightBias -60, with daylight time from the last Sunday of March at 02:00 to the
// last Sunday of October at 03:00.
std::optional<TTimeZoneInformation> LireRegleTZ(const QString& regle) {
  Lecteur l{regle.trimmed()};
  if (!LireNom(l)) return std::nullopt;
  const auto decalage = LireDuree(l);
  if (!decalage) return std::nullopt;
  TTimeZoneInformation zone;
  zone.Bias = *decalage / 60;
  if (l.fini()) return zone;
  if (!LireNom(l)) return std::nullopt;
  // Without its own offset, daylight time is one hour ahead of standard time.
  int decalageEte = *decalage - 3600;
  if (!l.fini() && l.c() != u',') {
    const auto d = LireDuree(l);
    if (!d) return std::nullopt;
    decalageEte = *d;
  }
  zone.DaylightBias = (decalageEte - *decalage) / 60;
  if (l.fini()) return zone;  // no rule given: no transitions known
  if (l.c() != u',') return std::nullopt;
  ++l.i;
  const auto debut = LireRegle(l);
  if (!debut || l.c() != u',') return std::nullopt;
  ++l.i;
  const auto fin = LireRegle(l);
  if (!fin || !l.fini()) return std::nullopt;
  // Both dates are needed: if either rule has no month, neither is stored and LocalBias keeps to
  // standard time.
  if (debut->wMonth != 0 && fin->wMonth != 0) {
    zone.DaylightDate = *debut;
    zone.StandardDate = *fin;
  }
  return zone;
}

TTimeZoneInformation InformationsFuseau() {
  QString tz;
  // Unset and empty differ: unset reads /etc/localtime, while empty gives the default zone.
  const bool defini = qEnvironmentVariableIsSet("TZ");
  if (defini) tz = qEnvironmentVariable("TZ");
  std::optional<QString> regle;
  if (!defini) {
    regle = RegleDuFichier(QStringLiteral("/etc/localtime"));
  } else if (!tz.isEmpty()) {
    if (tz.startsWith(u':')) tz.remove(0, 1);
    // A value containing ".." is not opened as a file; like a name with no file behind it, it is
    // parsed as a rule.
    const bool sur = !tz.contains(QStringLiteral(".."));
    const QString chemin = QDir::isAbsolutePath(tz) ? tz : QStringLiteral("/usr/share/zoneinfo/") + tz;
    if (sur && QFile::exists(chemin))
      regle = RegleDuFichier(chemin);
    else
      regle = tz;
  }
  if (regle) {
    if (const auto zone = LireRegleTZ(*regle)) return *zone;
  }
  return TTimeZoneInformation{};
}

TDateTime TransitionInYear(const TSystemTime& regle, int annee) {
  if (regle.wMonth < 1 || regle.wMonth > 12) return 0;
  const QDate premier(annee, regle.wMonth, 1);
  if (!premier.isValid()) return 0;
  const int f = premier.dayOfWeek();  // 1 = Monday ... 7 = Sunday
  const int w = regle.wDayOfWeek;
  int n = regle.wDay;
  int jour = 0;
  for (; n >= 1; --n) {
    // Date of the n-th wanted weekday (0 = Sunday). Week 5 means the last one, so the loop steps
    // back when the month is too short: October 2024 starts on a Tuesday, so Sunday gives 6 + 28 =
    // 34, then 27.
    jour = (f <= w ? w - f + 1 : w - f + 8) + 7 * (n - 1);
    if (jour <= premier.daysInMonth()) break;
  }
  const double date = static_cast<double>(kOrigine.daysTo(premier)) + (jour - 1);
  const int secondes = regle.wHour * 3600 + regle.wMinute * 60 + regle.wSecond;
  return date + Jours(secondes) + regle.wMilliseconds / 86400000.0;
}

// Minutes to add to UTC: a Bias of -60 with no StandardBias gives 60.
int LocalBias(TDateTime t, const TTimeZoneInformation& zone) {
  const int normal = -(zone.Bias + zone.StandardBias);
  const int ete = -(zone.Bias + zone.DaylightBias);
  if (zone.StandardDate.wMonth == 0 || zone.DaylightDate.wMonth == 0) return normal;
  // Rounding down keeps moments before kOrigine on their own day: -0.25 belongs to day -1.
  const int annee = kOrigine.addDays(static_cast<qint64>(std::floor(t))).year();
  const TDateTime s = TransitionInYear(zone.StandardDate, annee);
  const TDateTime d = TransitionInYear(zone.DaylightDate, annee);
  if (d <= s) return (d <= t && t < s) ? ete : normal;
  // Daylight time spans the new year (southern hemisphere).
  return (t >= d || t < s) ? ete : normal;
}

int LocalBias(TDateTime t) { return LocalBias(t, InformationsFuseau()); }

TDateTime UTCToLocal(TDateTime t, const TTimeZoneInformation& zone) {
  return (t * 1440.0 + LocalBias(t, zone)) / 1440.0;
}

TDateTime UTCToLocal(TDateTime t) { return UTCToLocal(t, InformationsFuseau()); }

std::int64_t UnixUTCToLocal(std::uint32_t u, const TTimeZoneInformation& zone) {
  const TDateTime t = kJourUnix + u / 86400.0;
  const TDateTime l = UTCToLocal(t, zone);
  // Day fractions are inexact in a double, so rounding avoids losing a second. The result is
  // signed because zones west of Greenwich can take early moments below zero.
  return static_cast<std::int64_t>(std::nearbyint((l - kJourUnix) * 86400.0));
}

std::int64_t UnixUTCToLocal(std::uint32_t u) { return UnixUTCToLocal(u, InformationsFuseau()); }
