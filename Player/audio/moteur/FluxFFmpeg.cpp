// The optional FFmpeg module: streams whose content none of the engine's own
// decoders takes (HLS playlists are refused by the format whitelist). Built
// as its own shared object, loaded with dlopen by the engine only when needed.
#include "ModuleFFmpeg.h"

#include "MoteurAudio.h"
#include "Noms.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr int kFrequence = 44100;
// Sample rates of real audio, from telephone speech to studio masters. A
// stream that declares another one is refused: converting 1 Hz to 44.1 kHz
// would multiply every frame by 44100.
constexpr int kFrequenceMin = 4000;
constexpr int kFrequenceMax = 768000;
constexpr int kCanauxMax = 64;  // what the resampler handles
// Output frames of one call to the resampler: a frame is converted slice by
// slice, so that no declared size decides how much memory one call takes.
constexpr int kTramesParConversion = 8192;

bool FrequenceAdmise(int frequence) { return frequence >= kFrequenceMin && frequence <= kFrequenceMax; }
// A station address may only reach the network: no file, pipe or other protocol,
// and a redirect may only lead to these too.
const char* const kProtocoles = "http,https,tcp,tls";
// The containers and decoders of the audio the program plays (and plain PCM
// in WAV, the simplest of all). Whatever the Content-Type says, no other
// demuxer opens what a server sends: a playlist format (HLS, for one) would
// fetch further addresses of its own choosing, and a rich container brings a
// large parser for nothing.
const char* const kFormats = "mp3,aac,ogg,flac,wav";
const char* const kDecodeurs =
    "mp3float,mp3,aac,aac_fixed,vorbis,libvorbis,opus,libopus,flac,"
    "pcm_u8,pcm_s16le,pcm_s24le,pcm_s32le,pcm_f32le,pcm_f64le";

// The demuxers may open no connection of their own (none of kFormats needs
// one): every byte comes through the stream's own connection, whose protocols
// and certificate checks are the engine's.
int RefuserOuverture(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// The demuxer named by the response's Content-Type, so that the format is not
// probed from the data (probing holds back the first sound of a live stream).
const AVInputFormat* FormatPourType(const char* type) {
  if (!type) return nullptr;
  std::string t(type);
  if (auto p = t.find(';'); p != std::string::npos) t.resize(p);
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  const char* nom = nullptr;
  if (t == "audio/mpeg" || t == "audio/mp3" || t == "audio/mpeg3" || t == "audio/x-mpeg")
    nom = "mp3";
  else if (t == "audio/aac" || t == "audio/aacp" || t == "audio/x-aac")
    nom = "aac";
  else if (t == "audio/ogg" || t == "application/ogg" || t == "audio/opus" || t == "audio/vorbis")
    nom = "ogg";
  else if (t == "audio/flac" || t == "audio/x-flac")
    nom = "flac";
  return nom ? av_find_input_format(nom) : nullptr;
}

bool EstPageTexte(const char* type) {
  if (!type) return false;
  return av_strncasecmp(type, "text/", 5) == 0 || av_strncasecmp(type, "application/xhtml", 17) == 0;
}

std::string OptionTexte(void* objet, const char* nom) {
  std::uint8_t* valeur = nullptr;
  std::string resultat;
  if (av_opt_get(objet, nom, AV_OPT_SEARCH_CHILDREN, &valeur) >= 0 && valeur)
    resultat = reinterpret_cast<const char*>(valeur);
  av_free(valeur);
  return resultat;
}

}  // namespace

// One stream through FFmpeg; the stream's thread only.
class TFluxFFmpeg final : public IFluxModule {
 public:
  explicit TFluxFFmpeg(IHoteModule& hote) : hote_(hote), reseau_(std::make_unique<TReseau>()) {}
  TOuverture Ouvrir(const std::string& adresse, int delaiMs) override;
  TLecture Lire() override;
  void Vider() override { DecoderPaquet(true); }
  bool Placer(std::int64_t trame) override;

