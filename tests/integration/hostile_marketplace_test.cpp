// A marketplace whose answers try to leave the package folder: titles, ids, category ids and picture
// addresses with "../", absolute paths and zero bytes, and a 5 MB description. The package must
// still be written, and every file the run makes must lie in the image folder or the cache folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/cli_commands.h"
#include "loopback_server/loopback_server.h"
#include "package/package_check.h"
#include "support/scratch_folder.h"
#include "text/gbk_codec.h"

namespace vendral {
namespace {

namespace fs = std::filesystem;

std::string HostilePage(const std::string& host) {
  std::string page = "<html>\xCC\xEC\xC3\xA8Tmall" + std::string(6000, ' ');  // a mall page
  page += "\"title\":\"../../../../tmp/evil/..\\\\x/ " + std::string("\0\0", 2) + "/etc/passwd\",";
  page += "\"item%5f../../../../tmp/evil&\"";
  page += "\"descUrl\":\"//" + host + "/desc/../../../../tmp/evil\"";
  page += "<a href=\"#\"><img src=\"//" + host + "/../../../../tmp/evil/main_60x60q90.jpg";
  page += "<a href=\"#\"><img src=\"//" + host + "/%2e%2e/%2e%2e/abs_60x60q90.jpg";
  page += "<li data-value=\"../../x:1\" title=\"a\">\r\n<a href=\"#\" style=\"background:url(//" + host +
          "/../evil/sku.jpg_30x30.jpg) center no-repeat;\">";
  return page;
}

std::string HostileDescription(const std::string& host) {
  std::string description = "var desc='";
  description += "<IMG src=\"http://" + host + "/../../../../tmp/evil/pic.png\">";
  description += "<IMG src=\"http:///etc/passwd\">";
  description += std::string(5 * 1024 * 1024, 'x');
  description += "<p style=\"background=\"http://" + host + "/..%2f..%2fevil.png\">';";
  return description;
}

TEST(HostileMarketplace, PackageIsWrittenAndNothingLeavesItsFolders) {
  const testing::ScratchFolder scratchFolder;
  const fs::path& scratch = scratchFolder.Path();
  std::string host;
  loopback::LoopbackServer server([&](const loopback::RecordedRequest& request) {
    loopback::Reply reply;
    if (request.target.find("/desc/") != std::string::npos) {
      reply.body = HostileDescription(host);
    } else if (request.target.find(".png") != std::string::npos || request.target.find(".jpg") != std::string::npos) {
      reply.body = std::string("\x89PNG\r\n\x1A\n", 8) + "data";
    } else if (request.target.find("ajax_props") != std::string::npos) {
      reply.body = "{}";
    } else {
      reply.body = HostilePage(host);
    }
    return reply;
  });
  ASSERT_TRUE(server.Start()) << server.Error();
  host = "127.0.0.1:" + std::to_string(server.HttpPort());

  std::ofstream(scratch / "endpoints.ini")
      << "[endpoints]\nitemPageHost=" << host << "\nmallItemPageHost=" << host << "\nmobileDetailHost=" << host
      << "\ntoolsHost=" << host << "\nstockHost=" << host << "\ngatewayHost=" << host << "\n";
  std::ofstream(scratch / "credentials.txt")
      << "ABCDEFGH:0123456789abcdef0123456789abcdef,IJKLMNOP:0123456789abcdef0123456789abcdef";
  std::ofstream(scratch / "list.txt", std::ios::binary)
      << "../../evil||../../../../tmp/evil||1||x\r\n/abs/path||/etc/passwd||1||x\r\n";

  const std::set<fs::path> before = {scratch / "endpoints.ini", scratch / "credentials.txt", scratch / "list.txt"};
  std::ostringstream out, err;
  const int status =
      cli::RunCli({"generate", "--list", (scratch / "list.txt").string(), "--out", (scratch / "pkg.csv").string(),
                   "--endpoints", (scratch / "endpoints.ini").string(), "--credentials",
                   (scratch / "credentials.txt").string(), "--data-dir", (scratch / "data").string()},
                  out, err);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_FALSE(fs::exists("/tmp/evil"));

  const fs::path imageFolder = scratch / "pkg";
  const fs::path cacheFolder = scratch / "data" / "options";
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    const fs::path path = entry.path();
    if (before.count(path) || path == scratch / "pkg.csv" || entry.is_directory()) continue;
    const std::string text = path.lexically_normal().string();
    const bool inImages = text.rfind(imageFolder.string() + "/", 0) == 0;
    const bool inCache = text.rfind(cacheFolder.string() + "/", 0) == 0;
    EXPECT_TRUE(inImages || inCache) << text;
  }
  size_t stored = 0;
  for (const auto& entry : fs::recursive_directory_iterator(imageFolder)) stored += entry.is_regular_file() ? 1 : 0;
  EXPECT_GE(stored, 3u);  // main, sales-property and description pictures were stored, inside
  // The category id is not a plain number, so nothing was cached under its name.
  EXPECT_FALSE(fs::exists(cacheFolder) && !fs::is_empty(cacheFolder));
  std::ifstream csv(scratch / "pkg.csv", std::ios::binary);
  std::ostringstream content;
  content << csv.rdbuf();
  EXPECT_GT(content.str().size(), 5u * 1024 * 1024);  // the big description made it into the package

  // The check reads the package it wrote and finds the description too long for the marketplace.
  const package::PackageCheckReport report = package::CheckPackageFile((scratch / "pkg.csv").string());
  EXPECT_EQ(report.problem, package::PackageCheckProblem::None);
  EXPECT_TRUE(std::any_of(report.findings.begin(), report.findings.end(), [](const package::PackageFinding& finding) {
    return finding.kind == package::FindingKind::DescriptionTooLong;
  }));
  EXPECT_NE(err.str().find("package check: "), std::string::npos);
  server.Stop();
}

}  // namespace
}  // namespace vendral
