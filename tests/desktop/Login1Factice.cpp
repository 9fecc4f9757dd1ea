#include "Login1Factice.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace amp::test {

TLogin1Factice::TLogin1Factice(QDBusConnection bus) : bus_(std::move(bus)) {
  enregistre_ = bus_.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                bus_.registerService(QStringLiteral("org.freedesktop.login1"));
}

TLogin1Factice::~TLogin1Factice() {
  bus_.unregisterService(QStringLiteral("org.freedesktop.login1"));
  bus_.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
  for (const TInhibiteur& i : inhibiteurs_) ::close(i.Lecture);
}

QDBusUnixFileDescriptor TLogin1Factice::Inhibit(const QString& what, const QString& who, const QString& why,
                                                const QString& mode) {
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC | O_NONBLOCK) != 0) return {};
  // The answer carries a copy of the writing end; ours goes at once.
  const QDBusUnixFileDescriptor ecriture(tube[1]);
  ::close(tube[1]);
  inhibiteurs_.append({what, who, why, mode, tube[0]});
  return ecriture;
}

bool TLogin1Factice::Relache(qsizetype i) const {
  char octet;
  // The end of the file: every copy of the writing end is closed. Still
  // open, the empty pipe answers EAGAIN.
  return ::read(inhibiteurs_.at(i).Lecture, &octet, 1) == 0;
}

void TLogin1Factice::EmettreVeille(bool avant) { Q_EMIT PrepareForSleep(avant); }

}  // namespace amp::test
