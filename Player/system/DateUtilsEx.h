#pragma once
#include <QString>

#include <cstdint>
#include <optional>

// Local time of a UTC time stamp from the zone's daylight-saving rule.

// Day count since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// A transition rule in its day-of-week-in-month form: wDay is the
// occurrence (1 to 5, 5 = the last one), wDayOfWeek 0 = Sunday. Hours may
// fall outside 0..23 (a rule may name the 25th hour of a day).
struct TSystemTime {
  int wYear = 0;
  int wMonth = 0;
  int wDayOfWeek = 0;
  int wDay = 0;
  int wHour = 0;
  int wMinute = 0;
  int wSecond = 0;
  int wMilliseconds = 0;
};

// In the system's sense: local = UTC - bias, in minutes. A zone without
// daylight-saving rules has month 0 in both dates.
struct TTimeZoneInformation {
  int Bias = 0;
  TSystemTime StandardDate;
  int StandardBias = 0;
  TSystemTime DaylightDate;
  int DaylightBias = 0;
};

// The zone of a POSIX TZ rule such as "CET-1CEST,M3.5.0,M10.5.0/3";
// nullopt when the text is not one. Rules in the Jn and n day forms have no
// day-of-week form: they give month 0.
std::optional<TTimeZoneInformation> LireRegleTZ(const QString& regle);

// The current zone: $TZ naming a zone (or ":zone", or a path), $TZ holding
// a rule, or /etc/localtime; the rule is the footer of the zone file.
// Anything unreadable is UTC.
TTimeZoneInformation InformationsFuseau();

TDateTime TransitionInYear(const TSystemTime& regle, int annee);

// Minutes to add to the UTC time t to get local time.
int LocalBias(TDateTime t);
int LocalBias(TDateTime t, const TTimeZoneInformation& zone);

TDateTime UTCToLocal(TDateTime t);
TDateTime UTCToLocal(TDateTime t, const TTimeZoneInformation& zone);

// Local wall-clock time of a Unix time, counted in seconds since 1970.
std::int64_t UnixUTCToLocal(std::uint32_t u);
std::int64_t UnixUTCToLocal(std::uint32_t u, const TTimeZoneInformation& zone);
