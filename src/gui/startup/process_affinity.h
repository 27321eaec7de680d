#pragma once

namespace vendral::gui {

// Restricts every thread of the process, and the threads they start later, to the first processor
// the process may use. Returns false when the system refused.
bool RestrictToFirstProcessor();

}  // namespace vendral::gui
