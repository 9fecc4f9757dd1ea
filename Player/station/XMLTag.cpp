#include "XMLTag.h"

#include <mutex>
#include <new>

namespace {

// Slots of the size of an element, taken from blocks and given back to a
// free list; once no element is alive, all blocks but one are released. Any
// thread.
class ReserveBalises {
 public:
  static constexpr std::size_t kTaille =
      (sizeof(TXMLTag) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
  static constexpr std::size_t kParBloc = 1024;

  void* Prendre() {
    std::lock_guard<std::mutex> verrou(mutex_);
    if (libres_.empty()) {
      blocs_.push_back(std::make_unique_for_overwrite<std::byte[]>(kTaille * kParBloc));
      std::byte* bloc = blocs_.back().get();
      libres_.reserve(libres_.size() + kParBloc);
      for (std::size_t i = kParBloc; i-- > 0;) libres_.push_back(bloc + i * kTaille);
    }
    void* place = libres_.back();
    libres_.pop_back();
    ++vivants_;
    return place;
  }

  void Rendre(void* place) {
    std::lock_guard<std::mutex> verrou(mutex_);
    libres_.push_back(place);
    // All free again: keep one block for the next small tree.
    if (--vivants_ == 0 && blocs_.size() > 1) {
      blocs_.resize(1);
      std::vector<void*>().swap(libres_);
      libres_.reserve(kParBloc);
      for (std::size_t i = kParBloc; i-- > 0;) libres_.push_back(blocs_[0].get() + i * kTaille);
    }
  }

 private:
  std::mutex mutex_;
  std::vector<void*> libres_;
  std::vector<std::unique_ptr<std::byte[]>> blocs_;
  std::size_t vivants_ = 0;
};

ReserveBalises& Reserve() {
  static auto* reserve = new ReserveBalises;  // never destroyed: elements may outlive statics
  return *reserve;
}

}  // namespace

void* TXMLTag::operator new(std::size_t taille) {
  if (taille > ReserveBalises::kTaille) return ::operator new(taille);
  return Reserve().Prendre();
}

void TXMLTag::operator delete(void* balise, std::size_t taille) {
  if (!balise) return;
  if (taille > ReserveBalises::kTaille) {
    ::operator delete(balise);
    return;
  }
  Reserve().Rendre(balise);
}

TXMLTag::~TXMLTag() {
  // Depth first in document order, the order the elements were made in: the
  // allocator then frees away from its top, which is much cheaper for large
  // trees than freeing the newest first.
  std::vector<std::unique_ptr<TXMLTag>> pile;
  pile.reserve(Enfants.size());
  for (auto it = Enfants.rbegin(); it != Enfants.rend(); ++it) pile.push_back(std::move(*it));
  Enfants.clear();
  while (!pile.empty()) {
    std::unique_ptr<TXMLTag> balise = std::move(pile.back());
    pile.pop_back();
    for (auto it = balise->Enfants.rbegin(); it != balise->Enfants.rend(); ++it) pile.push_back(std::move(*it));
    balise->Enfants.clear();
  }
}

const TAttribut* TXMLTag::Attribut(const QString& nom) const {
  for (const TAttribut& a : Attributs)
    if (a.Nom == nom) return &a;
  return nullptr;
}

bool TXMLTag::AAttribut(const QString& nom) const { return Attribut(nom) != nullptr; }

TXMLTag* TXMLTag::Enfant(int i) const {
  if (i < 0 || i >= NombreEnfants()) return nullptr;
  return Enfants[static_cast<std::size_t>(i)].get();
}

TXMLTag* TXMLTag::EnfantNomme(const QString& nom) const {
  for (const auto& e : Enfants)
    if (e->Nom == nom) return e.get();
  return nullptr;
}

int TXMLTag::CompterEnfants(const QString& nom) const {
  int n = 0;
  for (const auto& e : Enfants)
    if (e->Nom == nom) ++n;
  return n;
}

void TXMLTag::AjouterAttribut(const QString& nom, const QString& valeur) {
  Attributs.push_back({nom, valeur});
  if (OnChange) OnChange(this);
}

TXMLTag* TXMLTag::AjouterEnfant(const QString& nom, const QString& texte) {
  // The new child counts itself.
  return AjouterEnfantRang(nom, texte, CompterEnfants(nom) + 1);
}

TXMLTag* TXMLTag::AjouterEnfantRang(const QString& nom, const QString& texte, int rang) {
  auto enfant = std::make_unique<TXMLTag>();
  enfant->Nom = nom;
  enfant->Texte = texte;
  enfant->Parent = this;
  enfant->Rang = rang;
  TXMLTag* resultat = enfant.get();
  Enfants.push_back(std::move(enfant));
  if (OnChange) OnChange(this);
  return resultat;
}
