#pragma once
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QString>

namespace amp::test {

// A stand-in for logind on a test's bus: the Manager's Inhibit, which hands
// over one end of a pipe per inhibitor and keeps the other, so that a test
// sees when the caller lets go (the kept end reads the end of the file),
// and the PrepareForSleep signal, sent when the test says.
class TLogin1Factice : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public:
  // Registers under logind's name and path on `bus`; Enregistre() says
  // whether it could.
  explicit TLogin1Factice(QDBusConnection bus);
  ~TLogin1Factice() override;

  bool Enregistre() const { return enregistre_; }

  struct TInhibiteur {
    QString Quoi, Qui, Pourquoi, Mode;
    int Lecture = -1;  // the kept end of the pipe
  };
  const QList<TInhibiteur>& Inhibiteurs() const { return inhibiteurs_; }
  // The caller closed inhibitor `i` (every copy of its end).
  bool Relache(qsizetype i) const;

  // logind's announcement before a sleep (true) and after the wake-up (false).
  void EmettreVeille(bool avant);

 public Q_SLOTS:
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);

 Q_SIGNALS:
  void PrepareForSleep(bool start);

 private:
  QDBusConnection bus_;
  bool enregistre_ = false;
  QList<TInhibiteur> inhibiteurs_;
};

}  // namespace amp::test
