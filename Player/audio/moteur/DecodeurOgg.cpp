#include "DecodeurOgg.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace {

std::string_view Vue(const ogg_packet& paquet) {
  return {reinterpret_cast<const char*>(paquet.packet), std::size_t(std::max(paquet.bytes, 0L))};
}

}  // namespace

TDecodeurOgg::TDecodeurOgg() {
  ogg_sync_init(&sync_);
  ogg_stream_init(&flux_, 0);
}

TDecodeurOgg::~TDecodeurOgg() {
  ogg_stream_clear(&flux_);
  ogg_sync_clear(&sync_);
}

void TDecodeurOgg::Nourrir(const std::uint8_t* octets, std::size_t taille) {
  if (taille == 0) return;
  char* tampon = ogg_sync_buffer(&sync_, long(taille));
  if (!tampon) throw std::bad_alloc();
  std::memcpy(tampon, octets, taille);
  ogg_sync_wrote(&sync_, long(taille));
  octetsSansSon_ += std::int64_t(taille);
}

TResultatDecodage TDecodeurOgg::Decoder(std::vector<float>& trames, TFormatDecode& format) {
  for (;;) {
    if (pageEnCours_) {
      ogg_packet paquet;
      const int lu = ogg_stream_packetout(&flux_, &paquet);
      if (lu < 0) return TResultatDecodage::Erreur;  // pages were lost before this packet
      if (lu == 0) {
        FinirPage();
        continue;
      }
      bool erreur = false;
      if (TraiterPaquet(paquet, trames, erreur)) {
        format = codec_->Format();
        octetsSansSon_ = 0;
        return TResultatDecodage::Trames;
      }
      if (erreur) return TResultatDecodage::Erreur;
      continue;
    }
    // However the pages are made, bytes that give no sound are bounded work.
    if (octetsSansSon_ > kOctetsSansSonMax) return TResultatDecodage::Refus;
    ogg_page page;
    const int lue = ogg_sync_pageout(&sync_, &page);
    if (lue == 0) return TResultatDecodage::Besoin;
    if (lue < 0) return TResultatDecodage::Erreur;  // bytes skipped up to the next page
    if (LirePage(page) == TPage::Erreur) return TResultatDecodage::Erreur;
  }
}

TDecodeurOgg::TPage TDecodeurOgg::LirePage(ogg_page& page) {
  const int serie = ogg_page_serialno(&page);
  if (ogg_page_bos(&page)) {
    // A beginning after pages that were not, the stream being played
    // beginning again, or more streams than a link groups: the next link
    // of a chain.
    if (!groupe_ || (codec_ && serie == serie_) || fluxGroupes_ >= kFluxGroupesMax) {
      OublierFlux();
      fluxGroupes_ = 0;
    }
    groupe_ = true;
    ++fluxGroupes_;
    if (codec_) return TPage::Ignoree;  // grouped with the stream being played
    return CommencerFlux(page) ? TPage::Lue : TPage::Erreur;
  }
  groupe_ = false;
  if (!codec_ || serie != serie_) return TPage::Ignoree;
  // The packet being assembled (whatever libogg holds once the complete
  // ones are taken) stays within its bound.
  if (flux_.body_fill - flux_.body_returned + page.body_len > kTaillePaquetMax) {
    if (!enTetesFaits_) {
      // Only the comments may be left out.
      const ICodecOgg::TEntete entete =
          codec_->EntetesLus() == 1 ? codec_->CommentairesVides() : ICodecOgg::TEntete::Refus;
      if (entete == ICodecOgg::TEntete::Refus) {
        OublierFlux();
        return TPage::Erreur;
      }
      if (entete == ICodecOgg::TEntete::Pret) CommencerAudio();
    }
    // Started anew, the stream drops the leading part of a page that
    // continues a packet it does not hold: the rest of the large one.
    ogg_stream_reset_serialno(&flux_, serie_);
  }
  if (ogg_stream_pagein(&flux_, &page) != 0) return TPage::Erreur;
  pageEnCours_ = true;
  granulePage_ = ogg_page_granulepos(&page);
  dernierePage_ = ogg_page_eos(&page) != 0;
  tramesPage_ = 0;
  return TPage::Lue;
}

bool TDecodeurOgg::CommencerFlux(ogg_page& page) {
  const int serie = ogg_page_serialno(&page);
  ogg_stream_reset_serialno(&flux_, serie);
  ogg_packet paquet;
  if (ogg_stream_pagein(&flux_, &page) != 0 || ogg_stream_packetout(&flux_, &paquet) != 1) return true;
  std::unique_ptr<ICodecOgg> codec = CodecOggPour(Vue(paquet));
  if (!codec) return true;  // another codec's stream: ignored
  if (codec->Entete(Vue(paquet)) == ICodecOgg::TEntete::Refus) return false;
  codec_ = std::move(codec);
  serie_ = serie;
  return true;
}

void TDecodeurOgg::OublierFlux() {
  codec_.reset();
  enTetesFaits_ = false;
  pageEnCours_ = false;
  position_ = 0;
  positionConnue_ = false;
  aSauter_ = 0;
}

bool TDecodeurOgg::TraiterPaquet(const ogg_packet& paquet, std::vector<float>& trames, bool& erreur) {
  if (!enTetesFaits_) {
    const ICodecOgg::TEntete entete = codec_->Entete(Vue(paquet));
    if (entete == ICodecOgg::TEntete::Refus) {
      OublierFlux();
      erreur = true;
    } else if (entete == ICodecOgg::TEntete::Pret) {
      CommencerAudio();
    }
    return false;
  }
  const std::size_t canaux = std::size_t(codec_->Format().Canaux);
  const std::size_t avant = trames.size();
  const long n = codec_->Decoder(Vue(paquet), trames);
  if (n < 0) {
    trames.resize(avant);
    erreur = true;
    return false;
  }
  // The last page's granule position says where the stream's sound ends:
  // the rest of its last block is padding.
  std::int64_t garder = n;
  if (dernierePage_ && granulePage_ >= 0 && positionConnue_)
    garder = std::clamp<std::int64_t>(granulePage_ - position_ - tramesPage_, 0, n);
  tramesPage_ += n;
  trames.resize(avant + std::size_t(garder) * canaux);
  // The codec's first frames, before the stream's start.
  const std::int64_t sautees = std::min<std::int64_t>(aSauter_, garder);
  aSauter_ -= long(sautees);
  trames.erase(trames.begin() + std::ptrdiff_t(avant),
               trames.begin() + std::ptrdiff_t(avant + std::size_t(sautees) * canaux));
  return garder > sautees;
}

void TDecodeurOgg::CommencerAudio() {
  enTetesFaits_ = true;
  aSauter_ = codec_->TramesASauter();
  // Each logical stream brings its own title; one without any clears the
  // title of the one before.
  const TTitreOgg& titre = codec_->Titre();
  if (titre.Vide() && !titreAnnonce_) return;
  titre_ = PaquetTitreOgg(titre);
  titreEnAttente_ = true;
  titreAnnonce_ = true;
}

void TDecodeurOgg::FinirPage() {
  pageEnCours_ = false;
  if (granulePage_ >= 0) {
    position_ = granulePage_;
    positionConnue_ = true;
  } else if (positionConnue_) {
    position_ += tramesPage_;
  }
  // The stream ended: the next link's beginning follows.
  if (dernierePage_) OublierFlux();
}

bool TDecodeurOgg::PrendreTitre(std::string& paquet) {
  if (!titreEnAttente_) return false;
  paquet = std::move(titre_);
  titre_.clear();
  titreEnAttente_ = false;
  return true;
}
