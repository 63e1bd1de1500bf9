/*
 * Turns a session's input and state hashes into a compact byte stream, and reads that stream back
 * one record at a time. The writer starts each record with a tag byte, the kind in its low four
 * bits and the frame step in its high four; pointer moves gather into per-frame groups and go out
 * as one bit-packed run, which a record of another kind closes first. On the way back, the header
 * is checked once by open, then next hands out records, unpacking a run move by move. Both sides
 * carry the same state (last frame, last position, step models, last hash list) and store
 * differences from it, so records only make sense in order from the start, and a change to how one
 * side updates that state needs its twin on the other.
 */
#include "app/replay_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace app::replay {

namespace {

// A position fits the compact form when it is an exact number of sixteenths well inside float's integers, so
// that the reader's q / 16 gives back the very same float.
constexpr float kSteps = 16.0f;
// Counted in sixteenths, so a coordinate qualifies while its size is below 8388608 / 16 = 524288.
constexpr float kCompactLimit = float(1 << 23);

// 10.5 gives q = 168, while 10.3 gives 164.8 and is refused. On failure q keeps its old value.
bool compact(float v, std::int64_t& q) {
  const float t = v * kSteps;  // exact: a power of two
  // Written as a negated "less than" so that NaN, which fails every comparison, is refused as
  // well.
  if (!(std::fabs(t) < kCompactLimit) || t != std::nearbyint(t)) return false;
  q = std::int64_t(t);
  return true;
}

// A float's bits as an unsigned number that grows with the float (negative ones below positive ones), so that
// nearby positions of a float run are a small difference apart; and back.
std::uint32_t orderedFrom(float f) {
  // 1.0f (0x3f800000) becomes 0xbf800000 and -1.0f (0xbf800000) becomes 0x407fffff. Inverting the
  // negative ones is what makes a larger magnitude sort lower.
  const std::uint32_t b = floatBits(f);
  return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}
// A set top bit here means the float's sign bit was clear, the reverse of the float's own layout.
float floatFromOrdered(std::uint32_t o) { return floatFromBits((o & 0x80000000u) ? (o & 0x7fffffffu) : ~o); }

// What both sides take as the last position after an exact one, so that the next step starts from the same place.
std::int64_t nearestStep(float v) {
  // A coordinate beyond the compact limit, or NaN, counts as 0. The value only has to be the same
  // on both sides, not close to the real place.
  const float t = v * kSteps;
  return std::fabs(t) < kCompactLimit ? std::int64_t(std::lround(t)) : 0;
}

// Seven bits a byte, lowest first, the top bit saying that more follow: 300 goes out as 0xAC 0x02.
// Zero still takes one byte.
void putVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(char(std::uint8_t(v) | 0x80));
    v >>= 7;
  }
  out.push_back(char(v));
}

// A run's codes. The group that follows one is "the next frame, as many moves as the last" in one bit, one move
// more or fewer in two or three (a 125 Hz mouse gives two moves a frame at 60 frames a second, now and then three),
// else a frame step and a count of their own; four bits end the run. A Rice code's quotient past kRiceEscape gives
// way to the value in exponential Golomb.
constexpr unsigned kRiceEscape = 16;
// The most moves a spelled-out group count may name; the reader takes anything larger as damage.
constexpr std::uint64_t kMaxGroup = 1u << 20;

// Folds the sign into the low bit so that small steps either way stay small: 0, -1, 1, -2 become
// 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
std::int64_t unzigzag(std::uint64_t v) { return std::int64_t(v >> 1) ^ -std::int64_t(v & 1); }

// Lowest byte first whatever the machine's own order, as Cursor::fixed puts it together again.
void putFixed(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char(std::uint8_t(v >> (8 * i))));
}
void putFloat(std::string& out, float f) { putFixed(out, floatBits(f), 4); }
void putString(std::string& out, std::string_view s) {
  putVarint(out, s.size());
  out.append(s);
}

void putPath(std::string& out, const std::vector<std::uint32_t>& path) {
  putVarint(out, path.size());
  for (std::uint32_t i : path) putVarint(out, i);
}

// Reads from a byte string; every read says whether the bytes held it.
struct Cursor {
  // Only a view: the string behind it has to outlive the cursor and stay unchanged.
  std::string_view bytes;
  std::size_t at = 0;

