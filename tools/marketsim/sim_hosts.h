#pragma once

#include <string>
#include <vector>

namespace vendral::marketsim {

// The "host:port" texts under which the simulator's listeners are reached, as pages and answers
// write them. Every host is 127.0.0.1; the ports tell the roles apart (a shop is recognised by its
// host, so each shop has a listener of its own).
struct SimHosts {
  std::string main;                // item pages, mobile answers, property tool, gateway, proxy, pictures, configuration
  std::string tls;                 // HTTPS: stock answers and the login page
  std::string security;            // the security-check page listings are redirected to
  std::vector<std::string> shops;  // one per shop, in shop order
};

}  // namespace vendral::marketsim
