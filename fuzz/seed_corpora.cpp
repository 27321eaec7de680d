// Writes seed inputs for the fuzz targets from the simulated marketplace's answers: item pages,
// mobile details, property-tool answers, stock and description answers, pictures, listing pages,
// list, options, endpoints and credential files. Usage: fuzz_seed_corpora OUT_FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>

#include "marketsim/catalogue.h"
#include "marketsim/open_platform.h"
#include "marketsim/shop_pages.h"
#include "marketsim/sim_router.h"

namespace fs = std::filesystem;
using namespace vendral::marketsim;

namespace {

void Write(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string Serve(SimRouter& router, const std::string& target, bool tls = false, const std::string& referer = {}) {
  vendral::loopback::RecordedRequest request;
  request.method = "GET";
  request.version = "HTTP/1.1";
  request.target = target;
  request.tls = tls;
  request.headers.emplace_back("Host", tls ? router.Hosts().tls : router.Hosts().main);
  if (!referer.empty()) request.headers.emplace_back("Referer", referer);
  Listener listener;
  listener.role = tls ? ListenerRole::kTls : ListenerRole::kMain;
  return router.Handle(listener, request).reply.body;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seed_corpora OUT_FOLDER\n";
    return 2;
  }
  const fs::path out(argv[1]);
  const Catalogue catalogue = Catalogue::Build(7, Catalogue::FixtureCount());
  SimHosts hosts{"127.0.0.1:8080", "127.0.0.1:8443", "127.0.0.1:8081", {}};
  for (size_t shop = 0; shop < catalogue.Shops().size(); ++shop)
    hosts.shops.push_back("127.0.0.1:" + std::to_string(9000 + shop));
  const std::vector<Credential> credentials = MakeCredentials(7, {CredentialMode::kGateway, CredentialMode::kGateway});
  SimRouter router(catalogue, hosts, credentials, RouterSettings{});

  for (int64_t id = fixture::kFirst; id <= fixture::kLast; ++id) {
    const Item& item = *catalogue.FindItem(id);
    const std::string name = std::to_string(id);
    const std::string page = Serve(router, "/item.htm?id=" + name);
    const std::string detail = Serve(router, "/cache/wdetail/5.0/?id=" + name);
    const std::string props = Serve(router, "/apitools/ajax_props.do?cid=" + std::to_string(item.cid));
    const std::string stock =
        Serve(router, "/stock/sib.htm?itemId=" + name, true, "http://" + hosts.main + "/item.htm?id=" + name);
    const std::string mobileDescription = Serve(router, "/cache/wdesc/5.0/?id=" + name);
    for (const char* target : {"item_answers_fuzz", "csv_row_fuzz", "text_between_fuzz", "regex_fuzz"})
      Write(out / target, name + "-page", page.substr(0, 20000));
    Write(out / "item_answers_fuzz", name + "-detail", detail);
    Write(out / "item_answers_fuzz", name + "-props", props);
    Write(out / "item_answers_fuzz", name + "-stock", stock);
    Write(out / "item_answers_fuzz", name + "-wdesc", mobileDescription);
    Write(out / "gbk_codec_fuzz", name, page.substr(5000, 4000));
    if (!item.mainPictures.empty()) Write(out / "picture_fuzz", name, Serve(router, item.mainPictures.front()));
  }
  for (size_t shop = 0; shop < catalogue.Shops().size(); ++shop) {
    ListingRequest request;
    request.linkBase = "http://" + hosts.shops[shop] + "/search.htm?search=y";
    const std::string listing = BuildListingPage(catalogue, catalogue.Shops()[shop], hosts, request);
    Write(out / "regex_fuzz", "listing-" + std::to_string(shop), listing.substr(0, 20000));
    Write(out / "text_between_fuzz", "listing-" + std::to_string(shop), listing.substr(0, 20000));
  }
  Write(out / "credentials_fuzz", "service", CredentialsText(credentials));
  Write(out / "list_file_fuzz", "list",
        "a||41000000001||75.00||http://127.0.0.1:8080/item.htm?id=41000000001\r\n"
        "b||41000000002||||http://127.0.0.1:8080/item.htm?id=41000000002\r\n");
  Write(out / "options_file_fuzz", "options",
        "[DL_PIC]\r\ndownload=\xd5\xe6\r\ntaobao_only=\xbc\xd9\r\nfall=3\r\nqcl=3\r\nqcllr=http://x/\r\n"
        "zly=1\r\nxsby=2\r\nbmby=2\r\nqccx=1\r\n[SAVE]\r\ntype=4\r\n");
  Write(out / "endpoints_fuzz", "endpoints",
        "[endpoints]\nitemPageHost=127.0.0.1:8080\nstockHost=127.0.0.1:8443\n[tls]\ncaFile=ca.pem\n");
  Write(out / "net_parsers_fuzz", "reply",
        "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2; expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n\r\n");
  std::cout << "seeds written to " << out << "\n";
  return 0;
}