  // Takes at most ten bytes (shifts 0 to 63) and fails if the tenth still asks for more. A failed
  // read may have moved `at`, so callers give up the whole record instead of reading on.
  bool varint(std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at >= bytes.size()) return false;
      const auto b = std::uint8_t(bytes[at++]);
      v |= std::uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool fixed(std::uint64_t& v, int n) {
    // Compares against what is left instead of adding n to `at`; since `at` never passes the end,
    // the subtraction cannot wrap.
    if (bytes.size() - at < std::size_t(n)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t(std::uint8_t(bytes[at++])) << (8 * i);
    return true;
  }
  bool byte(std::uint8_t& b) {
    std::uint64_t v = 0;
    if (!fixed(v, 1)) return false;
    b = std::uint8_t(v);
    return true;
  }
  bool floating(float& f) {
    std::uint64_t v = 0;
    if (!fixed(v, 4)) return false;
    f = floatFromBits(std::uint32_t(v));
    return true;
  }
  bool string(std::string& s, std::size_t limit = 1 << 20) {
    std::uint64_t n = 0;
    // The length is checked against both the limit and the bytes left before it is used, so a
    // damaged length cannot ask for a huge string.
    if (!varint(n) || n > limit || bytes.size() - at < n) return false;
    s.assign(bytes.substr(at, n));
    at += n;
    return true;
  }
  bool path(std::vector<std::uint32_t>& p) {
    std::uint64_t n = 0;
    // Capped before the resize, for the count comes straight from the file.
    if (!varint(n) || n > 4096) return false;
    p.resize(n);
    for (auto& i : p) {
      std::uint64_t v = 0;
      if (!varint(v) || v > 0xffffffffu) return false;
      i = std::uint32_t(v);
    }
    return true;
  }
};

// Reads a run's bits, lowest bit of each byte first; `at` counts bits.
struct BitCursor {
  std::string_view bytes;
  std::size_t at = 0;

  bool bit(unsigned& b) {
    if (at / 8 >= bytes.size()) return false;
    b = (std::uint8_t(bytes[at / 8]) >> (at % 8)) & 1u;
    ++at;
    return true;
  }
  // The first bit read is the lowest, the order in which Writer::bits packs them.
  bool bits(std::uint64_t& v, unsigned n) {
    v = 0;
    for (unsigned i = 0; i < n; ++i) {
      unsigned b = 0;
      if (!bit(b)) return false;
      v |= std::uint64_t(b) << i;
    }
    return true;
  }
  // Counts zeros up to the first 1, then reads that many low bits. The 1 stands for the top bit of
  // value + 1, hence the final minus one.
  bool expGolomb(std::uint64_t& v) {
    unsigned zeros = 0, b = 0;
    for (;;) {
      if (!bit(b)) return false;
      if (b) break;
      // 63 zeros already name the top bit of a 64-bit number; one more would shift past its width.
      if (++zeros > 63) return false;
    }
    std::uint64_t low = 0;
    if (!bits(low, zeros)) return false;
    v = ((std::uint64_t(1) << zeros) | low) - 1;
    return true;
  }
  // The quotient comes as ones closed by a zero, then k low bits. With k = 2, the value 13 is 1110
  // followed by 1, 0: three times four plus one.
  bool rice(std::uint64_t& v, unsigned k) {
    unsigned ones = 0, b = 0;
    for (;;) {
      if (!bit(b)) return false;
      if (!b) break;
      // The writer puts no closing zero after an escape, so the exponential Golomb code starts at
      // the very next bit.
      if (++ones == kRiceEscape) return expGolomb(v);
    }
    std::uint64_t low = 0;
    if (!bits(low, k)) return false;
    v = (std::uint64_t(ones) << k) | low;
    return true;
  }
};

}  // namespace

// Input shorter than the magic simply compares unequal, as substr clamps the length.
bool looksLikeRecording(std::string_view bytes) { return bytes.substr(0, kMagic.size()) == kMagic; }

// Folds all four 16-bit parts together, so that a change in any single one shows in the stored two
// bytes.
std::uint16_t narrow(std::uint64_t e) { return std::uint16_t(e ^ (e >> 16) ^ (e >> 32) ^ (e >> 48)); }

// --- writing

std::string Writer::header(const Header& h) {
  std::string out(kMagic);
  putVarint(out, h.version);
  putString(out, h.recordedBy);
  putString(out, h.identifier);
  putString(out, h.productName);
  // Bit 0 is the network, bit 1 the ads test panel; open takes them apart the same way.
  out.push_back(char((h.networkReachable ? 1 : 0) | (h.adsTestPanel ? 2 : 0)));
  out.push_back(char(h.adMode));
  out.push_back(char(h.storeFallback));
  // Reader::open refuses a recording whose value here is 0 or above 1 << 30.
  putVarint(out, h.hashEvery);
  putVarint(out, h.levelFiles.size());
  for (const auto& f : h.levelFiles) {
    putString(out, f.name);
    putFixed(out, f.digest, 8);
  }
  putVarint(out, h.prefs.size());
  for (const auto& p : h.prefs) {
    putString(out, p.key);
    if (const auto* i = std::get_if<std::int32_t>(&p.value)) {
      // The byte before each value names its type: 0 for a zigzag integer, 1 for a float's four
      // bytes.
      out.push_back(0);
      putVarint(out, zigzag(*i));
    } else {
      out.push_back(1);
      putFloat(out, std::get<float>(p.value));
    }
  }
  return out;
}

// The run has to close first: its bits must end on a whole byte before the tag, and writing its
// last group moves lastFrame_, from which the tag's step is measured.
void Writer::tag(Kind kind, std::uint64_t frame) {
  closeRun();
  rawTag(kind, frame);
}

