#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace amp::test {
void preparerAccueil();
}

int main(int argc, char** argv) {
  amp::test::preparerAccueil();
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
