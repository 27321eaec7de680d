#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "collect/item_list.h"
#include "item/step_gate.h"
#include "package/package_path.h"
#include "package/package_settings.h"
#include "run/run_journal.h"
#include "run/run_shell.h"
#include "text/file_store.h"
#include "text/local_time.h"
#include "text/term_finder.h"

namespace vendral::run {

// The counters and rows of one generation run, shared by the controller and its five workers.
struct RunState {
  int totalItems = 0;  // the rows this run processes (a resumed run: those not journaled before)
  std::atomic<int> rowsClaimed{0};
  std::atomic<int> workersFinished{0};
  int itemsDone = 0;                         // guarded by rowsMutex
  int successCount = 0;                      // guarded by rowsMutex
  int incompleteCount = 0;                   // guarded by rowsMutex; successes with parts missing
  int failureCount = 0;                      // set when the run ends
  std::vector<collect::RowKey> writtenRows;  // guarded by rowsMutex; the rows journaled, in completion order
  bool rowsClosed = false;                   // guarded by rowsMutex; set when the run's end took the rows
  // A resumed run: the items an earlier run journaled, and the list rows they are (written with
  // this run's package).
  int journaledBefore = 0;
  std::vector<collect::RowKey> resumedRows;
  std::mutex rowsMutex;
  std::string outputFolder;                 // file-name bytes, ends in "/"
  std::string packageBaseName;              // file-name bytes
  std::string packagePath;                  // the CSV path the run writes (the save-path box at start)
  std::vector<collect::ItemRow> rows;       // the list's rows as they were at start (ids present)
  std::vector<collect::RowKey> rowKeys;     // their keys in the list
  std::atomic<bool> packageWritten{false};  // the CSV file was written at the end of the run
  package::PackageLayout layout = package::PackageLayout::Version5;  // the package's layout, fixed when the run starts
  std::optional<RunJournal> journal;                                 // set before the workers start
  // A resumed run's banned terms, made from the list its journal kept; null: the live list.
  std::shared_ptr<const text::TermFinder> bannedTerms;
  std::optional<text::FileError> storageFailure;  // set by the run's end when a write was refused
  item::StepGate gate;

