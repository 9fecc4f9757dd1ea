// The engine's ICY tags from what servers send: ordinary, malformed, huge.
#include <gtest/gtest.h>

#include <string>

#include "Icy.h"

namespace {

using namespace std::string_literals;

TEST(TagsIcy, LesEnTetesDeviennentUneListeDeLignes) {
  struct Cas {
    std::string brut;
    std::string liste;
  };
  const Cas cas[] = {
      {"icy-name: Radio\r\nicy-genre: Jazz\r\n", "icy-name: Radio\0icy-genre: Jazz\0\0"s},
      {"icy-name: Radio\nicy-pub: 1", "icy-name: Radio\0icy-pub: 1\0\0"s},
      {"", ""},
      {"\r\n\n\r\n", ""},                                           // nothing but empty lines
      {"icy-name: A\x01\x7f\x1b[31mB\n", "icy-name: A[31mB\0\0"s},  // control characters left out
      {"icy-name: \0Radio\n"s, "icy-name: Radio\0\0"s},             // a zero would cut the list
      {"icy-name:\tRadio \xc3\xa9t\xc3\xa9\n", "icy-name:\tRadio \xc3\xa9t\xc3\xa9\0\0"s},
  };
  for (const Cas& c : cas) EXPECT_EQ(ListeEnTetesIcy(c.brut), c.liste) << c.brut;
}

TEST(TagsIcy, DesEnTetesEnormesSontBornes) {
  // A megabyte of headers: whole lines are kept up to the bound.
  std::string brut;
  while (brut.size() < (1u << 20)) brut += "icy-x: " + std::string(90, 'a') + "\r\n";
  const std::string liste = ListeEnTetesIcy(brut);
  EXPECT_LE(liste.size(), kTailleTagIcyMax);
  EXPECT_GT(liste.size(), kTailleTagIcyMax - 100);
  EXPECT_EQ(liste.substr(liste.size() - 2), "\0\0"s);
  // One line longer than the bound is dropped, the next one kept.
  EXPECT_EQ(ListeEnTetesIcy(std::string(kTailleTagIcyMax, 'z') + "\nicy-name: R\n"), "icy-name: R\0\0"s);
}

TEST(TagsIcy, LePaquetDeMetaDonneesEstNettoyeEtBorne) {
  struct Cas {
    std::string brut;
    std::string paquet;
  };
  const Cas cas[] = {
      {"StreamTitle='A - B';\0\0\0\0"s, "StreamTitle='A - B';"},
      {"StreamTitle='A\r\nB';", "StreamTitle='AB';"},
      {"\0StreamTitle='A';"s, ""},
      {"", ""},
      {"StreamTitle='", "StreamTitle='"},  // truncated: kept as it came, the title parser decides
  };
  for (const Cas& c : cas) EXPECT_EQ(PaquetMetaIcy(c.brut), c.paquet) << c.brut;
  EXPECT_EQ(PaquetMetaIcy(std::string(1u << 20, 'x')).size(), kTaillePaquetMetaMax);
}

}  // namespace
