#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <stdexcept>

// Decoding and checking of what the station sends: Base64, gzip, HTML
// entities, the settings cipher and the stream address tests. Pure functions,
// safe on any thread.

// A damaged gzip member (bad header, corrupt data, truncated, wrong CRC-32 or
// length, or more than the size cap once decompressed).
class TErreurGzip : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A gzip member that decompresses to more than the cap it was given.
class ErreurGzipTropLong : public TErreurGzip {
 public:
  using TErreurGzip::TErreurGzip;
};

// Largest text gunzip agrees to produce.
inline constexpr qsizetype TailleMaxGunzip = 16 * 1024 * 1024;

// Blanks and control characters (codes up to 32) removed at both ends.
QString Rogner(QStringView texte);

// A decimal integer: optional leading spaces, an optional sign, digits, and
// nothing after; it must fit in 32 bits. Anything else gives `defaut`.
int LireEntier(QStringView texte, int defaut, bool* valide = nullptr);

// Base64 with the standard alphabet; stops silently at the first character
// outside it (padding, a line break, anything else); leftover bits dropped.
QByteArray DecoderBase64(QStringView texte);

// One gzip member, CRC-32 and length checked; throws TErreurGzip
// (ErreurGzipTropLong past `tailleMax`).
QByteArray Gunzip(const QByteArray& donnees, qsizetype tailleMax = TailleMaxGunzip);

// HTML 4 Latin-1 named references, numeric references (Windows-1252 byte
// values), then &quot; &gt; &lt; and &amp; last.
QString DecoderEntites(const QString& texte);

// The settings cipher: RC4 keyed with the SHA-1 of the key text's bytes,
// then standard Base64. An empty text or any error gives an empty result.
QString Chiffrer(const QString& texte, const QString& cle);
QString Dechiffrer(const QString& texte, const QString& cle);

// A plausible stream or web address (also used for the hosts' message link).
bool LienValide(const QString& lien);

// Same host and port text, without regard to case; false when either address
// cannot be read.
bool MemeServeur(const QString& a, const QString& b);

// The host and port texts of an address, case-folded, as one key: two
// addresses are MemeServeur exactly when they have equal keys. False when the
// address cannot be read.
bool CleServeur(const QString& adresse, QString& cle);

// "http://" in front of an address that has no "http://" or "https://".
QString AvecSchema(const QString& adresse);