  std::string ImageFolder() const { return outputFolder + packageBaseName; }
};

// What one item gave: its package row (with placeholders) when it has a title, and the parts whose
// requests still failed after their tries (the item is then incomplete).
struct ItemOutcome {
  std::optional<std::string> row;
  std::vector<std::string> failedParts;   // GBK names of the parts, in the order they failed
  std::vector<std::string> pictureFiles;  // stored, relative to the picture folder
  // The disk or a folder refused a write: the item is abandoned and the run stops.
  std::optional<text::FileError> storageFailure;
};

// What one worker does with one item. It checks `gate.Pass()` between steps and returns no row as
// soon as that is false. Exceptions must not leave it.
class ItemProcessor {
 public:
  virtual ~ItemProcessor() = default;
  virtual ItemOutcome ProcessItem(int rowIndex, RunState& run) = 0;
};

// Makes one processor per worker (1..5), holding that worker's own state (credential cursor, regex
// objects, connections).
using ItemProcessorFactory = std::function<std::unique_ptr<ItemProcessor>(int workerIndex)>;

// Writes one log message (GBK, without LogTime and CR LF, which the caller adds).
using LogMessage = std::function<void(const std::string& message)>;

// Clean-up of the rows before they are written (the promotion-table and hyperlink passes), told
// whether the run ended normally; it logs its own lines.
using RowsCleaner = std::function<void(std::vector<std::string>& packageRows, bool normalEnd, const LogMessage& log)>;

struct RunSettings {
  std::string desktopFolder;  // file-name bytes; the default package folder goes there
  std::string journalFolder;  // file-name bytes; the run journals live there
  int workerCount = 5;
  // Read after each item: true makes an incomplete item a failure (no row, it stays in the list).
  std::function<bool()> incompleteAsFailed;
  // The options as the run reads them (the options file's text), kept in the journal so that a
  // resumed run builds its rows the same way.
  std::function<std::string()> settingsSnapshot;
  // The seller's banned-terms list as the run reads it (GBK; empty: none), kept in the journal so
  // that a resumed run judges titles by the same terms.
  std::function<std::string()> sellerTermsSnapshot;
  // Who runs, as a second run refused on the same package is told (the process id is added).
  std::string programName = "vendral";
};

// How StartRun went. Nothing is worded here: the front end says each outcome in its own words.
enum class StartOutcome {
  Started,
  EmptyList,    // nothing to do, nothing to say
  TooManyRows,  // more rows than kMaxRunRows; the list is left as it was
  AlreadyRunning,
  StorageRefused,  // the package folder or the journal folder takes no file; see StartResult
  PackageInUse,    // a live run (another process, or another window) is writing this package
  // StartRun without a journal to resume found an interrupted run's journal of this package: the
  // front end asks (or is told) whether to continue it or start over; nothing was changed.
  InterruptedRunFound,
};

// A run takes at most this many rows (before the rows without an id are dropped).
inline constexpr int kMaxRunRows = 1000;

struct StartResult {
  StartOutcome outcome = StartOutcome::EmptyList;
  // Started: the rows without an item id, which the run leaves out; the front end deletes them
  // from its list.
  std::vector<collect::RowKey> rowsWithoutId;
  std::optional<text::FileError> storageError;  // StorageRefused: which folder and why
  std::string heldBy;                           // PackageInUse: the other run's program and process id
};

// A package taken for one run before anything is decided about it: its folders proved writable, the
// lock beside the package and its journal's lock held (so no other run, whatever its data folder,
// can write the package or extend the journal), and its journal read under them. Move-only;
// dropping it lets the package go.
struct PackageClaim {
  package::PackagePath path;
  bool defaultPath = false;  // the box showed its hint: the time-stamped default path was made
  std::string journalPath;
  // An interrupted run's journal of this package, read under the locks (a finished run's leftover
  // journal was removed instead).
  std::optional<JournalContents> journal;
  bool journalUnreadable = false;  // a file stands at journalPath that is no readable journal
  text::FileLock packageLock;
  text::FileLock journalLock;
};

struct ClaimResult {
  StartOutcome outcome = StartOutcome::Started;  // Started: `claim` holds the package
  std::optional<PackageClaim> claim;
  std::optional<text::FileError> storageError;  // StorageRefused: which folder and why
  std::string heldBy;                           // PackageInUse: the other run's program and process id
};

// What a claimed run does with the package's interrupted run, if it has one.
enum class StartMode {
  Fresh,   // start over: an interrupted run's journal is dropped (the seller or the command chose so)
  Resume,  // continue the claim's journal: its rows are not requested again
};

// Why "更改" refused a path; the path box then shows its hint.
enum class PathRefusal { NoFileName };
struct PathRefused {
  PathRefusal reason;
};

// The answer to the stop question: 是 writes what is done, 否 drops it, 取消 goes on.
enum class StopChoice { WriteFinished, Discard, Continue };

// Controls generation runs: start, pause/resume, stop, and the end of a run. The calls below belong
// to the UI thread and never block on the workers: a run ends on a thread of its own (the last
// worker, or the finisher of a stop), which reports through the shell.
class RunController {
 public:
  // `files` takes every write of a run (pictures are written by the processors with their own).
  RunController(RunShell& shell, const text::LocalClock& clock, ItemProcessorFactory processors, RowsCleaner cleaner,
                RunSettings settings, std::function<package::PackageLayout()> packageLayout, text::FileStore& files);
  ~RunController();
  RunController(const RunController&) = delete;
  RunController& operator=(const RunController&) = delete;

  // "更改": applies the path rules to the chosen path, made absolute (PackageIdentity). Refused: the
  // box shows its hint again.
  std::optional<PathRefused> ChoosePath(const std::string& chosenPath);
  // The chosen package path ("" while none is chosen and the box shows its hint).
  std::string PathBoxText() const;

  // Takes the package the path box names (the default path while it shows its hint), or `path`
  // when given (a resumed run's package), for one run: proves the package folder, the picture
  // folder and the journal folder writable, takes the lock beside the package and its journal's
  // lock, then reads the journal. Nothing about an interrupted run is decided before this.
  ClaimResult ClaimPackage(const std::optional<package::PackagePath>& path = std::nullopt);
  // Starts the workers on a claimed package with a snapshot of the list's rows that have an item
  // id; `list` itself is not changed (the front end deletes the rows named in the result). Resume
  // continues the claim's journal: list rows it holds are not requested again (matched by their
  // texts), and the package written at the end holds its items and this run's.
  StartResult StartClaimed(const collect::ItemList& list, PackageClaim claim, StartMode mode);
  // Claims the package and starts a fresh run; refused with InterruptedRunFound (nothing changed)
  // when the package has an interrupted run's journal, readable or not.
  StartResult StartRun(const collect::ItemList& list);
  void TogglePause();
  // "停止": holds the workers at their next step boundary, as a pause does, while the front end asks
  // whether to write what is done. Returns false when no run can be stopped (nothing to ask). Until
  // ResolveStop, the run cannot end: a worker that runs out of rows waits too.
  bool RequestStop();
  // The answer to the question RequestStop opened: Continue lets the workers go on (a paused run
  // stays paused); WriteFinished and Discard end the run. Without an open question it does nothing.
  void ResolveStop(StopChoice choice);

  RunPhase Phase() const;
  bool Running() const { return Phase() != RunPhase::Idle; }
  // Blocks until the current run is Idle and its finisher has ended (for the CLI and tests).
  void WaitUntilIdle();
  // The last (or current) run's state; valid until the next StartRun.
  std::shared_ptr<RunState> CurrentRun() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vendral::run
