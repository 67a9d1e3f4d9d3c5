// AtomicFile: writes a whole file so that a reader, another process or a crash sees either the
// old file or the new one, never a part of it.
//
// The bytes go into a uniquely named temporary file in the same folder, every write and the
// close are checked, the file is synced, renamed over the old one and the folder synced. A
// symlink is followed to its target, which is the file replaced; an existing file keeps its
// mode. On any failure nothing is left behind and the old file stands. Called by the settings
// store and the PNG writer; it logs nothing itself, the caller words the message.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace contrail {

/// Replaces (or creates) `path` with `bytes`; false with the reason in `whyNot` when it cannot.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* whyNot = nullptr);

/// The file a path finally names: its symlinks followed (a dangling link names its target).
std::filesystem::path followLinks(const std::filesystem::path& path);

}  // namespace contrail
