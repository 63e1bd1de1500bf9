// The IndexedDB side of the browser's preferences: what the preload found, the in-memory copy that reads use,
// and one IndexedDB transaction per commit.
#include "engine/prefs/indexeddb_prefs_store.h"

#include <emscripten.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/text/log_text.h"
#include "engine/text/parse_number.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// What the preload found for `name`, as JSON: {"error": text, "kind": ""|"full"|"locked"|"unavailable",
// "entries": [[key, "int"|"float", value text]], "setAside": [key]}, or null when the page did not read that
// database.
EM_JS(char*, checkpoint_prefs_loaded, (const char* name), {
  var all = Module["checkpointPrefs"];
  var state = all && all[UTF8ToString(name)];
  var out = "null";
  if (!state && typeof indexedDB === "undefined") {
    out = JSON.stringify({error: "this JavaScript host offers no IndexedDB", kind: "unavailable", entries: [],
                          setAside: []});
  } else if (state) {
    out = JSON.stringify({
      error: state.error || (state.db ? "" : "the database is closed"),
      kind: state.kind || (state.db ? "" : "unavailable"),
      entries: state.entries.map(function (e) { return [e[0], e[1], String(e[2])]; }),
      setAside: state.setAside
    });
  }
  var bytes = lengthBytesUTF8(out) + 1;
  var copy = _malloc(bytes);
  stringToUTF8(out, copy, bytes);
  return copy;
});

// Starts one readwrite transaction; the puts that follow in the same call from C++ belong to it.
EM_JS(int, checkpoint_prefs_begin, (const char* name, int strict), {
  var state = Module["checkpointPrefs"][UTF8ToString(name)];
  if (!state || !state.db) return 0;
  try {
    var tx = state.db.transaction("prefs", "readwrite", {durability: strict ? "strict" : "default"});
    tx.onabort = function () {
      state.failures.push(tx.error ? tx.error.name + ": " + tx.error.message : "the transaction was aborted");
    };
    state.tx = tx;
    state.store = tx.objectStore("prefs");
    return 1;
  } catch (e) {
    state.failures.push(String(e.name || "") + ": " + String(e.message || e));
    return 0;
  }
});

EM_JS(void, checkpoint_prefs_put, (const char* name, const char* key, int isFloat, double value), {
  var state = Module["checkpointPrefs"][UTF8ToString(name)];
  try {
    state.store.put({type: isFloat ? "float" : "int", value: value}, UTF8ToString(key));
  } catch (e) {
    state.failures.push(String(e.name || "") + ": " + String(e.message || e));
  }
});

// Commits at once: waiting for the end of the event would leave a window in which closing the tab drops it.
EM_JS(void, checkpoint_prefs_commit, (const char* name), {
  var state = Module["checkpointPrefs"][UTF8ToString(name)];
  var tx = state.tx;
  state.tx = state.store = null;
  try {
    if (tx.commit) tx.commit();
  } catch (e) {
    state.failures.push(String(e.name || "") + ": " + String(e.message || e));
  }
});

// What the browser reported lost since the last call, as a JSON array of texts, or null.
EM_JS(char*, checkpoint_prefs_failures, (const char* name), {
  var state = Module["checkpointPrefs"] && Module["checkpointPrefs"][UTF8ToString(name)];
  if (!state || state.failures.length == 0) return 0;
  var out = JSON.stringify(state.failures.splice(0));
  var bytes = lengthBytesUTF8(out) + 1;
  var copy = _malloc(bytes);
  stringToUTF8(out, copy, bytes);
  return copy;
});

std::string logQuoted(std::string_view text) { return "\"" + escapedForLog(text) + "\""; }

// Takes a malloc'd string from JavaScript.
std::string takeString(char* text) {
  if (!text) return {};
  std::string out(text);
  std::free(text);
  return out;
}

constexpr const char* kNotSaved = "preferences will not be saved this session";

