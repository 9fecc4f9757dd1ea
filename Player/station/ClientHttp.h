#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

// Failure of an HTTP exchange: no connection, a time-out, an error reply, an
// answer too long.
class TErreurHttp : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One field of a multipart form.
struct TChampFormulaire {
  QString Nom;
  QString Valeur;
};

// One blocking HTTP exchange on libcurl, made by the thread that owns the
// object (one easy handle per exchange, nothing kept between them). Only http
// and https; no proxy; redirects are not followed: a 3xx reply's body is the
// answer, any other status outside 2xx is an error. An exchange ends at the
// latest after DelaiTotal, however the server drips its answer, and at once
// (within a tenth of a second) when Interrompre says so.
class TClientHttp {
 public:
  // Longest wait without received data once connected, in milliseconds.
  int DelaiLecture = 5000;
  // Longest wait for the connection; 0 = the read time-out.
  int DelaiConnexion = 0;
  // Longest time for the whole exchange, in milliseconds; never less than
  // the connection and read time-outs together.
  int DelaiTotal = 20000;
  // Asked while the exchange runs (any thread may make it true); true ends
  // the exchange with TErreurHttp.
  std::function<bool()> Interrompre;
  // A longer answer is a failure, and nothing of it is returned.
  static constexpr qsizetype TailleMaxReponse = 4 * 1024 * 1024;

  // The body of the answer, bytes as they came; throws TErreurHttp.
  QByteArray Get(const QString& adresse);
  // The body as text: Windows-1252 unless the answer declares another
  // character set that Qt can decode; bytes declared UTF-8 that are not
  // valid UTF-8 are read as Windows-1252 too.
  QString GetTexte(const QString& adresse);
  // A multipart form-data POST: each field as text/plain, charset "utf-8",
  // transfer encoding "8bit", its value sent as Windows-1252 bytes. The
  // answer as GetTexte gives it.
  QString PostFormulaire(const QString& adresse, const QList<TChampFormulaire>& champs);

 private:
  struct Reponse {
    QByteArray corps;
    QByteArray typeContenu;
  };
  Reponse Echanger(const QString& adresse, const QList<TChampFormulaire>* champs);

 public:
  // The text of a body under its Content-Type (as GetTexte reads it).
  static QString Decoder(const QByteArray& corps, const QByteArray& typeContenu);
};
