#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "marketsim/catalogue.h"
#include "marketsim/sim_hosts.h"

// The files the simulator writes for its clients: the endpoints file, list files of its items and a
// readable overview of its shops.
namespace vendral::marketsim {

// "[endpoints]" with the ten keys pointing at the simulator, and "[tls] caFile" (omitted when empty).
void WriteEndpointsIni(std::ostream& out, const SimHosts& hosts, const std::string& caFile);

// A list file (GBK, CR LF): one "name||id||price||address" line per item, the address on the
// item-page host.
void WriteListFile(std::ostream& out, const Catalogue& catalogue, const std::vector<int64_t>& itemIds,
                   const SimHosts& hosts);

// UTF-8 overview: each shop's address, listing shape, pages and category addresses, and the
// fixture items.
void WriteShopsOverview(std::ostream& out, const Catalogue& catalogue, const SimHosts& hosts);

}  // namespace vendral::marketsim
