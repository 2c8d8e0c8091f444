// The names of the temporary files written beside a target. A name tells
// which process wrote it, so that two processes never pick the same one and a
// leftover of a process that has ended can be recognised as ours:
//
//   <target's file name>.~<process id>-<sequence>.tmp    radio1.lh.~4312-0.tmp
//   ~<process id>-<sequence>.tmp                          ~4312-0.tmp
//
// The second, short form is used only where the first would be longer than
// the system allows (a path near Windows' 259-character limit, or a file name
// near 255 characters).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace safe_output {

// How long a path and one of its names may be on this system.
struct NameLimits {
  std::size_t longestPath;
  std::size_t longestName;
};

// The folder part of a path, separator included ("" for a bare name), and
// the name after it.
std::string_view FolderOf(std::string_view path);
std::string_view FileNameOf(std::string_view path);

// The temporary path for a target, or nullopt when even the short form does
// not fit the limits.
std::optional<std::string> TemporaryPathFor(std::string_view target, unsigned long processId,
                                            unsigned sequence, const NameLimits& limits);

// The id of the process that wrote `fileName`, when it is one of the two
// temporary names that a target called `targetFileName` may get.
std::optional<unsigned long> WriterOfLeftover(std::string_view fileName,
                                              std::string_view targetFileName);

}  // namespace safe_output