 private:
  struct TReseau;
  static int Interrompre(void* moi);  // FFmpeg's interrupt callback
  void Relancer();                    // throws what a metadata callback threw inside FFmpeg
  void VerifierMeta();
  void DecoderPaquet(bool vider);
  void ConvertirTrame(const AVFrame& trame);

  IHoteModule& hote_;
  int delaiMs_ = 0;
  std::unique_ptr<TReseau> reseau_;
};

struct TFluxFFmpeg::TReseau {
  AVIOContext* Entree = nullptr;
  AVFormatContext* Format = nullptr;
  AVCodecContext* Codec = nullptr;
  SwrContext* Conversion = nullptr;
  AVPacket* Paquet = nullptr;
  AVFrame* Trame = nullptr;
  int IndexAudio = -1;
  int ErreursDecodage = 0;
  std::vector<float> Sortie;
  // input format the converter was built for
  int FormatEntree = -1;
  int FrequenceEntree = 0;
  AVChannelLayout DispositionEntree{};
  bool Refuse = false;                       // a frame the engine cannot play: the stream ends
  std::vector<const std::uint8_t*> Tranche;  // input planes of one slice
  std::exception_ptr ErreurRappel;           // thrown by a metadata callback inside FFmpeg's wait

  ~TReseau() {
    swr_free(&Conversion);
    av_frame_free(&Trame);
    av_packet_free(&Paquet);
    avcodec_free_context(&Codec);
    avformat_close_input(&Format);
    avio_closep(&Entree);
    av_channel_layout_uninit(&DispositionEntree);
  }
};