// Writes the tag without closing the run, which writeGroup needs when it opens one. A frame before
// the last one counts as a step of 0, so stored frames never go backwards.
void Writer::rawTag(Kind kind, std::uint64_t frame) {
  const std::uint64_t delta = frame >= lastFrame_ ? frame - lastFrame_ : 0;
  lastFrame_ = std::max(frame, lastFrame_);
  // Steps of 0 to 14 fit in the tag. 15 says that the rest follows: a step of 20 is stored as 15
  // in the tag and a varint 5.
  if (delta < 15) {
    out_.push_back(char(std::uint8_t(kind) | std::uint8_t(delta << 4)));
  } else {
    out_.push_back(char(std::uint8_t(kind) | 0xf0));
    putVarint(out_, delta - 15);
  }
}

void Writer::mark(std::uint64_t frame) { tag(Kind::Mark, frame); }

// Packs lowest bit first and leaves at most seven bits waiting in bits_. The value must hold
// nothing above its count, or the stray bits would mix into the next code; callers split longer
// values into pieces of up to 32 bits.
void Writer::bits(std::uint64_t value, int count) {
  bits_ |= value << bitCount_;
  bitCount_ += count;
  while (bitCount_ >= 8) {
    out_.push_back(char(std::uint8_t(bits_)));
    bits_ >>= 8;
    bitCount_ -= 8;
  }
}

// Writes value + 1 as one zero for each bit below its highest, then the highest bit, then those
// lower bits. The value 4 becomes 5 (binary 101): 0, 0, then 1, then 1, 0.
void Writer::expGolomb(std::uint64_t value) {
  const std::uint64_t v = value + 1;
  int width = 0;
  while (width < 64 && (v >> width) > 1) ++width;  // the bits below v's highest
  for (int zeros = width; zeros > 0; zeros -= std::min(zeros, 32)) bits(0, std::min(zeros, 32));
  bits(1, 1);
  for (int i = 0; i < width; i += 32) {
    const int n = std::min(32, width - i);
    bits((v >> i) & ((std::uint64_t(1) << n) - 1), n);
  }
}

// Adds a move to the pending group, or returns false when the open run's unit cannot hold it;
// pointer() then writes the move as a record of its own, which closes the run. The step goes into
// group_ while the last position moves on at once, ahead of the bytes.
bool Writer::runMove(std::uint64_t frame, engine::Vec2 p) {
  std::int64_t x = 0, y = 0;
  const bool fits = compact(p.x, x) && compact(p.y, y);
  const std::int64_t dx = x - lastX_, dy = y - lastY_;
  // The comparison below relies on the order Pixels, Sixteenths, Floats, from narrowest to widest.
  // When a coordinate does not fit, dx and dy mean nothing and are not used.
  const RunUnit unit = !fits ? RunUnit::Floats
                       : dx % 16 == 0 && dy % 16 == 0 ? RunUnit::Pixels
                                                       : RunUnit::Sixteenths;
  if (inRun_ || groupSize_ > 0) {
    // A run in pixels takes whole steps, one in sixteenths any place they hold, one of floats any place at all.
    if (unit > runUnit_) return false;
  } else {
    runUnit_ = unit;
    if (unit == RunUnit::Floats) {
      // Derived from the last position in sixteenths, the one thing the reader also knows at this
      // point; Reader::next computes the same start.
      runFloatX_ = orderedFrom(float(lastX_) / kSteps);
      runFloatY_ = orderedFrom(float(lastY_) / kSteps);
    }
  }
  frame = std::max(frame, lastFrame_);
  // A group holds the moves of one frame. When it fills up within a frame, the next group follows
  // with a frame step of 0.
  if (groupSize_ > 0 && (frame != groupFrame_ || groupSize_ == kGroupRoom)) writeGroup();
  if (groupSize_ == 0) groupFrame_ = frame;
  std::int64_t* step = group_[groupSize_++];
  if (runUnit_ == RunUnit::Floats) {
    const std::uint32_t ox = orderedFrom(p.x), oy = orderedFrom(p.y);
    // Widened before subtracting, as the difference of two 32-bit numbers can need 33 bits with
    // its sign.
    step[0] = std::int64_t(ox) - std::int64_t(runFloatX_);
    step[1] = std::int64_t(oy) - std::int64_t(runFloatY_);
    runFloatX_ = ox;
    runFloatY_ = oy;
    // Kept up even in a float run, because the first compact record after the run measures its
    // step from here.
    lastX_ = nearestStep(p.x);
    lastY_ = nearestStep(p.y);
    return true;
  }
  const std::int64_t scale = runUnit_ == RunUnit::Pixels ? 16 : 1;
  // Divides without a remainder: a run in pixels only lets in steps that are multiples of 16.
  step[0] = dx / scale;
  step[1] = dy / scale;
  lastX_ = x;
  lastY_ = y;
  return true;
}

