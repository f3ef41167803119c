/*
 * Registers the balance subcommand and does its work when the command line is parsed. The callback
 * checks the options, builds a list of command lines for this same program, and runs them in child
 * processes from a pool of threads. Each child's JSON output is then sorted into careers, baseline
 * checks or failures and written as one document, on which a Python script is run for the report.
 * The exit code is 2 for options it refuses and 1 when a job, the writing or the report fails.
 */
#include "tools/BalanceCommand.h"

#include "battle/LevelData.h"
#include "data/LevelNumber.h"
#include "data/Monster.h"
#include "content/BalanceTables.h"
#include "content/Catalog.h"
#include "tools/CliOptions.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace gh {
namespace {

namespace fs = std::filesystem;

// One child process. A single worker fills in output and status, and they are read only after the
// workers have been joined. Status stays -1 if the process could not be started, so such a job
// counts as failed.
struct Job {
  std::string args;  // the command line after the program
  std::string output;
  int status = -1;
};

// The running binary's own path, so the children are the same build. If the link can't be read,
// the bare name is left for the shell to find on its PATH.
std::string Self() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("gridhold") : p.string();
}

// Wraps a string in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Each job in a process of its own: the engine's statics are per process.
void RunJobs(std::vector<Job>& jobs, int parallel) {
  const std::string self = Quote(Self());
  std::atomic<size_t> next{0};
  std::atomic<size_t> done{0};
  std::mutex printMutex;
  auto worker = [&] {
    // The atomic counter hands each index to one worker, so jobs need no lock as long as the
    // vector isn't resized meanwhile.
    for (size_t i = next++; i < jobs.size(); i = next++) {
      Job& job = jobs[i];
      // The careers play on the same tables as this run.
      std::string cmd = self + " --content " + Quote(content::ContentDir()) + " " + job.args + " 2>/dev/null";
      // popen goes through the shell, which splits job.args into words; that is why only the paths
      // are quoted.
      FILE* pipe = ::popen(cmd.c_str(), "r");
      if (!pipe) continue;
      char buf[1 << 16];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) job.output.append(buf, n);
      // Reading to the end comes first: pclose waits for the child, which could block for ever on
      // a full pipe.
      job.status = ::pclose(pipe);
      std::lock_guard<std::mutex> lock(printMutex);
      // Counting under the lock keeps the printed progress rising in order.
      std::cerr << "\rbalance: " << ++done << "/" << jobs.size() << std::flush;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < parallel; ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  std::cerr << "\n";
}

// Looks two levels above the binary (build/gridhold leads to scripts/ beside build), then in the
// current folder. An empty path means neither has it.
fs::path FindReportScript() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  for (const fs::path& p : {exe.parent_path().parent_path() / "scripts" / "balance-report",
                            fs::current_path(ec) / "scripts" / "balance-report"})
    if (fs::exists(p, ec)) return p;
  return {};
}

}  // namespace

void AddBalanceCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("balance", "Play careers over every card and difficulty and write a balance report");
  struct Args {
    int seeds = 3;
    int jobs = 6;
    std::string out = "balance";
    uint64_t firstSeed = 1;
  };
  // Shared with the callback, which runs during parsing, after this function has returned.
  // exitCode is held by reference and must live until then.
  auto a = std::make_shared<Args>();
  cmd->add_option("--seeds", a->seeds, "Careers per card and difficulty (seeds 1..N)");
  cmd->add_option("--jobs", a->jobs, "Careers played at the same time, each in its own process");
  cmd->add_option("--out", a->out, "Folder for balance.json, report.md and the plots");
  cmd->add_option("--seed", a->firstSeed, "First seed; careers take this seed and the ones after it")
      ->check(SeedNumber());
  cmd->callback([a, &exitCode] {
    if (a->seeds < 1 || a->seeds > 100) {
      std::cerr << "gridhold: --seeds must be from 1 to 100 (got " << a->seeds << ")\n";
      exitCode = 2;
      return;
    }
    if (a->jobs < 1 || a->jobs > 64) {
      std::cerr << "gridhold: --jobs must be from 1 to 64 (got " << a->jobs << ")\n";
      exitCode = 2;
      return;
    }
    std::error_code ec;
    fs::create_directories(a->out, ec);
    if (ec || !fs::is_directory(a->out)) {
      std::cerr << "gridhold: --out: cannot create folder '" << a->out << "'\n";
      exitCode = 2;
      return;
    }
    std::vector<Job> jobs;
    for (int card = 0; card < 3; ++card)
      for (int d = 0; d < 3; ++d)
        for (int s = 0; s < a->seeds; ++s)
          jobs.push_back({"career --card " + std::to_string(card) + " --difficulty " + std::to_string(d) + " --seed " +
                              std::to_string(a->firstSeed + static_cast<uint64_t>(s)) + " --json",
                          {}});
    // Jobs below this index are careers, the rest baseline battles. With 3 seeds that is 3 x 3 x 3
    // = 27 careers, then 50 x 2 = 100 battles. Results stay in their job's slot, whatever order
    // the processes finish in.
    const size_t careers = jobs.size();
    // The floor of the balance: no defence, and one turret with nothing more.
    for (int n = 1; n <= 50; ++n)
      for (const char* player : {"none", "one"})
        jobs.push_back({"sim --card 0 --difficulty 0 --level " + LevelLabel(n) + " --player " + player + " --seed " +
                            std::to_string(a->firstSeed) + " --json",
                        {}});
    RunJobs(jobs, a->jobs);

    nlohmann::json doc = {{"seeds", a->seeds}, {"firstSeed", a->firstSeed}};
    nlohmann::json list = nlohmann::json::array(), failures = nlohmann::json::array();
    nlohmann::json undefended = nlohmann::json::array(), one = nlohmann::json::array();
    for (size_t i = 0; i < jobs.size(); ++i) {
      // With exceptions off, broken or empty output gives a discarded value, so one bad job is
      // listed as a failure and the others still count.
      nlohmann::json j = nlohmann::json::parse(jobs[i].output, nullptr, false);
      if (jobs[i].status != 0 || j.is_discarded()) {
        failures.push_back(jobs[i].args);
        continue;
      }
      if (i < careers) {
        list.push_back(std::move(j));
      } else {
        nlohmann::json row = {{"level", j["level"]},
                              {"result", j["result"]},
                              {"kills", j["kills"]},
                              {"towerHP", j["towerHP"]},
                              {"towerMaxHP", j["towerMaxHP"]}};
        (j["player"] == "none" ? undefended : one).push_back(std::move(row));
      }
    }
    // Which kinds fly and the levels that open with flyers, for the report's marks.
    nlohmann::json flyers = nlohmann::json::array(), opening = nlohmann::json::array();
    const auto& kinds = content::MonsterAssets();
    for (size_t k = 0; k < kinds.size(); ++k)
      if (kinds[k]->unitType == Monster::UnitType::Air) flyers.push_back(k);
    // Level numbers start at 1, the table at 0. An empty level gives -1, which the range check
    // below skips along with kinds outside the catalog.
    for (size_t n = 1; n <= LevelData::level.size(); ++n) {
      int first = LevelData::level[n - 1].empty() ? -1 : LevelData::level[n - 1][0];
      if (first >= 0 && first < static_cast<int>(kinds.size()) && kinds[first]->unitType == Monster::UnitType::Air)
        opening.push_back(n);
    }
    doc["flyingKinds"] = std::move(flyers);
    doc["flyerOpeningLevels"] = std::move(opening);
    doc["careers"] = std::move(list);
    doc["checks"] = {{"undefended", std::move(undefended)}, {"oneTurret", std::move(one)}};
    // Copied, not moved, because failures is read again below.
    doc["failures"] = failures;
    fs::path json = fs::path(a->out) / "balance.json";
    {
      // The block closes the stream, so the file is flushed before the script reads it.
      std::ofstream f(json);
      f << doc.dump(1) << "\n";
      if (!f) {
        std::cerr << "gridhold: cannot write " << json.string() << "\n";
        exitCode = 1;
        return;
      }
    }
    std::cout << "balance: " << careers - std::min(careers, failures.size()) << " careers in " << json.string() << "\n";
    for (const auto& f : failures) std::cerr << "balance: failed: gridhold " << f.get<std::string>() << "\n";
    fs::path script = FindReportScript();
    if (script.empty()) {
      std::cerr << "balance: scripts/balance-report not found; run it on " << json.string() << "\n";
      exitCode = 1;
      return;
    }
    std::string run = "/usr/bin/python3 " + Quote(script.string()) + " " + Quote(json.string()) + " " + Quote(a->out);
    // The report is made even when some jobs failed, but the exit code is then still 1.
    exitCode = std::system(run.c_str()) == 0 && failures.empty() ? 0 : 1;
  });
}

}  // namespace gh
