/*
 * Wires one generation run and resumes interrupted ones. The workers and controller get callbacks
 * that read the live settings and banned terms each time they run, so edits made between runs take
 * effect. Resume swaps the live settings for a journal's and puts them back if the start is
 * refused.
 */
#include "app/package_generator.h"

#include "app/options_file.h"
#include "app/system_data_folder.h"
#include "item/net_item_fetcher.h"
#include "run/row_cleanup.h"

namespace vendral::app {

// Members start in declaration order, so setup_ is read instead of the moved-from parameter, and
// disk_, propsCache_ and bannedTerms_ exist before environment_ and controller_ refer to them; a
// null setup_.files sends writes to disk_.
PackageGenerator::PackageGenerator(AppState& state, const net::EndpointSettings& endpoints, GeneratorSetup setup,
                                   run::RunShell& shell, const text::LocalClock& clock)
    : state_(state),
      endpoints_(endpoints),
      setup_(std::move(setup)),
      journalFolder_(app::JournalFolder(setup_.dataFolder)),
      propsCache_(LocalDataFolder(setup_.dataFolder) + "/options"),
      bannedTerms_(setup_.dataFolder),
      environment_{shell,
                   clock,
                   endpoints_,
                   state_.credentials,
                   [this] { return state_.settings.Get(); },
                   propsCache_,
                   setup_.files ? *setup_.files : disk_,
                   [this] { return bannedTerms_.Current(); }},
      controller_(
          shell, clock,
          [this](int workerIndex) {
            // Each worker index gets its own fetcher over the shared net context and endpoints.
            return std::make_unique<run::ItemWorker>(workerIndex, environment_,
                                                     item::MakeNetItemFetcher(setup_.net, endpoints_));
          },
          [this](std::vector<std::string>& rows, bool normalEnd, const run::LogMessage& log) {
            // The clean-up reads the page settings as they stand when it is called, not as they
            // were at the start.
            run::CleanPackageRows(rows, normalEnd, state_.settings.Get().page, log);
          },
          run::RunSettings{setup_.desktopFolder, journalFolder_, 5,
                           [this] { return state_.settings.Get().page.incompleteAsFailed; },
                           [this] { return SettingsText(state_.settings.Get()); },
                           [this] { return package::SellerBannedTermsText(setup_.dataFolder); }, setup_.programName},
          [this] { return state_.settings.Get().mirrors.layout; }, setup_.files ? *setup_.files : disk_) {}

std::string JournalFolder(const std::string& dataFolder) {
  return LocalDataFolder(dataFolder) + "/runs";
}

std::string PackageGenerator::JournalPathOf(const std::string& chosenPath) const {
  const std::optional<package::PackagePath> package = package::PackageIdentity(chosenPath);
  return package ? run::JournalPathFor(journalFolder_, *package) : std::string();
}

std::optional<run::JournalContents> PackageGenerator::InterruptedRun(const std::string& chosenPath) const {
  const std::string path = JournalPathOf(chosenPath);
  if (path.empty()) return std::nullopt;
  return run::ReadJournalFile(path);
}

run::StartResult PackageGenerator::Resume(const collect::ItemList& list, run::PackageClaim claim,
                                          const std::function<void(LiveSettings&)>& amend) {
  if (!claim.journal) return controller_.StartClaimed(list, std::move(claim), run::StartMode::Fresh);
  const LiveSettings::Snapshot before = state_.settings.Get();
  // The journal's settings text and layout replace the live ones before amend runs, so amend
  // changes the resumed settings rather than the current page.
  state_.settings.LoadText(claim.journal->header.settingsSnapshot);
  state_.settings.ForceLayout(claim.journal->header.layout);
  if (amend) amend(state_.settings);
  run::StartResult started = controller_.StartClaimed(list, std::move(claim), run::StartMode::Resume);
  // Only a refused start restores the earlier snapshot; a run that started keeps the journal's
  // settings.
  if (started.outcome != run::StartOutcome::Started) state_.settings.Restore(before);
  return started;
}

net::NetContext MakeNetContext(const net::EndpointSettings& endpoints, std::shared_ptr<net::CookieStore> cookies) {
  net::NetContext context;
  context.cookies = std::move(cookies);
  context.caFile = endpoints.caFile;
  return context;
}

}  // namespace vendral::app