// Puts the gathered moves into the run, opening one if needed. The first group gets its frame from
// the run's tag and adds the unit and its count; later groups start with a short code for their
// frame step and count.
void Writer::writeGroup() {
  if (groupSize_ == 0) return;
  const std::uint64_t n = groupSize_;
  if (!inRun_) {
    // tag() would not do here: it calls closeRun, which calls back into this method with the group
    // still pending, without end.
    rawTag(Kind::PointerRun, groupFrame_);
    inRun_ = true;
    // Fresh models for each run, as the reader resets its own when it meets the run's tag.
    runX_ = runY_ = StepModel{};
    bits(std::uint64_t(runUnit_), 2);
    expGolomb(n - 1);
  } else {
    const std::uint64_t step = groupFrame_ - lastFrame_;
    // In the order the bits are read, the codes are 1, 01, 001 and 0000, and closeRun's end is
    // 0001. None is the start of another, so the reader can decide bit by bit.
    if (step == 1 && n == runCount_) {
      bits(1, 1);
    } else if (step == 1 && n == runCount_ + 1) {
      bits(2, 2);
    } else if (step == 1 && n + 1 == runCount_) {
      bits(4, 3);
    } else {
      bits(0, 4);
      expGolomb(step);
      expGolomb(n - 1);
    }
    lastFrame_ = groupFrame_;
  }
  runCount_ = std::uint32_t(n);
  // Codes how much the step differs from the one before on the same axis, so a drag at steady
  // speed costs mostly zeros. With steps 5, 5, 6 after a last step of 5, the coded values are 0, 0
  // and 2.
  const auto code = [this](StepModel& model, std::int64_t step) {
    const std::uint64_t z = zigzag(step - model.last);
    const unsigned k = model.parameter();
    if ((z >> k) < kRiceEscape) {
      const unsigned ones = unsigned(z >> k);
      // That many ones and a zero above them, which is read last and ends the quotient.
      bits((std::uint64_t(1) << ones) - 1, int(ones) + 1);
      for (unsigned i = 0; i < k; i += 16) {
        const unsigned m = std::min(16u, k - i);
        bits((z >> i) & ((std::uint64_t(1) << m) - 1), int(m));
      }
    } else {
      bits((std::uint64_t(1) << kRiceEscape) - 1, int(kRiceEscape));
      expGolomb(z);
    }
    // Updated only after coding: the reader learns z by decoding it, so both must pick the
    // parameter from the steps before.
    model.update(z, step);
  };
  for (std::size_t i = 0; i < groupSize_; ++i) {
    code(runX_, group_[i][0]);
    code(runY_, group_[i][1]);
  }
  groupSize_ = 0;
}

// The group goes out first because that moves lastFrame_ to the frame of the last move, from which
// the idle time is counted.
void Writer::settle(std::uint64_t frame) {
  writeGroup();
  // A drag held still ends its run, so that the bits of its last moves do not wait in the writer for the next.
  if (inRun_ && frame >= lastFrame_ + kRunIdle) closeRun();
}

// Writing the pending group can itself open a run, so inRun_ is looked at only afterwards. With
// nothing pending and no run open it does nothing.
void Writer::closeRun() {
  writeGroup();
  if (!inRun_) return;
  bits(8, 4);
  // Pads with zeros to a whole byte, as with 3 bits waiting, 5 more; the reader rounds its bit
  // position up to match.
  if (bitCount_ > 0) bits(0, 8 - bitCount_);
  inRun_ = false;
}

void Writer::pointer(std::uint64_t frame, engine::PointerGesture gesture, engine::Vec2 p) {
  using engine::PointerGesture;
  // These two carry no position, and the last position stays as it was for the next step.
  if (gesture == PointerGesture::Cancel || gesture == PointerGesture::Back) {
    tag(Kind::PointerOther, frame);
    out_.push_back(char(gesture));
    return;
  }
  // A move is refused only while a run or group is under way. It then falls through to a single
  // record below, after which the next move can start a new run.
  if (gesture == PointerGesture::Move && runMove(frame, p)) return;
  std::int64_t x = 0, y = 0;
  if (compact(p.x, x) && compact(p.y, y)) {
    tag(gesture == PointerGesture::Down ? Kind::PointerDown
        : gesture == PointerGesture::Up ? Kind::PointerUp
                                        : Kind::PointerMove,
        frame);
    // Steps of whole pixels (a mouse's) go as pixels, the low bit of the first count saying so.
    const std::int64_t dx = x - lastX_, dy = y - lastY_;
    const bool whole = dx % 16 == 0 && dy % 16 == 0;
    const std::int64_t unit = whole ? 16 : 1;
    // From the last place to one 2 pixels right, dx is 32 sixteenths: whole, so 2, zigzag 4, and 4
    // << 1 | 1 = 9, then 0 for dy.
    putVarint(out_, zigzag(dx / unit) << 1 | (whole ? 1 : 0));
    putVarint(out_, zigzag(dy / unit));
    lastX_ = x;
    lastY_ = y;
    return;
  }
  // For places that are no exact sixteenth or lie too far out: both floats are stored bit for bit,
  // with the gesture in a byte since the kind does not tell it.
  tag(Kind::PointerExact, frame);
  out_.push_back(char(gesture));
  putFloat(out_, p.x);
  putFloat(out_, p.y);
  lastX_ = nearestStep(p.x);
  lastY_ = nearestStep(p.y);
}

