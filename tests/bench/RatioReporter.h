// The benchmarks' reporter: keeps each benchmark's fastest time per iteration (the run least
// disturbed by other work on the machine) and prints the ratio of two after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      // A benchmark with arguments is known by its name and them, "BM_Read/24".
      const std::string& args = r.run_name.args;
      const std::string name = r.run_name.function_name + (args.empty() ? "" : "/" + args);
      const double t = r.GetAdjustedRealTime();
      if (!times_.count(name) || t < times_[name]) times_[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints "ratio <what>, fastest runs: <ours / plain> (goal: within <goal>)".
  void PrintRatio(const char* what, const char* ours, const char* plain, double goal) {
    const double a = times_[ours];
    const double b = times_[plain];
    if (a > 0 && b > 0) std::printf("ratio %s, fastest runs: %.3f (goal: within %.2f)\n", what, a / b, goal);
  }

 private:
  std::map<std::string, double> times_;
};
