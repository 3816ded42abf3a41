// Files this process made and has not handed over yet (temporary and working files,
// outputs not yet in place). A termination signal removes them all (util/signalwatch.h);
// every creation, rename and removal of such a file goes through here, under one lock,
// so that the removal neither misses a file nor races its creation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace tavix {

// Creates `path` exclusively (never following a link or truncating an existing file)
// and records it; returns the descriptor, or -1 with errno set.
int createOwnedFile(const std::string& path, int flags = 0, mode_t mode = 0666);

// "ERROR: Working file NAME already exists; remove it or choose another output name."
std::string workingFileExistsError(const std::string& path);

// Records a file this process made some other way (it is removed on a signal).
void recordOwnedFile(const std::string& path);

// Renames `from` (recorded) to `to`; `to` is recorded in its place unless `keep`, when
// the file is handed over and forgotten. False with errno set when the rename fails.
bool renameOwnedFile(const std::string& from, const std::string& to, bool keep);

// Renames every pair as renameOwnedFile(from, to, true) under one lock, so that a
// signal sees all of them done or none; on a failed rename the renamed ones are put
// back and false is returned with errno set.
bool renameOwnedFiles(const std::vector<std::pair<std::string, std::string>>& moves);

// Removes a recorded file and forgets it.
void removeOwnedFile(const std::string& path);

// Forgets a recorded file without removing it.
void releaseOwnedFile(const std::string& path);

// Removes every recorded file and keeps the lock for good, so that no file is made
// after it: only for the signal thread, just before the process ends.
void removeAllOwnedFilesForExit();

}  // namespace tavix
