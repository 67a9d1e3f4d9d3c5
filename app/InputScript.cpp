/*
 * Turns a recorded run into text and back, and wraps both directions as input backends.
 * RecordingInput::poll appends the device's state with nextDelta, and save() passes the frames to
 * formatScript; ReplayInput::load fills its header and frames through parseScript, and poll walks
 * them with next_. formatScript and parseScript must agree on the order of the fields, since a
 * frame line carries no names. The delta belongs to the coming poll: set it before polling a
 * recorder, read it before polling a replay.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Hash.h"

namespace contrail::app {

namespace {

// parseScript compares the first line with this whole text, so a change of the field layout needs
// a new text here to keep older scripts from being misread.
constexpr const char* kFormat = "contrail-input-script 1";
constexpr std::uintmax_t kLargestScript = std::uintmax_t{1} << 30;  // bytes; ten hours is ~4 GB less

void put(std::string& out, float f) {
  char buf[48];
  std::snprintf(buf, sizeof buf, " %a", static_cast<double>(f));
  out += buf;
}
void put(std::string& out, long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %lld", v);
  out += buf;
}

// Reads the fields of one line, each whole and well formed.
class Fields {
 public:
  explicit Fields(const std::string& line) : in_(line) {}
  bool word(std::string& w) { return static_cast<bool>(in_ >> w); }
  // errno is cleared first because strtof sets it on a range error but does not reset it on
  // success; isfinite turns away a written "inf" or "nan".
  bool number(float& f) {
    std::string w;
    if (!word(w)) return false;
    char* end = nullptr;
    errno = 0;
    f = std::strtof(w.c_str(), &end);
    return errno == 0 && end == w.c_str() + w.size() && std::isfinite(f);
  }
  bool integer(long long& v, long long lo, long long hi, int base = 10) {
    std::string w;
    if (!word(w)) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(w.c_str(), &end, base);
    return errno == 0 && !w.empty() && end == w.c_str() + w.size() && v >= lo && v <= hi;
  }
  bool done() {
    std::string rest;
    return !(in_ >> rest);
  }

 private:
  std::istringstream in_;
};

constexpr long long kAllKeys = (1ll << static_cast<int>(Key::Count)) - 1;

}  // namespace

std::string formatScript(const ScriptHeader& h, const std::vector<ScriptFrame>& frames) {
  std::string out;
  out.reserve(64 + frames.size() * 120);
  out += kFormat;
  out += "\nseed " + std::to_string(h.seed) + "\nscene " + h.scene + "\ncontrols " + h.controls + "\nautopilot " +
         (h.autopilot ? "1" : "0") + "\n";
  for (const ScriptFrame& f : frames) {
    const InputState& s = f.state;
    // Key k becomes bit k, so keys 0 and 2 held give 1 + 4 = 5.
    long long keys = 0;
    for (size_t k = 0; k < s.keys.size(); ++k)
      if (s.keys[k]) keys |= 1ll << k;
    out += "f";
    put(out, f.delta);
    put(out, keys);
    put(out, static_cast<long long>(s.pointerHeld));
    put(out, static_cast<long long>(s.pointerPressed));
    put(out, static_cast<long long>(s.pointerReleased));
    put(out, s.pointerPosition.x);
    put(out, s.pointerPosition.y);
    put(out, s.acceleration.x);
    put(out, s.acceleration.y);
    put(out, s.acceleration.z);
    put(out, s.stick.x);
    put(out, s.stick.y);
    put(out, static_cast<long long>(s.screenWidth));
    put(out, static_cast<long long>(s.screenHeight));
    put(out, static_cast<long long>(s.touches.size()));
    for (const Touch& t : s.touches) {
      put(out, static_cast<long long>(t.id));
      put(out, t.position.x);
      put(out, t.position.y);
      put(out, static_cast<long long>(t.phase));
    }
    out += "\n";
  }
  char end[64];
  // The checksum covers out up to and including the newline before "end", the same bytes
  // parseScript hashes as cut + 1.
  std::snprintf(end, sizeof end, "end %zu %016llx\n", frames.size(),
                static_cast<unsigned long long>(fnv1a(out.data(), out.size())));
  return out + end;
}

bool parseScript(const std::string& text, ScriptHeader& h, std::vector<ScriptFrame>& frames, std::string* why) {
  frames.clear();
  // Clearing the frames keeps a caller from replaying part of a script. The header is not
  // restored: fields read before the failure stay in h.
  auto fail = [&](std::size_t line, const std::string& what) {
    if (why) *why = "line " + std::to_string(line) + ": " + what;
    frames.clear();
    return false;
  };
  // The closing line: the frame count and the checksum of everything before it.
  std::size_t cut = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
  // The search starts before the final newline, so cut is the newline that ends the line above the
  // closing one: in "a\nend ...\n" it is 1 and the closing line starts at 2. A text under two
  // characters gives npos, which is tested before cut + 1 is used.
  if (text.empty() || text.back() != '\n' || cut == std::string::npos || text.compare(cut + 1, 4, "end ") != 0)
    return fail(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
                "no closing line (the script is truncated)");
  std::size_t lineCount = static_cast<std::size_t>(std::count(text.begin(), text.begin() + cut + 1, '\n')) + 1;
  unsigned long long count = 0, sum = 0;
  {
    Fields f(text.substr(cut + 1));
    std::string w;
    long long n = 0;
    std::string hex;
    if (!f.word(w) || !f.integer(n, 0, 1ll << 40) || !f.word(hex) || !f.done() || hex.size() != 16)
      return fail(lineCount, "a malformed closing line");
    char* e = nullptr;
    sum = std::strtoull(hex.c_str(), &e, 16);
    if (e != hex.c_str() + hex.size()) return fail(lineCount, "a malformed closing line");
    count = static_cast<unsigned long long>(n);
  }
  // Checked ahead of the header and frames, so damage is reported as damage and not as some
  // malformed line.
  if (fnv1a(text.data(), cut + 1) != sum) return fail(lineCount, "the checksum does not match (the script is damaged)");

  std::istringstream in(text.substr(0, cut + 1));
  std::string line;
  std::size_t no = 0;
  // Takes the next line on each call, so the keys must be asked for in the order formatScript
  // writes them. A value that is empty or holds a space is refused.
  auto header = [&](const char* key, std::string& value) {
    ++no;
    if (!std::getline(in, line) || line.rfind(std::string(key) + " ", 0) != 0) return false;
    value = line.substr(std::strlen(key) + 1);
    return !value.empty() && value.find(' ') == std::string::npos;
  };
  ++no;
  if (!std::getline(in, line) || line != kFormat) return fail(no, "not an input script");
  std::string seed, autopilot;
  if (!header("seed", seed)) return fail(no, "no seed");
  {
    char* e = nullptr;
    errno = 0;
    h.seed = std::strtoull(seed.c_str(), &e, 10);
    // strtoull accepts a minus sign and wraps, turning -1 into 2^64-1, hence the look at the first
    // character. A seed beyond 64 bits shows in errno.
    if (errno || e != seed.c_str() + seed.size() || seed[0] == '-') return fail(no, "a bad seed");
  }
  if (!header("scene", h.scene)) return fail(no, "no scene");
  if (!header("controls", h.controls) || (h.controls != "touch" && h.controls != "desktop"))
    return fail(no, "no controls (touch or desktop)");
  if (!header("autopilot", autopilot) || (autopilot != "0" && autopilot != "1")) return fail(no, "no autopilot flag");
  h.autopilot = autopilot == "1";

  // The closing line may claim up to 2^40 frames, so the room set aside up front is capped at
  // 2^24; longer scripts grow the vector as they are read.
  frames.reserve(static_cast<std::size_t>(std::min<unsigned long long>(count, 1u << 24)));
  while (std::getline(in, line)) {
    ++no;
    Fields f(line);
    std::string tag;
    ScriptFrame fr;
    InputState& s = fr.state;
    long long keys = 0, held = 0, pressed = 0, released = 0, w = 0, hgt = 0, touches = 0;
    if (!f.word(tag) || tag != "f" || !f.number(fr.delta) || fr.delta < 0 || fr.delta > 10 ||
        !f.integer(keys, 0, kAllKeys) || !f.integer(held, 0, 1) || !f.integer(pressed, 0, 1) ||
        !f.integer(released, 0, 1) || !f.number(s.pointerPosition.x) || !f.number(s.pointerPosition.y) ||
        !f.number(s.acceleration.x) || !f.number(s.acceleration.y) || !f.number(s.acceleration.z) ||
        !f.number(s.stick.x) || !f.number(s.stick.y) || !f.integer(w, 1, 1 << 16) || !f.integer(hgt, 1, 1 << 16) ||
        !f.integer(touches, 0, 64))
      return fail(no, "a malformed frame");
    for (size_t k = 0; k < s.keys.size(); ++k) s.keys[k] = (keys >> k) & 1;
    s.pointerHeld = held;
    s.pointerPressed = pressed;
    s.pointerReleased = released;
    s.screenWidth = static_cast<int>(w);
    s.screenHeight = static_cast<int>(hgt);
    for (long long i = 0; i < touches; ++i) {
      Touch t;
      long long id = 0, phase = 0;
      if (!f.integer(id, -(1ll << 31), (1ll << 31) - 1) || !f.number(t.position.x) || !f.number(t.position.y) ||
          !f.integer(phase, 0, 3))
        return fail(no, "a malformed touch");
      t.id = static_cast<int>(id);
      t.phase = static_cast<Touch::Phase>(phase);
      s.touches.push_back(t);
    }
    if (!f.done()) return fail(no, "a malformed frame");
    frames.push_back(std::move(fr));
  }
  if (frames.size() != count) return fail(lineCount, "the frame count does not match");
  return true;
}

// The device goes first so the stored copy is what the caller gets back. With a null device the
// state is recorded as it came in.
void RecordingInput::poll(InputState& state) {
  if (device_) device_->poll(state);
  frames_.push_back(ScriptFrame{nextDelta, state});
}

bool RecordingInput::save(const std::string& path, std::string* why) const {
  return writeFileAtomically(path, formatScript(header_, frames_), why);
}

bool ReplayInput::load(const std::string& path, std::string* why) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    if (why) *why = ec.message();
    return false;
  }
  if (size > kLargestScript) {
    if (why) *why = "larger than any script a run writes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
    if (why) *why = "cannot be read";
    return false;
  }
  // Failures above return without touching a script loaded earlier; a failed parse leaves no
  // frames, so finished() is then true.
  next_ = 0;
  return parseScript(text, header_, frames_, why);
}

void ReplayInput::poll(InputState& state) {
  if (frames_.empty()) return;
  // With two frames, successive polls give frames 0, 1, 1; finished() turns true after the second.
  // Without frames the state is left alone.
  std::size_t i = std::min(next_, frames_.size() - 1);
  state = frames_[i].state;
  if (next_ < frames_.size()) ++next_;
}

}  // namespace contrail::app
