#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text encodings. The station and the settings speak Windows-1252; inside the
// program texts are QString. Qt 6.4 does not promise a Windows-1252 codec, so
// the table is ours (the five unassigned bytes map to the C1 controls of the
// same value, as the system's own conversion does, so every byte round-trips).

QString DepuisWindows1252(QByteArrayView octets);

// Characters that Windows-1252 cannot hold become '?'.
QByteArray VersWindows1252(const QString& texte);

bool EstUtf8Valide(QByteArrayView octets);

// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString DepuisUtf8OuWindows1252(QByteArrayView octets);

// Texts keep the system's own form (a carriage return breaks a line, "&&"
// stands for "&"); this turns one into what Qt draws.
QString TexteAffiche(const QString& texte);
// The same for a hint or a tray tip, which Qt would read as rich text when
// it looks like markup: a text from the station is shown as written, never
// as markup (no pictures, links or styles of its own).
QString TexteInfoBulle(const QString& texte);