// What the preload's "kind" of failure means for the game.
PrefsStore::Fallback fallbackFor(const std::string& kind) {
  if (kind == "full") return PrefsStore::Fallback::DiskFull;
  if (kind == "locked") return PrefsStore::Fallback::Locked;
  return PrefsStore::Fallback::Unavailable;
}

// A write the browser refused because the site's storage quota is used up.
bool quotaFull(std::string_view failure) { return failure.rfind("QuotaExceededError", 0) == 0; }

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, Log& log) {
  return IndexedDbPrefsStore::open(file, log);
}
std::unique_ptr<PrefsStore> PrefsStore::openInMemory(Log& log) { return IndexedDbPrefsStore::openInMemory(log); }

IndexedDbPrefsStore::IndexedDbPrefsStore(fs::path name, Log& log, bool persistent)
    : PrefsStore(std::move(name), persistent), log_(log) {}

IndexedDbPrefsStore::~IndexedDbPrefsStore() = default;

std::unique_ptr<PrefsStore> IndexedDbPrefsStore::openInMemory(Log& log) { return memoryStore(log); }

std::unique_ptr<IndexedDbPrefsStore> IndexedDbPrefsStore::memoryStore(Log& log, Fallback why) {
  std::unique_ptr<IndexedDbPrefsStore> store(new IndexedDbPrefsStore(":memory:", log, false));
  store->setFallback(why);
  return store;
}

std::unique_ptr<PrefsStore> IndexedDbPrefsStore::open(const fs::path& name, Log& log) {
  const std::string text = takeString(checkpoint_prefs_loaded(name.c_str()));
  const std::string label = "the browser's store " + logQuoted(name.string());
  nlohmann::json loaded;
  try {
    loaded = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    log.error("Preferences: " + label + " could not be read (" + e.what() + "); " + kNotSaved);
    return memoryStore(log, Fallback::Unavailable);
  }
  if (loaded.is_null()) {
    log.error("Preferences: " + label + " was not read before the game started; " + kNotSaved);
    return memoryStore(log, Fallback::Unavailable);
  }
  if (const std::string error = loaded.value("error", std::string()); !error.empty()) {
    const Fallback why = fallbackFor(loaded.value("kind", std::string()));
    const char* full = why == Fallback::DiskFull ? "the site's storage is full: " : "";
    log.error("Preferences: could not open " + label + " (" + full + escapedForLog(error) + "); " + kNotSaved);
    return memoryStore(log, why);
  }
  std::unique_ptr<IndexedDbPrefsStore> store(new IndexedDbPrefsStore(name, log, true));
  std::vector<std::string> setAside;
  for (const auto& key : loaded.at("setAside")) setAside.push_back(key.get<std::string>());
  for (const auto& entry : loaded.at("entries")) {
    const auto key = entry.at(0).get<std::string>();
    const auto type = entry.at(1).get<std::string>();
    const auto value = entry.at(2).get<std::string>();
    if (type == "float") {
      if (const auto f = parseFloat(value)) {
        store->values_[key] = *f;
        continue;
      }
    } else {
      int32_t i = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), i);
      if (ec == std::errc() && end == value.data() + value.size()) {
        store->values_[key] = i;
        continue;
      }
    }
    setAside.push_back(key);  // the preload checked it; this is only reached if the two disagree
  }
  if (!setAside.empty()) {
    std::string keys;
    for (const std::string& k : setAside) keys += (keys.empty() ? "" : ", ") + logQuoted(k);
    log.error("Preferences: " + std::to_string(setAside.size()) + " stored value" + (setAside.size() == 1 ? "" : "s") +
              " in " + label + " were not the game's (" + keys +
              "); moved them aside to its \"aside\" store and started those keys from their defaults");
  }
  return store;
}

int32_t IndexedDbPrefsStore::getInt(std::string_view key, int32_t fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : fallback;
}

float IndexedDbPrefsStore::getFloat(std::string_view key, float fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

bool IndexedDbPrefsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void IndexedDbPrefsStore::setInt(std::string_view key, int32_t value) { write(key, value); }

void IndexedDbPrefsStore::setFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    log_.error("Preferences: refused to save NaN under " + logQuoted(key) + "; the key keeps its value");
    return;
  }
  write(key, value);
}

