// Log: info, warning and error lines to stderr, which tests can capture and read back.
//
// Tiers: info and warning carry on; error reports a failed operation, which the caller ends.
// Nothing here stops the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace contrail {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);
/// Lines below this level are not printed to stderr (they are still captured).
void setPrintLevel(LogLevel level);
}  // namespace Log

/// Collects every log line written while it lives (innermost capture wins); optionally quiet.
class LogCapture {
 public:
  explicit LogCapture(bool alsoPrint = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  /// How many captured lines have exactly this text (at any level, or at `level`).
  int count(std::string_view text) const;
  int count(LogLevel level, std::string_view text) const;
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  friend void Log::write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  bool alsoPrint_;
  LogCapture* outer_;
};

}  // namespace contrail
