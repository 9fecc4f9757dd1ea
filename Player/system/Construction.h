#pragma once
#include <QString>

// The station's addresses and the other build settings. The environment
// variable AMPLIPHONIE_STATION_URL, when set, replaces both the station
// server's base address and the web site's home address.

// Base address of the station server, without a final "/".
QString AdresseStation();
// Home address of the station web site.
QString AdresseSite();
QString MailAuteur();
QString MailGraphiste();
QString SiteAuteur();
// Key text of the settings cipher.
QString CleChiffre();
// The program's reverse-DNS id on the desktop ("fr.ampliphonie.Player"): its
// desktop entry is "<id>.desktop", its icon "<id>".
QString IdentifiantBureau();
