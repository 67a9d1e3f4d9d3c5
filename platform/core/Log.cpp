/*
 * Sends each line to the innermost live capture, whatever its level, and to stderr if both the
 * print level and that capture allow it. Captures form a stack linked through outer_.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace contrail {

namespace {
LogCapture* g_capture = nullptr;
LogLevel g_printLevel = LogLevel::Info;
const char* prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
  bool print = level >= g_printLevel;
  // Capturing comes before the level filter's result is used, so with the print level at Error a
  // test still sees Info lines.
  if (g_capture) {
    g_capture->lines_.push_back({level, std::string(text)});
    print = print && g_capture->alsoPrint_;
  }
  // The explicit length is needed because a string_view need not end in a null.
  if (print) std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::info(std::string_view t) { write(LogLevel::Info, t); }
void Log::warning(std::string_view t) { write(LogLevel::Warning, t); }
void Log::error(std::string_view t) { write(LogLevel::Error, t); }
void Log::setPrintLevel(LogLevel level) { g_printLevel = level; }

LogCapture::LogCapture(bool alsoPrint) : alsoPrint_(alsoPrint), outer_(g_capture) { g_capture = this; }
// Captures must end innermost first, or g_capture would be left pointing at a destroyed one.
LogCapture::~LogCapture() { g_capture = outer_; }

int LogCapture::count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text == text;
  return n;
}

int LogCapture::count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.level == level && l.text == text;
  return n;
}

// Matches part of a line, where count needs the whole text.
bool LogCapture::contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace contrail
