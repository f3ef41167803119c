#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace gh {

// Costs of the profile file for `gridhold bench`, each the median of several
// repetitions of a full profile (six turrets, 24 monsters seen, every array
// filled): encode and decode in memory, in microseconds; the whole SaveInfo
// (with its flush and rename) and the whole LoadInfo, in milliseconds.
struct SaveBenchFigures {
  double encode_us = 0;
  double decode_us = 0;
  double save_ms = 0;
  double load_ms = 0;
  // The profile measured, as it is written to disk (for outside comparisons).
  std::vector<uint8_t> record;
};

// Saves into `dir` (created if missing); the process-wide lobby state and the
// save path are restored afterwards.
SaveBenchFigures MeasureSave(const std::filesystem::path& dir);

}  // namespace gh