void Writer::key(std::uint64_t frame, engine::Key key, bool down) {
  tag(Kind::Key, frame);
  // The top bit says pressed, which leaves seven bits for the key.
  out_.push_back(char(std::uint8_t(key) | (down ? 0x80 : 0)));
}

void Writer::screenSize(std::uint64_t frame, engine::Vec2 size) {
  tag(Kind::ScreenSize, frame);
  putFloat(out_, size.x);
  putFloat(out_, size.y);
}

void Writer::request(std::uint64_t frame, std::string_view json) {
  tag(Kind::Request, frame);
  putString(out_, json);
}

void Writer::click(std::uint64_t frame, const std::vector<std::uint32_t>& path) {
  tag(Kind::Click, frame);
  putPath(out_, path);
}

void Writer::look(std::uint64_t frame, const std::vector<std::uint32_t>& path, engine::Vec3 point) {
  tag(Kind::Look, frame);
  putPath(out_, path);
  putFloat(out_, point.x);
  putFloat(out_, point.y);
  putFloat(out_, point.z);
}

void Writer::closeAd(std::uint64_t frame) { tag(Kind::CloseAd, frame); }

// The entries as copies from the last stored list and literal runs. A copy names where its source starts
// relative to where the last one ended, so that an entry that changed (a literal in the place of the old one), an
// object that came (a literal the old list skips) and one that went (a copy that jumps on) each cost a few bytes,
// and the hundreds of objects behind them copy on in one run. Ops: a count n with its low bit clear is a copy of
// n >> 1 entries followed by its source's step (zigzag); with the bit set, n >> 1 literal entries of two bytes.
std::ptrdiff_t Writer::sourceOf(const std::vector<std::uint64_t>& e, std::size_t i, std::size_t expected) const {
  constexpr std::size_t kWindow = 96;  // as far as a removed or added subtree usually shifts the rest
  const std::size_t n = lastEntries_.size();
  // The expected place is tried first so that unchanged lists copy on in one piece; after that the
  // nearest match wins, ahead before behind.
  if (expected < n && lastEntries_[expected] == e[i]) return std::ptrdiff_t(expected);
  for (std::size_t d = 1; d <= kWindow; ++d) {
    if (expected + d < n && lastEntries_[expected + d] == e[i]) return std::ptrdiff_t(expected + d);
    // The first test keeps the subtraction from wrapping, the second is needed because literals
    // can push `expected` past the end of the old list.
    if (d <= expected && expected - d < n && lastEntries_[expected - d] == e[i]) return std::ptrdiff_t(expected - d);
  }
  return -1;
}

// With A B C D stored last and A X C D now, this writes a copy of one (2, 0), a literal of one (3
// and two bytes), and a copy of two (4, 0). Against an empty last list everything is literal.
void Writer::hashBody(std::uint64_t total, std::uint32_t prefCount, const std::vector<std::uint64_t>& e) {
  putFixed(out_, total, 8);
  putVarint(out_, prefCount);
  const std::size_t n = e.size();
  putVarint(out_, n);
  std::size_t i = 0, expected = 0;
  while (i < n) {
    if (const std::ptrdiff_t s = sourceOf(e, i, expected); s >= 0) {
      std::size_t length = 1;
      while (i + length < n && std::size_t(s) + length < lastEntries_.size() &&
             lastEntries_[std::size_t(s) + length] == e[i + length])
        ++length;
      putVarint(out_, length << 1);
      putVarint(out_, zigzag(std::int64_t(s) - std::int64_t(expected)));
      i += length;
      expected = std::size_t(s) + length;
    } else {
      const std::size_t start = i;
      do {
        ++i;
        // Each literal is taken to replace one old entry, so the expected source moves on with it;
        // readHashBody counts the same way.
        ++expected;
      } while (i < n && sourceOf(e, i, expected) < 0);
      putVarint(out_, (i - start) << 1 | 1);
      for (std::size_t k = start; k < i; ++k) putFixed(out_, narrow(e[k]), 2);
    }
  }
  // Kept at full width, so a copy is chosen on all 64 bits even though the reader holds only the
  // narrowed entries.
  lastEntries_ = e;
}

void Writer::checkpoint(std::uint64_t frame, std::uint64_t total, std::uint32_t prefCount,
                        const std::vector<std::uint64_t>& entries) {
  tag(Kind::Checkpoint, frame);
  hashBody(total, prefCount, entries);
}

