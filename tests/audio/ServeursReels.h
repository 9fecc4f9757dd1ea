#pragma once
#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

// Real servers for the audio tests, each started by the fixture on loopback
// with its files in the test's temporary home, and stopped by the destructor.

// A private PulseAudio daemon with a null sink "essai", reached through a
// socket in the temporary home. The constructor points PULSE_SERVER at it.
class PulseEssai {
 public:
  PulseEssai();
  ~PulseEssai();
  bool pret() const { return pret_; }
  QString journal() const;
  // Records the null sink's monitor for `ms` milliseconds: interleaved
  // stereo float samples at 44100 Hz.
  std::vector<float> enregistrer(int ms);

 private:
  QString dossier_;
  std::unique_ptr<QProcess> daemon_;
  bool pret_ = false;
};

// Root mean square of the samples from `debutMs` on.
double Rms(const std::vector<float>& echantillons, int debutMs);
// The pitch of a recording from `debutMs` on, from its zero crossings (left channel).
double Frequence(const std::vector<float>& echantillons, int debutMs);

// An Icecast 2 server (dropping to "nobody" when run as root) with mounts
// fed by the ffmpeg command-line tool.
class IcecastEssai {
 public:
  IcecastEssai();
  ~IcecastEssai();
  bool pret() const { return pret_; }
  QString journal() const;
  int port() const { return port_; }
  QString adresse(const QString& point) const;
  // Feeds the mount with a file, looped in real time, under the ICY name
  // given: MP3, or what the ffmpeg command's muxer `format` writes ("ogg", "adts"...), sent as `type`
  // (empty: audio/mpeg for MP3, application/ogg for Ogg).
  bool alimenter(const QString& point, const QString& fichier, const QString& nomIcy,
                 const QString& format = QStringLiteral("mp3"), const QString& type = QString());
  // Changes the mount's title through the admin interface (UTF-8 in).
  bool changerTitre(const QString& point, const QString& titre);

 private:
  QString dossier_;
  int port_ = 0;
  std::unique_ptr<QProcess> serveur_;
  std::vector<std::unique_ptr<QProcess>> sources_;
  bool pret_ = false;
};

// A free TCP port on loopback (bound then released).
int PortLibre();
// Stops a child: SIGTERM, then SIGKILL after a bounded wait.
void ArreterProcessus(QProcess& p);
