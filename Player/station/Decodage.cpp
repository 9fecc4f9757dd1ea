/*
 * Turns the text and bytes a station sends into usable values, and tests or compares addresses. A
 * podcast list passes through DecoderBase64, then Gunzip, and the text fields of its XML end in
 * DecoderEntites. The functions share helpers but keep no state between calls: numeric references
 * are read with LireEntier, LienValide trims with Rogner, and MemeServeur and CleServeur both
 * split addresses with HoteEtPort. Chiffrer and Dechiffrer are mirror paths around the same Rc4
 * step. Gunzip reports bad input by throwing, while the others answer with a plain return value.
 */
#include "Decodage.h"

#include "Texte.h"

#include <nettle/arcfour.h>
#include <nettle/base64.h>
#include <nettle/sha1.h>
#include <zlib.h>

#include <array>
#include <limits>
#include <new>

namespace {

// HTML 4 names of the characters 160 to 255, in code order.
constexpr std::array<const char*, 96> kEntites = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Length of the longest name in kEntites. A longer run between "&" and ";" cannot be a name and
// skips the table search, so a longer name added to the table needs a larger value here.
constexpr qsizetype kNomEntiteMax = 6;

int ValeurBase64(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 'A' && u <= 'Z') return u - 'A';
  if (u >= 'a' && u <= 'z') return u - 'a' + 26;
  if (u >= '0' && u <= '9') return u - '0' + 52;
  if (u == '+') return 62;
  if (u == '/') return 63;
  return -1;
}

// Accepts lower-case ASCII only: LienValide lowers the whole address before it asks.
bool EstLettreOuChiffre(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// Text of the authority ("user@host:port") of an address, or false.
bool HoteEtPort(const QString& adresse, QString& hote, QString& port) {
  const qsizetype schema = adresse.indexOf(QLatin1String("://"));
  if (schema < 0) return false;
  qsizetype debut = schema + 3;
  qsizetype fin = debut;
  while (fin < adresse.size() && adresse[fin] != u'/' && adresse[fin] != u'?' && adresse[fin] != u'#') ++fin;
  QStringView autorite = QStringView(adresse).sliced(debut, fin - debut);
  const qsizetype arobase = autorite.lastIndexOf(u'@');
  if (arobase >= 0) autorite = autorite.sliced(arobase + 1);
  qsizetype deuxPoints = -1;
  // A bracketed IPv6 host holds colons of its own, so only a colon right after "]" introduces the
  // port: "[::1]:8000" splits into "[::1]" and "8000". Any other character after the bracket makes
  // the address unreadable.
  if (autorite.startsWith(u'[')) {
    const qsizetype crochet = autorite.indexOf(u']');
    if (crochet < 0) return false;
    if (crochet + 1 < autorite.size()) {
      if (autorite[crochet + 1] != u':') return false;
      deuxPoints = crochet + 1;
    }
  } else {
    deuxPoints = autorite.lastIndexOf(u':');
  }
  hote = (deuxPoints >= 0 ? autorite.first(deuxPoints) : autorite).toString();
  port = deuxPoints >= 0 ? autorite.sliced(deuxPoints + 1).toString() : QString();
  return !hote.isEmpty();
}

}  // namespace

QString Rogner(QStringView texte) {
  qsizetype debut = 0;
  qsizetype fin = texte.size();
  while (debut < fin && texte[debut].unicode() <= 32) ++debut;
  while (fin > debut && texte[fin - 1].unicode() <= 32) --fin;
  return texte.sliced(debut, fin - debut).toString();
}

