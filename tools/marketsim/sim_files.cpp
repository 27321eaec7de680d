/*
 * Writes the files the simulator hands its clients onto streams the caller supplies: an INI
 * endpoints section whose every address comes from SimHosts, a list file of chosen catalogue
 * items, and a UTF-8 overview of shops and fixture items. The functions only read the catalogue
 * and hosts, so the caller chooses each file's destination and the order they are written in.
 */
#include "marketsim/sim_files.h"

#include "marketsim/shop_pages.h"
#include "text/gbk_codec.h"

namespace vendral::marketsim {

void WriteEndpointsIni(std::ostream& out, const SimHosts& hosts, const std::string& caFile) {
  out << "; Written by vendral-marketsim: every endpoint is the simulator on 127.0.0.1.\n";
  out << "[endpoints]\n";
  out << "itemPageHost=" << hosts.main << "\n";
  out << "mallItemPageHost=" << hosts.main << "\n";
  out << "securityCheckHost=" << hosts.security << "\n";
  out << "loginPageAddress=https://" << hosts.tls << "/\n";
  out << "mobileDetailHost=" << hosts.main << "\n";
  out << "toolsHost=" << hosts.main << "\n";
  out << "stockHost=" << hosts.tls << "\n";
  out << "gatewayHost=" << hosts.main << "\n";
  out << "proxyServiceHost=" << hosts.main << "\n";
  // The value ends in "id=" so a client can append an item id directly, giving
  // "/prefix/item?id=N", which the router answers like "/item.htm".
  out << "prefixAddress=http://" << hosts.main << "/prefix/item?id=\n";
  if (!caFile.empty()) out << "\n[tls]\ncaFile=" << caFile << "\n";
}

void WriteListFile(std::ostream& out, const Catalogue& catalogue, const std::vector<int64_t>& itemIds,
                   const SimHosts& hosts) {
  for (int64_t id : itemIds) {
    const Item* item = catalogue.FindItem(id);
    // Ids the catalogue does not know are skipped, so the file can have fewer lines than itemIds.
    if (!item) continue;
    // The title is written as stored, without conversion, and each line ends in CR LF.
    out << item->titleHtml << "||" << id << "||" << item->price << "||http://" << hosts.main << "/item.htm?id=" << id
        << "\r\n";
  }
}

void WriteShopsOverview(std::ostream& out, const Catalogue& catalogue, const SimHosts& hosts) {
  for (const auto& shop : catalogue.Shops()) {
    // shop.index is used as a position in hosts.shops, so that vector needs an entry for every
    // shop index.
    const auto& host = hosts.shops[static_cast<size_t>(shop.index)];
    // Names and shape names are converted from GBK because this overview is UTF-8, and the
    // template number is the shape enum's value.
    out << "shop " << shop.index << "  http://" << host << "/  " << text::GbkToUtf8(shop.name)
        << (shop.mall ? " (mall)" : "") << "  template " << static_cast<int>(shop.shape) << " "
        << text::GbkToUtf8(ListingShapeName(shop.shape)) << "  " << shop.items.size() << " items, "
        << shop.PageCount(shop.items.size()) << " pages\n";
    for (const auto& category : shop.categories)
      out << "  category " << category.id << " (address kind " << static_cast<int>(category.kind) << ", "
          << shop.ItemsIn(catalogue, category.id).size() << " items)  " << ShopCategoryAddress(shop, category, hosts)
          << "\n";
  }
  out << "\nfixture items:\n";
  for (const auto& item : catalogue.Items()) {
    // Only fixture items are listed here. The rest of the catalogue appears only as shop item
    // counts.
    if (!item.fixture) continue;
    out << "  " << item.id << (item.mall ? "  mall     " : "  non-mall ") << "shop " << item.shop << "  http://"
        << hosts.main << "/item.htm?id=" << item.id << "  " << text::GbkToUtf8(item.titleHtml) << "\n";
  }
}

}  // namespace vendral::marketsim
