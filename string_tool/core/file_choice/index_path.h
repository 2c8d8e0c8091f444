// Where the index file of a string file lives: beside it, under the same name
// with the extension "idx".
#pragma once

#include <string>
#include <string_view>

// The three characters after the last "." of the file name become "idx";
// characters after those three stay, and when fewer than three follow the
// ".", the path ends in "idx". A "." in a folder name is not an extension,
// so a file name without "." gets ".idx" appended.
//   C:\data\strings.wch -> C:\data\strings.idx    s.wc -> s.idx
//   strings.wchx -> strings.idxx                  my.dir\strings -> my.dir\strings.idx
std::string DeriveIndexPath(std::string_view stringFilePath);
