#pragma once
#include <QByteArray>
#include <QString>

#include <stdexcept>

// Failure of an HTTP exchange: no connection, a time-out, an error reply.
class ErreurHttp : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One blocking HTTP exchange on libcurl, made by the thread that owns the
// object. Redirects are not followed (a 3xx reply's body is the answer).
class ClientHttp {
 public:
  // Longest wait without received data, in milliseconds.
  int DelaiLecture = 5000;
  // Longest wait for the connection; 0 = the read time-out.
  int DelaiConnexion = 0;

  // The body of the answer; throws ErreurHttp on failure.
  QByteArray Get(const QString& adresse);
};
