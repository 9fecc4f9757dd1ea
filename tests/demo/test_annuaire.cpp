#include "StationDemo.h"

#include <gtest/gtest.h>
#include <httplib.h>

TEST(StationDemo, StartsOnAFreePortAndAnswers) {
  amp::test::StationDemo station;
  ASSERT_TRUE(station.demarrer(R"({"version": "1.2.3.4"})"));
  httplib::Client client("127.0.0.1", station.port());
  const auto r = client.Get("/~antenne/version.txt");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "1.2.3.4");
}