int LireEntier(QStringView texte, int defaut, bool* valide) {
  // Set to false first, so that each early return below reports a failure without further care.
  if (valide) *valide = false;
  qsizetype i = 0;
  while (i < texte.size() && texte[i] == u' ') ++i;
  bool negatif = false;
  if (i < texte.size() && (texte[i] == u'+' || texte[i] == u'-')) {
    negatif = texte[i] == u'-';
    ++i;
  }
  if (i >= texte.size()) return defaut;
  long long valeur = 0;
  for (; i < texte.size(); ++i) {
    const char16_t u = texte[i].unicode();
    if (u < '0' || u > '9') return defaut;
    valeur = valeur * 10 + (u - '0');
    // Stops while the number is still small, so a long run of digits cannot overflow valeur. One
    // more than the int maximum is let through because the sign is applied later: "-2147483648" is
    // valid, and "2147483648" is refused by the range test below.
    if (valeur > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return defaut;
  }
  if (negatif) valeur = -valeur;
  if (valeur > std::numeric_limits<int>::max() || valeur < std::numeric_limits<int>::min()) return defaut;
  if (valide) *valide = true;
  return static_cast<int>(valeur);
}

QByteArray DecoderBase64(QStringView texte) {
  QByteArray octets;
  octets.reserve(texte.size() * 3 / 4 + 1);
  unsigned accumulateur = 0;
  int bits = 0;
  for (QChar c : texte) {
    const int v = ValeurBase64(c);
    if (v < 0) break;
    // At most 6 bits wait from earlier characters, so 12 are pending after this line and the
    // 16-bit mask drops only bits already written out. "TWE=" brings 18 bits: the bytes 0x4D and
    // 0x61 come out, "=" ends the loop and the last 2 bits are dropped.
    accumulateur = ((accumulateur << 6) | static_cast<unsigned>(v)) & 0xFFFFu;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      octets.append(static_cast<char>((accumulateur >> bits) & 0xFFu));
    }
  }
  return octets;
}

QByteArray Gunzip(const QByteArray& donnees, qsizetype tailleMax) {
  z_stream flux{};
  // 16 + window bits: a gzip wrapper only; zlib checks the trailer's CRC-32
  // and length itself.
  if (inflateInit2(&flux, 16 + MAX_WBITS) != Z_OK) throw TErreurGzip("zlib indisponible");
  // Declared once inflateInit2 has succeeded, so that zlib's state is released on the normal
  // return and on every throw below.
  struct Fin {
    z_stream* f;
    ~Fin() { inflateEnd(f); }
  } fin{&flux};

  QByteArray sortie;
  std::array<unsigned char, 64 * 1024> morceau{};
  flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(donnees.constData()));
  flux.avail_in = static_cast<uInt>(donnees.size());
  // avail_in is narrower than qsizetype on 64-bit systems; a size that does not survive the
  // conversion is refused, otherwise only part of the data would be read.
  if (static_cast<qsizetype>(flux.avail_in) != donnees.size()) throw TErreurGzip("données trop longues");
  for (;;) {
    flux.next_out = morceau.data();
    flux.avail_out = static_cast<uInt>(morceau.size());
    const int r = inflate(&flux, Z_NO_FLUSH);
    const qsizetype produit = static_cast<qsizetype>(morceau.size() - flux.avail_out);
    // Checked before the append, so sortie never grows past tailleMax, however strongly the data
    // is compressed. A text of exactly tailleMax bytes is accepted.
    if (sortie.size() + produit > tailleMax) throw ErreurGzipTropLong("texte décompressé trop long");
    sortie.append(reinterpret_cast<const char*>(morceau.data()), produit);
    if (r == Z_STREAM_END) return sortie;
    // Z_BUF_ERROR means that inflate could not advance. The output buffer is fresh on each turn,
    // so with no input left the member was cut short; empty input ends here too.
    if (r == Z_BUF_ERROR && flux.avail_in == 0) throw TErreurGzip("données gzip tronquées");
    if (r != Z_OK && r != Z_BUF_ERROR) throw TErreurGzip(flux.msg ? flux.msg : "données gzip endommagées");
  }
}