void IndexedDbPrefsStore::write(std::string_view key, Value value) {
  values_[std::string(key)] = value;
  PrefEntry entry{std::string(key), value};
  if (inTransaction()) {
    pending_.push_back(std::move(entry));
    return;
  }
  if (persistent()) send({entry}, false);
}

bool IndexedDbPrefsStore::send(const std::vector<PrefEntry>& writes, bool strict) {
  reportFailures();
  // A failure learnt just now may have moved the run to memory, where these writes have landed already.
  if (!persistent()) return true;
  const char* name = path().c_str();
  if (!checkpoint_prefs_begin(name, strict ? 1 : 0)) {
    reportFailures();
    return false;
  }
  for (const PrefEntry& e : writes) {
    if (const auto* i = std::get_if<int32_t>(&e.value))
      checkpoint_prefs_put(name, e.key.c_str(), 0, double(*i));
    else
      checkpoint_prefs_put(name, e.key.c_str(), 1, double(std::get<float>(e.value)));
  }
  checkpoint_prefs_commit(name);
  return true;
}

void IndexedDbPrefsStore::reportFailures() {
  if (!persistent()) return;
  const std::string text = takeString(checkpoint_prefs_failures(path().c_str()));
  if (text.empty()) return;
  nlohmann::json failures = nlohmann::json::parse(text, nullptr, false);
  if (!failures.is_array()) return;
  for (const auto& f : failures) {
    const std::string failure = f.is_string() ? f.get<std::string>() : f.dump();
    // The quota, as a full disk for the SQLite store: the run goes on in memory, where what was refused still
    // reads as written, and the store keeps what it held for the next start.
    if (quotaFull(failure)) {
      moveToMemory(failure);
      return;
    }
    if (failure == lastFailure_) continue;
    log_.error("Preferences: the browser did not save a write to " + logQuoted(path().string()) + " (" +
               escapedForLog(failure) + "); it is lost");
    lastFailure_ = failure;
  }
}

// Reads never left memory, so going on there only stops the writes to the browser's database.
void IndexedDbPrefsStore::moveToMemory(const std::string& reason) {
  log_.error("Preferences: the browser's storage holding " + logQuoted(path().string()) + " is full (" +
             escapedForLog(reason, 300) + "); from now on " + kNotSaved + ": the game goes on in memory from the " +
             std::to_string(values_.size()) + " keys it holds, and the store keeps what it last saved for the next start");
  nowOnMemory(Fallback::DiskFull);
  lastFailure_.clear();
}

bool IndexedDbPrefsStore::flush() {
  if (!persistent()) return false;
  // An empty transaction of strict durability after the others: the browser is asked to sync the store.
  const bool asked = send({}, true);
  reportFailures();
  return asked && persistent();  // false once a full quota has moved the run to memory
}

std::vector<PrefEntry> IndexedDbPrefsStore::entries() const {
  std::vector<PrefEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;  // std::map keeps the keys in byte order, as the SQLite store lists them
}

void IndexedDbPrefsStore::forEachEntry(
    const std::function<void(std::string_view key, std::variant<int32_t, float> value)>& visit) const {
  for (const auto& [key, value] : values_) visit(key, value);
}

void IndexedDbPrefsStore::beginTransaction() {
  before_ = values_;
  pending_.clear();
}

bool IndexedDbPrefsStore::endTransaction(bool commit) {
  std::vector<PrefEntry> writes = std::move(pending_);
  pending_.clear();
  if (!commit) {
    values_ = std::move(before_);
    return false;
  }
  if (!persistent() || writes.empty() || send(writes, false)) {
    before_.clear();
    return true;
  }
  values_ = std::move(before_);  // none of them landed, so none of them may be read
  log_.error("Preferences: could not start a transaction in " + logQuoted(path().string()) +
             "; none of its writes were saved");
  return false;
}

}  // namespace engine