void Writer::note(std::uint64_t frame, NoteKind kind, std::uint64_t value) {
  tag(Kind::Note, frame);
  out_.push_back(char(kind));
  putFixed(out_, value, 8);
}

void Writer::end(std::uint64_t frame, std::uint64_t total, std::uint32_t prefCount,
                 const std::vector<std::uint64_t>& entries) {
  tag(Kind::End, frame);
  out_.push_back(1);
  hashBody(total, prefCount, entries);
}

// The 0 byte tells the reader that no hash follows; the other end() writes 1 and a hash.
void Writer::end(std::uint64_t frame) {
  tag(Kind::End, frame);
  out_.push_back(0);
}

// Gives the bytes that would finish a recording broken off at `from`, without touching a writer
// still at work. The fresh writer takes over the bits not yet filling a byte, so its end() can
// close the open run properly before the End record.
std::string Writer::endAfter(Tail tail, std::uint64_t from, std::uint64_t frame) {
  Writer w;
  w.lastFrame_ = from;
  w.bits_ = tail.bits;
  w.bitCount_ = tail.count;
  w.inRun_ = tail.run;
  w.end(frame);
  return std::move(w.out_);
}

// --- reading

std::optional<Reader> Reader::open(std::string bytes, std::string* why) {
  // The reason is stored only if the caller passed somewhere to put it.
  const auto refuse = [&](const std::string& reason) -> std::optional<Reader> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (!looksLikeRecording(bytes)) return refuse("it is not a Checkpoint recording (no \"CKRP\" at its start)");
  Reader r;
  Cursor c{bytes, kMagic.size()};
  std::uint64_t version = 0;
  if (!c.varint(version)) return refuse("its header is cut short");
  // Checked before any other field, since the layout after it is known for this version alone.
  if (version != kFormatVersion)
    return refuse("it is a recording in format version " + std::to_string(version) + "; this game reads format version " +
                  std::to_string(kFormatVersion) + " (replay it with the build that made it)");
  Header& h = r.header_;
  h.version = std::uint32_t(version);
  std::uint8_t flags = 0, adMode = 0, fallback = 0;
  std::uint64_t hashEvery = 0, files = 0, prefs = 0;
  if (!c.string(h.recordedBy) || !c.string(h.identifier) || !c.string(h.productName) || !c.byte(flags) ||
      !c.byte(adMode) || !c.byte(fallback) || !c.varint(hashEvery) || !c.varint(files) || files > 4096)
    return refuse("its header is damaged");
  h.networkReachable = flags & 1;
  h.adsTestPanel = flags & 2;
  // Checked while still plain bytes, before the casts below turn them into enums.
  if (adMode > std::uint8_t(platform::AdMode::Manual) ||
      fallback > std::uint8_t(engine::PrefsStore::Fallback::Unavailable) || hashEvery == 0 || hashEvery > 1u << 30)
    return refuse("its header is damaged");
  h.adMode = platform::AdMode(adMode);
  h.storeFallback = engine::PrefsStore::Fallback(fallback);
  h.hashEvery = std::uint32_t(hashEvery);
  for (std::uint64_t i = 0; i < files; ++i) {
    LevelFileDigest d;
    if (!c.string(d.name, 4096) || !c.fixed(d.digest, 8)) return refuse("its header is damaged");
    h.levelFiles.push_back(std::move(d));
  }
  if (!c.varint(prefs) || prefs > 1u << 16) return refuse("its header is damaged");
  for (std::uint64_t i = 0; i < prefs; ++i) {
    engine::PrefEntry e;
    std::uint8_t type = 0;
    if (!c.string(e.key, 4096) || !c.byte(type)) return refuse("its header is damaged");
    if (type == 0) {
      std::uint64_t v = 0;
      if (!c.varint(v)) return refuse("its header is damaged");
      const std::int64_t value = unzigzag(v);
      // The varint can hold 64 bits, so a value outside int32 is damage and not something to
      // truncate.
      if (value < INT32_MIN || value > INT32_MAX) return refuse("its header is damaged");
      e.value = std::int32_t(value);
    } else if (type == 1) {
      float f = 0;
      if (!c.floating(f)) return refuse("its header is damaged");
      e.value = f;
    } else {
      return refuse("its header is damaged");
    }
    h.prefs.push_back(std::move(e));
  }
  r.at_ = c.at;
  // Ends the use of the cursor, which was a view into this string; next() makes a new one over
  // bytes_.
  r.bytes_ = std::move(bytes);
  return r;
}