QString DecoderEntites(const QString& texte) {
  // Named references. No two can overlap and a replacement cannot form a new
  // one, so one pass gives what replacing each name in turn would give.
  QString etape1;
  etape1.reserve(texte.size());
  for (qsizetype i = 0; i < texte.size();) {
    if (texte[i] == u'&') {
      const qsizetype pointVirgule = texte.indexOf(u';', i + 1);
      // Leaves "&;" and over-long runs as plain text. For "&eacute;" the name sits at index 73 of
      // the table, which gives 160 + 73 = 233, the code of "é".
      if (pointVirgule > i + 1 && pointVirgule - i - 1 <= kNomEntiteMax) {
        const QStringView nom = QStringView(texte).sliced(i + 1, pointVirgule - i - 1);
        for (std::size_t k = 0; k < kEntites.size(); ++k) {
          if (nom == QLatin1String(kEntites[k])) {
            etape1.append(QChar(static_cast<char16_t>(160 + k)));
            i = pointVirgule + 1;
            goto suite;
          }
        }
      }
    }
    etape1.append(texte[i]);
    ++i;
  suite:;
  }

  // Numeric references name Windows-1252 byte values.
  QString etape2;
  etape2.reserve(etape1.size());
  const QStringView s(etape1);
  for (qsizetype i = 0; i < s.size();) {
    if (s[i] == u'&' && i + 1 < s.size() && s[i + 1] == u'#') {
      bool valide = false;
      // Only references of two or three digits are recognised, told apart by where the semicolon
      // stands: "&#65;" is taken here and gives "A", "&#233;" by the next test. Any other length
      // stays as written.
      if (i + 4 < s.size() && s[i + 4] == u';') {
        const int n = LireEntier(s.sliced(i + 2, 2), 0, &valide);
        // LireEntier also accepts a sign, so the test on n keeps "&#-5;" as plain text.
        if (valide && n >= 0) {
          const char octet = static_cast<char>(n & 0xFF);
          etape2.append(DepuisWindows1252(QByteArrayView(&octet, 1)));
          i += 5;
          continue;
        }
      }
      if (i + 5 < s.size() && s[i + 5] == u';') {
        const int n = LireEntier(s.sliced(i + 2, 3), 0, &valide);
        if (valide && n >= 0) {
          // Three digits can exceed a byte, and the value wraps around: 300 becomes 44, a comma.
          const char octet = static_cast<char>(n % 256);
          etape2.append(DepuisWindows1252(QByteArrayView(&octet, 1)));
          i += 6;
          continue;
        }
      }
    }
    etape2.append(s[i]);
    ++i;
  }

  etape2.replace(QLatin1String("&quot;"), QLatin1String("\""));
  etape2.replace(QLatin1String("&gt;"), QLatin1String(">"));
  etape2.replace(QLatin1String("&lt;"), QLatin1String("<"));
  // Must stay last: "&amp;lt;" then ends as the text "&lt;". Replaced earlier, it would be decoded
  // a second time into "<".
  etape2.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return etape2;
}

namespace {

// RC4 combines the data with a key stream by exclusive or, so this one function both encrypts and
// decrypts. The key is the full SHA-1 digest, whatever the length of cle, and the output is as
// long as the input.
QByteArray Rc4(const QByteArray& octets, const QString& cle) {
  const QByteArray cleOctets = VersWindows1252(cle);
  sha1_ctx sha;
  sha1_init(&sha);
  sha1_update(&sha, static_cast<size_t>(cleOctets.size()), reinterpret_cast<const uint8_t*>(cleOctets.constData()));
  uint8_t empreinte[SHA1_DIGEST_SIZE];
  sha1_digest(&sha, SHA1_DIGEST_SIZE, empreinte);
  arcfour_ctx rc4;
  arcfour_set_key(&rc4, SHA1_DIGEST_SIZE, empreinte);
  QByteArray sortie(octets.size(), Qt::Uninitialized);
  arcfour_crypt(&rc4, static_cast<size_t>(octets.size()), reinterpret_cast<uint8_t*>(sortie.data()),
                reinterpret_cast<const uint8_t*>(octets.constData()));
  return sortie;
}

}  // namespace

