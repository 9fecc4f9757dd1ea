/*
 * Checks the conversion of UTC times to local ones, from the rules of a time zone up to the zone
 * named by TZ. The tests follow the layers: TransitionInYear turns a weekday rule into a date,
 * LireRegleTZ reads POSIX rules into a zone, and UnixUTCToLocal and LocalBias apply it. Bias
 * fields are minutes to add to local time to reach UTC, hence negative east of Greenwich.
 */
#include <gtest/gtest.h>

#include "DateUtilsEx.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

// Gives days since 30 December 1899 with the time as a fraction: 31 March 2013 at 2:00 is 41364 +
// 120/1440.
TDateTime Date(int a, int m, int j, int h = 0, int mi = 0) {
  return QDate(1899, 12, 30).daysTo(QDate(a, m, j)) + (h * 60 + mi) / 1440.0;
}

// Builds a weekday rule: wDay holds an occurrence from 1 to 5, where 5 means the last one, and
// weekday 0 is Sunday. POSIX writes the week before the day, so M3.5.0 is Regle(3, 0, 5, ...).
TSystemTime Regle(int mois, int jourSemaine, int occurrence, int heure) {
  TSystemTime r;
  r.wMonth = mois;
  r.wDayOfWeek = jourSemaine;
  r.wDay = occurrence;
  r.wHour = heure;
  return r;
}

TEST(Transition, JoursDeLaSemaineDansLeMois) {
  EXPECT_DOUBLE_EQ(TransitionInYear(Regle(3, 0, 5, 2), 2013), Date(2013, 3, 31, 2));
  EXPECT_DOUBLE_EQ(TransitionInYear(Regle(2, 0, 5, 0), 2013), Date(2013, 2, 24));  // only four Sundays
  EXPECT_DOUBLE_EQ(TransitionInYear(Regle(10, 0, 5, 3), 2024), Date(2024, 10, 27, 3));
  EXPECT_DOUBLE_EQ(TransitionInYear(Regle(9, 1, 1, 0), 2024), Date(2024, 9, 2));  // first Monday
  EXPECT_DOUBLE_EQ(TransitionInYear(Regle(6, 6, 1, 0), 2024), Date(2024, 6, 1));  // first Saturday
  EXPECT_DOUBLE_EQ(TransitionInYear(Regle(4, 0, 1, 3), 2024), Date(2024, 4, 7, 3));
  EXPECT_DOUBLE_EQ(TransitionInYear(Regle(2, 4, 5, 0), 2024), Date(2024, 2, 29));  // leap year, fifth Thursday
}