// Rebuilds the list from the copies and literals of Writer::hashBody, with entries narrowed to 16
// bits. at_ and lastEntries_ change only on success.
bool Reader::readHashBody(StoredHash& hash) {
  Cursor c{bytes_, at_};
  std::uint64_t n = 0, prefs = 0;
  if (!c.fixed(hash.total, 8) || !c.varint(prefs) || !c.varint(n) || n > 1u << 24 || prefs > n) return false;
  hash.prefCount = std::uint32_t(prefs);
  hash.entries.clear();
  hash.entries.reserve(n);
  std::size_t expected = 0;
  while (hash.entries.size() < n) {
    std::uint64_t op = 0;
    if (!c.varint(op)) return false;
    const std::uint64_t length = op >> 1;
    // The writer never emits an empty op, and one reaching past the n entries announced is damage.
    if (length == 0 || length > n - hash.entries.size()) return false;
    if (op & 1) {
      for (std::uint64_t k = 0; k < length; ++k) {
        std::uint64_t v = 0;
        if (!c.fixed(v, 2)) return false;
        hash.entries.push_back(std::uint16_t(v));
      }
      expected += length;
    } else {
      std::uint64_t step = 0;
      if (!c.varint(step)) return false;
      const std::int64_t source = std::int64_t(expected) + unzigzag(step);
      // A copy must lie wholly inside the previous list; the first hash has none, so it can hold
      // only literals.
      if (source < 0 || std::uint64_t(source) + length > lastEntries_.size()) return false;
      hash.entries.insert(hash.entries.end(), lastEntries_.begin() + source,
                          lastEntries_.begin() + source + std::int64_t(length));
      expected = std::size_t(source) + length;
    }
  }
  at_ = c.at;
  lastEntries_ = hash.entries;
  return true;
}

// Has three outcomes: true with a move in r; false with cut unset when the run ended as it should;
// false with cut set when the bits ran out or made no sense.
bool Reader::runMove(Record& r, bool& cut) {
  BitCursor b{bytes_, bitAt_};
  cut = true;
  std::uint64_t frame = lastFrame_, n = groupLeft_;
  // Moves left in the group share its frame; only when none are left does a new group's code
  // follow.
  if (n == 0) {
    unsigned bit = 0;
    std::uint64_t step = 1;
    n = runCount_;
    if (!b.bit(bit)) return false;
    if (!bit) {
      if (!b.bit(bit)) return false;
      if (bit) {
        n = runCount_ + 1;
      } else {
        if (!b.bit(bit)) return false;
        if (bit) {
          // One fewer than a single move would be an empty group, which the writer never stores.
          if (runCount_ < 2) return false;
          n = runCount_ - 1;
        } else {
          if (!b.bit(bit)) return false;
          if (bit) {  // the run's end: whole records again from the next byte
            inRun_ = false;
            at_ = (b.at + 7) / 8;
            cut = false;
            return false;
          }
          // The count is stored less one, so the check comes before the increment.
          if (!b.expGolomb(step) || !b.expGolomb(n) || n >= kMaxGroup) return false;
          ++n;
        }
      }
    }
    frame = lastFrame_ + step;
    runCount_ = n;
  }
  std::uint64_t zx = 0, zy = 0;
  // x before y, each with its own model, and each updated before its next use, exactly as
  // writeGroup does.
  if (!b.rice(zx, runX_.parameter())) return false;
  const std::int64_t sx = runX_.last + unzigzag(zx);
  runX_.update(zx, sx);
  if (!b.rice(zy, runY_.parameter())) return false;
  const std::int64_t sy = runY_.last + unzigzag(zy);
  runY_.update(zy, sy);
  engine::Vec2 position;
  if (runUnit_ == RunUnit::Floats) {
    const std::int64_t ox = std::int64_t(runFloatX_) + sx, oy = std::int64_t(runFloatY_) + sy;
    // A sum outside 32 bits names no float, so the run is damaged.
    if (ox < 0 || ox > 0xffffffffll || oy < 0 || oy > 0xffffffffll) return false;
    runFloatX_ = std::uint32_t(ox);
    runFloatY_ = std::uint32_t(oy);
    position = {floatFromOrdered(runFloatX_), floatFromOrdered(runFloatY_)};
    lastX_ = nearestStep(position.x);
    lastY_ = nearestStep(position.y);
  } else {
    const std::int64_t scale = runUnit_ == RunUnit::Pixels ? 16 : 1;
    lastX_ += sx * scale;
    lastY_ += sy * scale;
    position = {float(lastX_) / kSteps, float(lastY_) / kSteps};
  }
  // Only here, with the whole move read, do the bit position and frame move on.
  groupLeft_ = n - 1;
  bitAt_ = b.at;
  lastFrame_ = frame;
  r = Record{};
  r.kind = Kind::PointerMove;
  r.gesture = engine::PointerGesture::Move;
  r.frame = frame;
  r.position = position;
  cut = false;
  return true;
}

