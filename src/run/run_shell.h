#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collect/item_list.h"
#include "text/file_store.h"

namespace vendral::run {

// Where a generation run stands; the front ends choose captions and enabled states from it.
enum class RunPhase { Idle, Running, Paused, Finishing };

// Counts of the run in progress, reported after every item.
struct RunProgress {
  int totalItems = 0;
  int itemsDone = 0;        // items whose worker is through with them, successful or not
  int successCount = 0;     // items whose package row was appended
  int incompleteCount = 0;  // of those, items for which a request still failed after its tries
};

// Counts shown by the completion window.
struct CompletionData {
  int totalItems = 0;
  int successCount = 0;
  int failureCount = 0;
  std::string outputFolder;   // file-name bytes of the folder to open
  int incompleteCount = 0;    // successes whose data is incomplete (counted apart from the failures)
  std::string packagePath{};  // file-name bytes of the package written; empty when none was
};

// How a run ended. The front end deletes `writtenRows` from its item list, clears the run's marks
// and opens the completion window when there is one.
struct RunOutcome {
  bool packageWritten = false;
  std::string packagePath;                   // file-name bytes
  std::vector<collect::RowKey> writtenRows;  // the rows whose package rows went into the file
  std::optional<CompletionData> completion;  // none when the run was stopped without writing
  // Set when the run stopped because the disk or a folder refused a write (full, read-only, no
  // permission): nothing was written, the journal keeps what was done for a resume.
  std::optional<text::FileError> storageFailure;
};

// What a generation run reports to its front end. Texts are GBK, paths file-name bytes. The run
// never words a message or asks a question itself: its calls return outcomes, and the front end
// says them in its own words.
//
// The calls may come from any thread (workers included); the front end hands them to its UI
// thread, keeping the order in which each thread made them.
class RunShell {
 public:
  virtual ~RunShell() = default;

  // Appends one complete log line (LogTime, message, CR LF).
  virtual void AppendLog(const std::string& line) = 0;
  virtual void RunPhaseChanged(RunPhase phase) = 0;
  virtual void RunProgressChanged(const RunProgress& progress) = 0;
  // A row's item was appended to the package; the list marks it.
  virtual void RowSucceeded(collect::RowKey row) = 0;
  // The save-path box shows this path; empty: no path is chosen and the box shows its hint.
  virtual void PackagePathChanged(const std::string& path) = 0;
  // The run is over (reported before the phase turns Idle).
  virtual void RunEnded(const RunOutcome& outcome) = 0;
};

}  // namespace vendral::run
