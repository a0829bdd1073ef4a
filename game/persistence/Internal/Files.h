// File access of the file strategies: where a file lives, whether it exists, reading it whole,
// and its lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace General::SaveLoad::Internal
{
// The persistent data folder joined with `fileName` by '/'.
std::string PersistentFilePath(const std::string& fileName);

// False only when nothing exists at `path` (a folder or an unreadable entry counts as existing,
// so that reading it reports why it cannot be read).
bool FileExists(const std::string& path);

// The whole content of the file at `path` as bytes, without a leading UTF-8 byte-order mark.
// Throws std::system_error naming the path when it cannot be read.
std::string ReadAllText(const std::string& path);

// The lines of a text, split at each line feed; a final line feed ends the last line rather
// than starting an empty one. Carriage returns stay in the lines, so JoinLines(SplitLines(t))
// gives back t byte for byte when t is empty or ends with a line feed.
std::vector<std::string> SplitLines(std::string_view text);

// The lines, each followed by a line feed.
std::string JoinLines(const std::vector<std::string>& lines);
} // namespace General::SaveLoad::Internal
