// Prints the bench's figures: the table of rows, the silence check, where
// our codec stands against its targets, and what each figure means.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "our_codec.h"
#include "report_row.h"

namespace bench {

struct RunDescription {
  std::string corpus_folder;
  std::size_t files;
  double seconds;
  int runs;
};

void PrintReport(const RunDescription& run, const std::vector<ReportRow>& rows,
                 const std::optional<SilenceCheck>& silence);

}  // namespace bench
