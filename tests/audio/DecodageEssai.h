#pragma once
// The decoders' tests: files made by the ffmpeg command, decoded to the
// engine's format, and the pitch and the silences of what came out.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Decodeur.h"
#include "Reechantillonneur.h"
#include "Spectre.h"

// Octets of a file that the ffmpeg command makes from a lavfi source, with
// `options` for the encoder; empty when it failed.
inline std::string Fabriquer(const QString& source, const QStringList& options, const QString& nom) {
  const QString chemin = QDir::tempPath() + QStringLiteral("/amp-decodeurs-") + nom;
  QStringList arguments = {
      QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
      QStringLiteral("-f"),       QStringLiteral("lavfi"),     QStringLiteral("-i"),    source};
  arguments += options;
  arguments << chemin;
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) return {};
  std::string octets = f.readAll().toStdString();
  f.remove();
  return octets;
}

// A time-coded tone: second n is a sine of 300 + 100 n Hz.
inline QString TonaliteHoraire(int frequence, int secondes) {
  return QStringLiteral("aevalsrc=0.5*sin(2*PI*(300+100*floor(t))*t):s=%1:d=%2").arg(frequence).arg(secondes);
}

// The frequency of the loudest spectrum bin of 2048 frames (stereo, 44.1 kHz).
inline double FrequenceDominante(const float* stereo) {
  TTransformeeSpectre fft;
  std::vector<float> mono(TTransformeeSpectre::kTaille);
  std::vector<float> niveaux(TTransformeeSpectre::kTaille / 2);
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (stereo[i * 2] + stereo[i * 2 + 1]);
  fft.Calculer(mono.data(), niveaux.data());
  const auto pic = std::max_element(niveaux.begin(), niveaux.end()) - niveaux.begin();
  return double(pic) * 44100.0 / double(TTransformeeSpectre::kTaille);
}

// Everything `decodeur` gives for what it was fed, at 44.1 kHz stereo.
inline std::vector<float> ToutDecoder(IDecodeur& decodeur, TReechantillonneur& conversion, TFormatDecode& format) {
  std::vector<float> sortie, trames;
  for (;;) {
    trames.clear();
    const TResultatDecodage r = decodeur.Decoder(trames, format);
    if (r == TResultatDecodage::Besoin) break;
    if (r == TResultatDecodage::Trames)
      conversion.Convertir(trames.data(), trames.size() / std::size_t(format.Canaux), format.Frequence, format.Canaux,
                           sortie);
  }
  return sortie;
}

// A sine of `frequence` Hz at amplitude 0.5 on every channel (of `canaux`),
// `secondes` long, at `echantillonnage` Hz, encoded by `codec` into Ogg with
// these comments and this serial number.
inline std::string OggSinus(const QString& codec, double frequence, int echantillonnage, int canaux, double secondes,
                            const QStringList& commentaires = {}, int serie = 1) {
  // With six channels (5.1: front left, right, centre, low frequencies,
  // back left, right) the centre and the low frequencies stay silent.
  QStringList voies;
  for (int c = 0; c < canaux; ++c)
    voies << (canaux == 6 && (c == 2 || c == 3) ? QStringLiteral("0")
                                                : QStringLiteral("0.5*sin(2*PI*%1*t)").arg(frequence));
  QStringList options = {QStringLiteral("-c:a"), codec};
  for (const QString& c : commentaires) options << QStringLiteral("-metadata") << c;
  options << QStringLiteral("-fflags") << QStringLiteral("+bitexact") << QStringLiteral("-serial_offset")
          << QString::number(serie) << QStringLiteral("-f") << QStringLiteral("ogg");
  return Fabriquer(QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(voies.join('|')).arg(echantillonnage).arg(secondes),
                   options, QStringLiteral("son-%1.ogg").arg(serie));
}

// Silence inside sound: the longest run of frames (stereo) whose both
// channels stay under `seuil`, between the two frames given.
inline std::size_t PlusLongSilence(const std::vector<float>& stereo, std::size_t debut, std::size_t fin, float seuil) {
  std::size_t plus = 0, courant = 0;
  for (std::size_t i = debut; i < fin && i * 2 + 1 < stereo.size(); ++i) {
    courant = std::fabs(stereo[i * 2]) < seuil && std::fabs(stereo[i * 2 + 1]) < seuil ? courant + 1 : 0;
    plus = std::max(plus, courant);
  }
  return plus;
}
