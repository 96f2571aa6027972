#pragma once
// Replacing a stored file so that a crash, a kill or a full disk at any
// moment leaves the old content or the new one, never a torn file: the data
// goes to a temporary beside it, is synced, and renamed over it. Settings,
// photos and drawings all go through here.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The steps of one replacement, in order.
enum class WriteStep { Open, Write, Sync, Close, Rename, SyncFolder, Done };
const char* writeStepName(WriteStep step);

// Writes `data` to `path` through the temporary `path + tempSuffix`. On
// failure the previous file is untouched, the temporary is gone, `why` says
// what went wrong (nothing is logged: the caller knows what the file was
// for) and false is returned. With `makeFolder` a missing folder is made
// first (the data folder removed while the game runs).
bool replaceFile(const std::string& path, std::string_view data, const std::string& tempSuffix,
                 std::string& why, bool makeFolder = false);

// For fault tests: called before each step (Write once per chunk, with the
// bytes already written). Returning an errno makes that step fail with it
// (ENOSPC stands in for a full disk); a hook may also end the process there.
using WriteFaultHook = std::function<int(WriteStep step, size_t written)>;
void setWriteFaultHook(WriteFaultHook hook);

// Removes the temporaries that writers killed mid-write left in `dir`
// (regular files and links named like ours, never what a link points at).
// Returns how many were removed.
int removeWriteLeftovers(const std::string& dir);

} // namespace eng