// Returns false at the End record, at damage and where the bytes simply stop; ended_ and cutShort_
// keep these apart. Once either is set, it stays false.
bool Reader::next(Record& r) {
  if (ended_ || cutShort_) return false;
  if (inRun_) {
    bool cut = false;
    // False without a cut means the run just ended and at_ points at the byte after it, so reading
    // goes on with an ordinary tag below.
    if (runMove(r, cut)) return true;
    if (cut) {
      cutShort_ = true;
      return false;
    }
  }
  if (at_ >= bytes_.size()) return false;
  const std::size_t start = at_;
  const auto cut = [&] {
    // Goes back to the start of the broken record, so that at_ marks the end of the last one read
    // whole.
    at_ = start;
    cutShort_ = true;
    return false;
  };
  Cursor c{bytes_, at_};
  std::uint8_t t = 0;
  c.byte(t);
  std::uint64_t delta = t >> 4;
  if (delta == 15) {
    std::uint64_t more = 0;
    if (!c.varint(more)) return cut();
    delta += more;
  }
  r = Record{};
  r.kind = Kind(t & 0x0f);
  r.frame = lastFrame_ + delta;
  using engine::PointerGesture;
  switch (r.kind) {
    case Kind::Mark:
    case Kind::CloseAd:
      break;
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp: {
      std::uint64_t dx = 0, dy = 0;
      if (!c.varint(dx) || !c.varint(dy)) return cut();
      // The low bit of the first count gives the unit of both steps.
      const std::int64_t unit = (dx & 1) ? 16 : 1;
      lastX_ += unzigzag(dx >> 1) * unit;
      lastY_ += unzigzag(dy) * unit;
      r.gesture = r.kind == Kind::PointerDown ? PointerGesture::Down
                  : r.kind == Kind::PointerUp ? PointerGesture::Up
                                              : PointerGesture::Move;
      r.position = {float(lastX_) / kSteps, float(lastY_) / kSteps};
      break;
    }
    case Kind::PointerExact: {
      std::uint8_t g = 0;
      if (!c.byte(g) || !c.floating(r.position.x) || !c.floating(r.position.y)) return cut();
      if (g > std::uint8_t(PointerGesture::Up)) return cut();
      r.gesture = PointerGesture(g);
      lastX_ = nearestStep(r.position.x);
      lastY_ = nearestStep(r.position.y);
      break;
    }
    case Kind::PointerRun: {
      BitCursor b{bytes_, c.at * 8};
      std::uint64_t unit = 0, n = 0;
      if (!b.bits(unit, 2) || unit > std::uint64_t(RunUnit::Floats) || !b.expGolomb(n) || n >= kMaxGroup)
        return cut();
      // From here bitAt_ tracks the reading, while at_ stays on the run's tag until the end code
      // moves it past the run.
      inRun_ = true;
      bitAt_ = b.at;
      runUnit_ = RunUnit(unit);
      runFloatX_ = orderedFrom(float(lastX_) / kSteps);
      runFloatY_ = orderedFrom(float(lastY_) / kSteps);
      groupLeft_ = runCount_ = n + 1;
      runX_ = runY_ = StepModel{};
      // Set before runMove, which takes the frame of the opening group's moves from it.
      lastFrame_ = r.frame;
      bool cutRun = false;
      // The opening group has at least one move, so the caller gets a PointerMove here and never
      // sees the run itself.
      if (!runMove(r, cutRun)) return cut();
      return true;
    }
    case Kind::PointerOther: {
      std::uint8_t g = 0;
      if (!c.byte(g) || (g != std::uint8_t(PointerGesture::Cancel) && g != std::uint8_t(PointerGesture::Back)))
        return cut();
      r.gesture = PointerGesture(g);
      break;
    }
    case Kind::Key: {
      std::uint8_t k = 0;
      if (!c.byte(k) || (k & 0x7f) >= std::uint8_t(engine::Key::Count)) return cut();
      r.key = engine::Key(k & 0x7f);
      r.down = k & 0x80;
      break;
    }
    case Kind::ScreenSize:
      if (!c.floating(r.position.x) || !c.floating(r.position.y)) return cut();
      break;
    case Kind::Request:
      if (!c.string(r.text)) return cut();
      break;
    case Kind::Click:
      if (!c.path(r.path)) return cut();
      break;
    case Kind::Look:
      if (!c.path(r.path) || !c.floating(r.point.x) || !c.floating(r.point.y) || !c.floating(r.point.z)) return cut();
      break;
    case Kind::Note: {
      std::uint8_t n = 0;
      if (!c.byte(n) || n > std::uint8_t(NoteKind::FontDigest) || !c.fixed(r.value, 8)) return cut();
      r.note = NoteKind(n);
      break;
    }
    case Kind::Checkpoint:
    case Kind::End: {
      // Only an End record stores this byte; a checkpoint has a hash without saying so.
      std::uint8_t hasHash = 1;
      if (r.kind == Kind::End && !c.byte(hasHash)) return cut();
      if (hasHash) {
        // readHashBody reads from at_, not from this cursor, so the position is handed over and
        // then taken back.
        at_ = c.at;
        StoredHash h;
        if (!readHashBody(h)) return cut();
        r.hash = std::move(h);
        c.at = at_;
      }
      // Bytes after an End record are not read.
      if (r.kind == Kind::End) ended_ = true;
      break;
    }
  }
  at_ = c.at;
  lastFrame_ = r.frame;
  return true;
}

}  // namespace app::replay
