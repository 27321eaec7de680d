#include "desktop/completion.h"

#include "desktop/package_check_texts.h"
#include "package/banned_terms.h"
#include "package/package_check.h"

namespace vendral::desktop {

Completion CompletionOf(const run::CompletionData& data) {
  return {data.totalItems,   data.successCount,    data.failureCount,
          data.outputFolder, data.incompleteCount, data.packagePath};
}

CompletionTexts CompletionTextsFor(const Completion& completion) {
  CompletionTexts texts;
  texts.total = "下载总数： " + std::to_string(completion.totalItems);
  texts.succeeded = "成功下载： " + std::to_string(completion.successCount);
  texts.failed = "下载失败： " + std::to_string(completion.failureCount);
  // Items written although a request for them still failed: counted apart from the failures.
  texts.incomplete = "数据不完整： " + std::to_string(completion.incompleteCount);
  texts.incompleteShown = completion.incompleteCount != 0;
  texts.whyFailedShown = completion.failureCount != 0;
  texts.checkShown = !completion.packagePath.empty();
  return texts;
}

std::string CompletionMessage(const Completion& completion) {
  const CompletionTexts texts = CompletionTextsFor(completion);
  return texts.total + "\n" + texts.succeeded + "\n" + texts.failed;
}

PackageCheckRun::~PackageCheckRun() {
  alive_.reset();
  if (checker_.joinable()) checker_.join();
}

void PackageCheckRun::Start(const std::string& packagePath, std::function<void(std::vector<std::string>)> done) {
  if (checker_.joinable()) checker_.join();  // the earlier check has delivered its lines
  checker_ = std::thread(
      [this, packagePath, dataFolder = dataFolder_, done = std::move(done), alive = std::weak_ptr<char>(alive_)] {
        const package::PackageCheckReport report =
            dataFolder.empty() ? package::CheckPackageFile(packagePath)
                               : package::CheckPackageFile(packagePath, *package::LoadBannedTerms(dataFolder).terms);
        std::vector<std::string> lines{CheckSummaryText(report)};
        for (const package::PackageFinding& finding : report.findings) lines.push_back(FindingText(finding));
        post_([alive, done, lines = std::move(lines)]() mutable {
          if (alive.lock()) done(std::move(lines));
        });
      });
}

}  // namespace vendral::desktop