TEST(ReglesTZ, LectureDesReglesPosix) {
  const auto paris = LireRegleTZ("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(paris);
  EXPECT_EQ(paris->Bias, -60);
  EXPECT_EQ(paris->StandardBias, 0);
  EXPECT_EQ(paris->DaylightBias, -60);
  EXPECT_EQ(paris->DaylightDate.wMonth, 3);
  // No time is written for March, so the POSIX default of 2:00 applies; October carries its own
  // "/3".
  EXPECT_EQ(paris->DaylightDate.wHour, 2);
  EXPECT_EQ(paris->StandardDate.wMonth, 10);
  EXPECT_EQ(paris->StandardDate.wHour, 3);

  const auto sans = LireRegleTZ("<+0330>-3:30");
  ASSERT_TRUE(sans);
  // POSIX offsets are positive westward, so -3:30 becomes -(3 * 60 + 30) = -210. Month 0 then
  // marks a zone without daylight time.
  EXPECT_EQ(sans->Bias, -210);
  EXPECT_EQ(sans->StandardDate.wMonth, 0);

  const auto julien = LireRegleTZ("EST5EDT,J60,J300");
  ASSERT_TRUE(julien);
  // Day-of-year rules are accepted, but leave the daylight month at 0.
  EXPECT_EQ(julien->DaylightDate.wMonth, 0);

  // The whole text must fit the grammar and its ranges: a missing offset, month 13 or trailing
  // characters reject it entirely.
  for (const char* faux : {"", "X", "CET", "CET-1CEST,M3.5", "CET-1CEST,M13.5.0,M10.5.0", "CET-999",
                           "CET-1CEST,M3.5.0,M10.5.0/3junk", "\xff\xfe"})
    EXPECT_FALSE(LireRegleTZ(QString::fromLatin1(faux))) << faux;
}

TEST(ConversionUnix, ReglesEuropeennes) {
  TTimeZoneInformation zone;
  zone.Bias = -60;
  zone.StandardBias = 0;
  zone.DaylightBias = -60;
  zone.DaylightDate = Regle(3, 0, 5, 2);
  zone.StandardDate = Regle(10, 0, 5, 3);
  const auto juillet =
      static_cast<std::uint32_t>(QDateTime(QDate(2024, 7, 14), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
  const auto janvier =
      static_cast<std::uint32_t>(QDateTime(QDate(2024, 1, 14), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
  // In July -60 and -60 add up to -120 minutes, so 7200 seconds are added; in January only the -60
  // counts.
  EXPECT_EQ(UnixUTCToLocal(juillet, zone), juillet + 7200);
  EXPECT_EQ(UnixUTCToLocal(janvier, zone), janvier + 3600);
  EXPECT_EQ(UnixUTCToLocal(0, TTimeZoneInformation{}), 0);
  // The result is wider than the 32-bit input, so the largest time moves on by an hour instead of
  // wrapping to 0.
  EXPECT_EQ(UnixUTCToLocal(0xFFFFFFFFu, zone), 0xFFFFFFFFll + 3600);
}

TEST(ConversionUnix, FuseauxDuSystemeParTZ) {
  const auto juillet =
      static_cast<std::uint32_t>(QDateTime(QDate(2024, 7, 14), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
  const auto janvier =
      static_cast<std::uint32_t>(QDateTime(QDate(2024, 1, 14), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
  struct Cas {
    const char* tz;
    std::int64_t ete, hiver;  // seconds added in July and in January
  } const cas[] = {
      {"Europe/Paris", 7200, 3600},
      {":Europe/Paris", 7200, 3600},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 7200, 3600},
      {"Australia/Sydney", 36000, 39600},     // daylight time spans the new year
      {"America/Sao_Paulo", -10800, -10800},  // no daylight time any more
      {"America/New_York", -14400, -18000},
      {"UTC", 0, 0},
      {"Pas/Une/Zone", 0, 0},
      {"../../etc/passwd", 0, 0},
  };
  const QByteArray ancien = qgetenv("TZ");
  for (const auto& c : cas) {
    // TZ changes between calls in one process, so the conversion must not keep the zone of an
    // earlier call. Unknown names give UTC.
    qputenv("TZ", c.tz);
    // EXPECT, not ASSERT: a fatal failure would return before the qputenv after the loop.
    EXPECT_EQ(UnixUTCToLocal(juillet) - juillet, c.ete) << c.tz;
    EXPECT_EQ(UnixUTCToLocal(janvier) - janvier, c.hiver) << c.tz;
  }
  qputenv("TZ", ancien);
}

TEST(ConversionUnix, HemisphereSudAutourDesTransitions) {
  // Sydney: daylight time from the first Sunday of October, 2:00, to the
  // first Sunday of April, 3:00 (the moments are compared as given).
  const auto zone = LireRegleTZ("AEST-10AEDT,M10.1.0,M4.1.0/3");
  ASSERT_TRUE(zone);
  // LocalBias has the opposite sign to Bias: 660 is the minutes added to UTC, 600 standard plus
  // 60.
  EXPECT_EQ(LocalBias(Date(2024, 12, 31, 23), *zone), 660);
  EXPECT_EQ(LocalBias(Date(2024, 1, 1, 0), *zone), 660);
  // A transition takes effect at its exact minute: 2:59 is still daylight time and 3:00 is not; in
  // October 2:00 already is.
  EXPECT_EQ(LocalBias(Date(2024, 4, 7, 2, 59), *zone), 660);
  EXPECT_EQ(LocalBias(Date(2024, 4, 7, 3), *zone), 600);
  EXPECT_EQ(LocalBias(Date(2024, 10, 6, 1, 59), *zone), 600);
  EXPECT_EQ(LocalBias(Date(2024, 10, 6, 2), *zone), 660);
}

}  // namespace
