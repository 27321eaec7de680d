#include "net/endpoint_settings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vendral::net {
namespace {

TEST(EndpointSettings, MissingKeysKeepDefaultsAndPortsAreKept) {
  std::istringstream ini(
      "; simulator\n[endpoints]\nitemPageHost = 127.0.0.1:18080\nprefixAddress=http://127.0.0.1:18080/p?id=\n"
      "unknownKey=1\n[tls]\ncaFile=sim-ca.pem\n");
  auto result = ParseEndpointSettings(ini, "/data");
  ASSERT_TRUE(result.settings) << result.error;
  EXPECT_EQ(result.settings->itemPageHost, "127.0.0.1:18080");
  EXPECT_EQ(result.settings->prefixAddress, "http://127.0.0.1:18080/p?id=");
  EXPECT_EQ(result.settings->mallItemPageHost, EndpointSettings{}.mallItemPageHost);
  EXPECT_EQ(result.settings->caFile, "/data/sim-ca.pem");
}

TEST(EndpointSettings, UnreadableFileIsAnError) {
  auto result = LoadEndpointSettings("/nonexistent/endpoints.ini");
  EXPECT_FALSE(result.settings);
  EXPECT_NE(result.error.find("/nonexistent/endpoints.ini"), std::string::npos);
}

}  // namespace
}  // namespace vendral::net