IFluxModule::TOuverture TFluxFFmpeg::Ouvrir(const std::string& adresse, int delaiMs) {
  delaiMs_ = delaiMs;
  TReseau& r = *reseau_;
  TOuverture ouverture;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", kProtocoles, 0);
  av_dict_set(&options, "icy", "1", 0);
  av_dict_set(&options, "user_agent", kNomProgramme, 0);
  av_dict_set_int(&options, "timeout", std::int64_t(delaiMs_) * 1000, 0);  // connect and read, µs
  // HTTPS, and a redirect to it, is verified against the system's
  // certificates and the address's host name, as the station link's HTTP
  // client does (FFmpeg does not check by default). SSL_CERT_FILE, as for
  // OpenSSL, names another store.
  av_dict_set(&options, "tls_verify", "1", 0);
  if (const char* magasin = std::getenv("SSL_CERT_FILE"); magasin && *magasin)
    av_dict_set(&options, "ca_file", magasin, 0);
  const AVIOInterruptCB interruption{&TFluxFFmpeg::Interrompre, this};
  hote_.Armer(delaiMs_);
  const int ouvert = avio_open2(&r.Entree, adresse.c_str(), AVIO_FLAG_READ, &interruption, &options);
  av_dict_free(&options);
  if (ouvert < 0) {
    ouverture.Erreur = hote_.Echu() ? MoteurErreur::DelaiDepasse : MoteurErreur::Ouverture;
    return ouverture;
  }
  const std::string type = OptionTexte(r.Entree, "mime_type");
  if (EstPageTexte(type.c_str())) {  // a web page, not a stream
    ouverture.Erreur = MoteurErreur::Format;
    return ouverture;
  }
  ouverture.Positionnable = (r.Entree->seekable & AVIO_SEEKABLE_NORMAL) != 0;
  const std::int64_t taille = avio_size(r.Entree);
  hote_.DefinirEnTetesIcy(OptionTexte(r.Entree, "icy_metadata_headers"));

  r.Format = avformat_alloc_context();
  if (!r.Format) {
    ouverture.Erreur = MoteurErreur::Memoire;
    return ouverture;
  }
  r.Format->pb = r.Entree;
  r.Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  r.Format->io_open = &RefuserOuverture;
  r.Format->format_whitelist = av_strdup(kFormats);
  r.Format->codec_whitelist = av_strdup(kDecodeurs);
  r.Format->protocol_whitelist = av_strdup(kProtocoles);
  if (!r.Format->format_whitelist || !r.Format->codec_whitelist || !r.Format->protocol_whitelist) {
    ouverture.Erreur = MoteurErreur::Memoire;
    return ouverture;
  }
  r.Format->interrupt_callback = interruption;
  r.Format->probesize = 64 * 1024;
  // The demuxer indexes every frame it reads, up to a megabyte: a live stream
  // cannot seek, and its memory must stay flat for days.
  if (taille <= 0) r.Format->max_index_size = 4096;
  // A jump in a file goes straight to its place (from the bit rate, or the
  // table of contents of a variable-rate MP3) with one range request, rather
  // than reading everything up to it: an hour-long podcast would be
  // downloaded up to the jump's target.
  if (taille > 0) r.Format->flags |= AVFMT_FLAG_FAST_SEEK;
  r.Format->max_analyze_duration = 500'000;
  hote_.Armer(delaiMs_);
  if (avformat_open_input(&r.Format, adresse.c_str(), FormatPourType(type.c_str()), nullptr) < 0) {
    ouverture.Erreur = hote_.Echu() ? MoteurErreur::DelaiDepasse : MoteurErreur::Format;
    return ouverture;
  }
  // A file of known size (a podcast) is read ahead a little for its duration;
  // a live stream goes straight to decoding.
  bool infos = taille > 0;
  if (!infos) {
    for (unsigned i = 0; i < r.Format->nb_streams; ++i)
      if (r.Format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
          r.Format->streams[i]->codecpar->codec_id == AV_CODEC_ID_NONE)
        infos = true;
  }
  if (infos) {
    hote_.Armer(delaiMs_);
    avformat_find_stream_info(r.Format, nullptr);
  }
  // The first audio stream (a live stream's parameters are only known once
  // its first frame is decoded, which rules out av_find_best_stream).
  const AVCodec* decodeur = nullptr;
  for (unsigned i = 0; i < r.Format->nb_streams && r.IndexAudio < 0; ++i) {
    const AVCodecParameters* p = r.Format->streams[i]->codecpar;
    if (p->codec_type != AVMEDIA_TYPE_AUDIO || (r.Format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
      continue;
    decodeur = avcodec_find_decoder(p->codec_id);
    if (decodeur) r.IndexAudio = int(i);
  }
  if (r.IndexAudio < 0 || !decodeur) {
    ouverture.Erreur = hote_.Echu() ? MoteurErreur::DelaiDepasse : MoteurErreur::Format;
    return ouverture;
  }
  AVStream* flux = r.Format->streams[r.IndexAudio];
  // A live stream's rate is only known from its first frame, which
  // DecoderPaquet checks in the same way.
  const AVCodecParameters* parametres = flux->codecpar;
  if ((parametres->sample_rate != 0 && !FrequenceAdmise(parametres->sample_rate)) ||
      parametres->ch_layout.nb_channels > kCanauxMax) {
    ouverture.Erreur = MoteurErreur::Format;
    return ouverture;
  }
  for (unsigned i = 0; i < r.Format->nb_streams; ++i)
    if (int(i) != r.IndexAudio) r.Format->streams[i]->discard = AVDISCARD_ALL;
  r.Codec = avcodec_alloc_context3(decodeur);
  r.Paquet = av_packet_alloc();
  r.Trame = av_frame_alloc();
  if (!r.Codec || !r.Paquet || !r.Trame || avcodec_parameters_to_context(r.Codec, flux->codecpar) < 0) {
    ouverture.Erreur = MoteurErreur::Memoire;
    return ouverture;
  }
  r.Codec->pkt_timebase = flux->time_base;
  r.Codec->codec_whitelist = av_strdup(kDecodeurs);
  if (!r.Codec->codec_whitelist) {
    ouverture.Erreur = MoteurErreur::Memoire;
    return ouverture;
  }
  if (avcodec_open2(r.Codec, decodeur, nullptr) < 0) {
    ouverture.Erreur = MoteurErreur::Format;
    return ouverture;
  }
  if (taille > 0) {
    double secondes = -1;
    if (r.Format->duration != AV_NOPTS_VALUE && r.Format->duration > 0)
      secondes = double(r.Format->duration) / AV_TIME_BASE;
    else if (flux->duration != AV_NOPTS_VALUE && flux->duration > 0)
      secondes = double(flux->duration) * av_q2d(flux->time_base);
    if (secondes > 0) ouverture.LongueurTrames = std::int64_t(secondes * kFrequence + 0.5);
  }
  return ouverture;
}

IFluxModule::TLecture TFluxFFmpeg::Lire() {
  TReseau& r = *reseau_;
  const int lu = av_read_frame(r.Format, r.Paquet);
  Relancer();
  if (lu == AVERROR(EAGAIN)) return TLecture::Suite;
  if (lu < 0) return TLecture::Fin;
  VerifierMeta();
  if (r.Paquet->stream_index == r.IndexAudio) DecoderPaquet(false);
  av_packet_unref(r.Paquet);
  if (r.Refuse) return TLecture::Refus;
  // A stream of nothing but garbage gives up rather than spin forever.
  return r.ErreursDecodage < 2000 ? TLecture::Suite : TLecture::Refus;
}

void TFluxFFmpeg::VerifierMeta() {
  // After every packet, so that a title is announced as soon as its
  // metadata block is read (one comes every second or so).
  hote_.AnnoncerMeta(OptionTexte(reseau_->Entree, "icy_metadata_packet"));
}

bool TFluxFFmpeg::Placer(std::int64_t trame) {
  TReseau& r = *reseau_;
  hote_.Armer(delaiMs_);
  const std::int64_t ts = av_rescale(trame, AV_TIME_BASE, kFrequence);
  const bool reussi = av_seek_frame(r.Format, -1, ts, AVSEEK_FLAG_BACKWARD) >= 0;
  Relancer();
  if (reussi) {
    avcodec_flush_buffers(r.Codec);
    swr_free(&r.Conversion);
  }
  return reussi;
}

int TFluxFFmpeg::Interrompre(void* moi) {
  auto* flux = static_cast<TFluxFFmpeg*>(moi);
  // FFmpeg calls this on the stream's thread before each wait for the
  // network. A metadata block is parsed at the start of a read, which may
  // then wait for the server's next data (a tenth of a second with Icecast)
  // before the demuxer gives a packet: the title is looked for here too, so
  // that it is announced before that wait. A callback's exception may not
  // cross FFmpeg's C code: it is kept, the read is interrupted, and the
  // exception is thrown again once FFmpeg has returned (Relancer).
  if (flux->reseau_ && flux->reseau_->Entree && !flux->reseau_->ErreurRappel) {
    try {
      flux->VerifierMeta();
    } catch (...) {
      flux->reseau_->ErreurRappel = std::current_exception();
    }
  }
  return flux->hote_.Echu() || (flux->reseau_ && flux->reseau_->ErreurRappel);
}

void TFluxFFmpeg::Relancer() {
  if (reseau_ && reseau_->ErreurRappel) std::rethrow_exception(std::exchange(reseau_->ErreurRappel, nullptr));
}

void TFluxFFmpeg::DecoderPaquet(bool vider) {
  TReseau& r = *reseau_;
  if (avcodec_send_packet(r.Codec, vider ? nullptr : r.Paquet) < 0 && !vider) {
    ++r.ErreursDecodage;
    return;
  }
  while (!hote_.Arrete()) {
    const int recu = avcodec_receive_frame(r.Codec, r.Trame);
    if (recu == AVERROR(EAGAIN) || recu == AVERROR_EOF) break;
    if (recu < 0) {
      ++r.ErreursDecodage;
      break;
    }
    r.ErreursDecodage = 0;
    AVFrame* t = r.Trame;
    if (!FrequenceAdmise(t->sample_rate) || t->ch_layout.nb_channels > kCanauxMax || t->nb_samples < 0) {
      av_frame_unref(t);
      r.Refuse = true;
      return;
    }
    AVChannelLayout entree{};
    if (t->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || t->ch_layout.nb_channels == 0)
      av_channel_layout_default(&entree, std::max(1, t->ch_layout.nb_channels ? t->ch_layout.nb_channels : 2));
    else
      av_channel_layout_copy(&entree, &t->ch_layout);
    if (!r.Conversion || r.FormatEntree != t->format || r.FrequenceEntree != t->sample_rate ||
        av_channel_layout_compare(&entree, &r.DispositionEntree) != 0) {
      swr_free(&r.Conversion);
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      if (swr_alloc_set_opts2(&r.Conversion, &stereo, AV_SAMPLE_FMT_FLT, kFrequence, &entree, AVSampleFormat(t->format),
                              t->sample_rate, 0, nullptr) < 0 ||
          swr_init(r.Conversion) < 0) {
        swr_free(&r.Conversion);
        av_channel_layout_uninit(&entree);
        av_frame_unref(t);
        ++r.ErreursDecodage;
        continue;
      }
      r.FormatEntree = t->format;
      r.FrequenceEntree = t->sample_rate;
      av_channel_layout_uninit(&r.DispositionEntree);
      av_channel_layout_copy(&r.DispositionEntree, &entree);
    }
    av_channel_layout_uninit(&entree);
    ConvertirTrame(*t);
    av_frame_unref(t);
  }
}

void TFluxFFmpeg::ConvertirTrame(const AVFrame& trame) {
  TReseau& r = *reseau_;
  const auto format = AVSampleFormat(trame.format);
  const bool plans = av_sample_fmt_is_planar(format) != 0;
  const int canaux = trame.ch_layout.nb_channels > 0 ? trame.ch_layout.nb_channels : r.DispositionEntree.nb_channels;
  const std::size_t octetsParTrame =
      std::size_t(av_get_bytes_per_sample(format)) * std::size_t(plans ? 1 : std::max(canaux, 1));
  // Input frames of one slice, so that its output stays within one call's bound.
  const int parTranche = std::max(1, int(std::int64_t(kTramesParConversion) * trame.sample_rate / kFrequence));
  r.Tranche.resize(std::size_t(plans ? canaux : 1));
  for (int fait = 0; fait < trame.nb_samples && !hote_.Arrete();) {
    const int n = std::min(parTranche, trame.nb_samples - fait);
    for (std::size_t p = 0; p < r.Tranche.size(); ++p)
      r.Tranche[p] = trame.extended_data[p] + std::size_t(fait) * octetsParTrame;
    const int attendu = swr_get_out_samples(r.Conversion, n);
    if (attendu < 0) break;
    const int place = std::max(attendu, 1);  // a short slice may give nothing yet: it is kept for the next
    r.Sortie.resize(std::size_t(place) * 2);
    auto* sortie = reinterpret_cast<std::uint8_t*>(r.Sortie.data());
    const int converties = swr_convert(r.Conversion, &sortie, place, r.Tranche.data(), n);
    if (converties < 0) {
      ++r.ErreursDecodage;
      break;
    }
    if (converties > 0) hote_.Pousser(r.Sortie.data(), std::size_t(converties));
    fait += n;
  }
}

extern "C" __attribute__((visibility("default"))) IFluxModule* amp_creer_flux_ffmpeg(IHoteModule& hote) {
  // Broken streams are part of the job: FFmpeg stays quiet unless asked.
  static const bool silence = [] {
    av_log_set_level(std::getenv("AMP_JOURNAL_AUDIO") ? AV_LOG_INFO : AV_LOG_QUIET);
    return true;
  }();
  (void)silence;
  try {
    return new TFluxFFmpeg(hote);
  } catch (const std::bad_alloc&) {
    return nullptr;  // the engine fails the stream as without the module
  }
}