QString Chiffrer(const QString& texte, const QString& cle) {
  if (texte.isEmpty()) return {};
  try {
    const QByteArray chiffre = Rc4(VersWindows1252(texte), cle);
    QByteArray base64(BASE64_ENCODE_RAW_LENGTH(chiffre.size()), Qt::Uninitialized);
    base64_encode_raw(base64.data(), static_cast<size_t>(chiffre.size()),
                      reinterpret_cast<const uint8_t*>(chiffre.constData()));
    return QString::fromLatin1(base64);
  } catch (const std::bad_alloc&) {
    // A text too large for memory is the only failure here (nettle does not
    // throw): like any error of the cipher, it gives an empty result.
    return {};
  }
}

QString Dechiffrer(const QString& texte, const QString& cle) {
  if (texte.isEmpty()) return {};
  try {
    const QByteArray base64 = texte.toLatin1();
    // Looks at the original characters, because toLatin1 has already replaced those it cannot
    // represent.
    for (QChar c : texte)
      if (c.unicode() > 0x7F) return {};
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    QByteArray octets(BASE64_DECODE_LENGTH(base64.size()), Qt::Uninitialized);
    size_t longueur = static_cast<size_t>(octets.size());
    // Unlike DecoderBase64, which keeps what came before a foreign character, a decoding error
    // here discards everything; the final call also refuses missing padding.
    if (!base64_decode_update(&ctx, &longueur, reinterpret_cast<uint8_t*>(octets.data()),
                              static_cast<size_t>(base64.size()), base64.constData()) ||
        !base64_decode_final(&ctx))
      return {};
    // BASE64_DECODE_LENGTH is an upper bound; only the bytes really written may go on to the
    // cipher.
    octets.truncate(static_cast<qsizetype>(longueur));
    return DepuisWindows1252(Rc4(octets, cle));
  } catch (const std::bad_alloc&) {
    // A text too large for memory is the only failure here (nettle does not
    // throw): like any error of the cipher, it gives an empty result.
    return {};
  }
}

bool LienValide(const QString& lien) {
  QString s = Rogner(lien).toLower();
  if (s.isEmpty()) return false;
  const qsizetype schema = s.indexOf(QLatin1String("://"));
  if (schema >= 0) {
    for (qsizetype i = 0; i < schema; ++i)
      if (!EstLettreOuChiffre(s[i])) return false;
    s = s.sliced(schema + 3);
    if (s.contains(QLatin1String("://"))) return false;
  }
  if (s.isEmpty() || !EstLettreOuChiffre(s[0])) return false;
  const qsizetype question = s.indexOf(u'?');
  // The tests for ".." and "//" cover only the part before "?", since a query may hold them.
  const QStringView avant = question >= 0 ? QStringView(s).first(question) : QStringView(s);
  if (avant.contains(QLatin1String("..")) || avant.contains(QLatin1String("//"))) return false;
  for (QChar c : s)
    if (c.unicode() < 33 || c.unicode() > 126) return false;
  if (question < 0) {
    const QChar dernier = s.back();
    if (dernier != u'/' && !EstLettreOuChiffre(dernier)) return false;
  }
  return true;
}

bool MemeServeur(const QString& a, const QString& b) {
  QString hoteA, portA, hoteB, portB;
  if (!HoteEtPort(a, hoteA, portA) || !HoteEtPort(b, hoteB, portB)) return false;
  return hoteA.toCaseFolded() == hoteB.toCaseFolded() && portA.toCaseFolded() == portB.toCaseFolded();
}

bool CleServeur(const QString& adresse, QString& cle) {
  QString hote, port;
  if (!HoteEtPort(adresse, hote, port)) return false;
  // The separator keeps host and port apart: without it, "radio1" with port "23" and "radio12"
  // with port "3" would share the key "radio123".
  cle = hote.toCaseFolded() + QLatin1Char('\n') + port.toCaseFolded();
  return true;
}

QString AvecSchema(const QString& adresse) {
  if (adresse.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      adresse.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return adresse;
  return QLatin1String("http://") + adresse;
}
