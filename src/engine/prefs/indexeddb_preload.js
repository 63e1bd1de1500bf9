// The browser's stored preferences, read whole before the game starts (a --pre-js of the page's module).
//
// IndexedDB answers only asynchronously and the game reads its preferences synchronously, so every database the
// page names in Module.checkpointPrefsDatabases is opened and read here, holding back main() with a run
// dependency until it is. What is found is checked record by record: a record that is not one of ours (not a
// string key, not {type: 'int'|'float', value: number} with an int32 or a float) is moved, in the same
// transaction, to the database's "aside" store, kept as it was, never deleted; the C++ store
// (indexeddb_prefs_store.cpp) logs one line about it. Writes are then the C++ store's: one IndexedDB transaction
// per commit, committed at once, so that a tab closed right after a purchase keeps it whole or not at all.
var checkpointPrefsOpen = (function () {
  var kVersion = 1;
  function isOurs(key, record) {
    if (typeof key !== 'string' || record === null || typeof record !== 'object') return false;
    var v = record.value;
    if (typeof v !== 'number' || Number.isNaN(v)) return false;
    if (record.type === 'int') return Number.isInteger(v) && v >= -2147483648 && v <= 2147483647;
    if (record.type === 'float') return Math.fround(v) === v || !Number.isFinite(v);
    return false;
  }
  // What a failure means for the game (PrefsStore::Fallback): 'full' when the site's storage quota is used up,
  // 'locked' when another tab holds the store, 'unavailable' for anything else.
  function kindOf(e) {
    return e && e.name === 'QuotaExceededError' ? 'full' : 'unavailable';
  }
  function describe(e) {
    return e && (e.name || e.message) ? String(e.name || '') + (e.message ? ': ' + e.message : '') : String(e);
  }
  function open(name, done) {
    var state = {name: name, db: null, entries: [], setAside: [], error: '', kind: '', failures: []};
    var finished = false;
    var reply = done;
    done = function (s) {  // onblocked may be followed by onsuccess or onerror: answer once
      if (finished) return;
      finished = true;
      reply(s);
    };
    if (typeof indexedDB === 'undefined') {
      state.error = 'this browser offers no IndexedDB';
      state.kind = 'unavailable';
      return done(state);
    }
    var request;
    try {
      request = indexedDB.open(name, kVersion);
    } catch (e) {
      state.error = describe(e);
      state.kind = kindOf(e);
      return done(state);
    }
    request.onupgradeneeded = function () {
      var db = request.result;
      if (!db.objectStoreNames.contains('prefs')) db.createObjectStore('prefs');
      if (!db.objectStoreNames.contains('aside')) db.createObjectStore('aside');
    };
    request.onerror = function () {
      state.error = describe(request.error);
      state.kind = kindOf(request.error);
      done(state);
    };
    request.onblocked = function () {
      state.error = 'another tab of the game holds an older version of the store open';
      state.kind = 'locked';
      done(state);
    };
    request.onsuccess = function () {
      var db = request.result;
      if (!db.objectStoreNames.contains('prefs') || !db.objectStoreNames.contains('aside')) {
        state.error = 'the database is not one of ours (it lacks the prefs and aside stores)';
        state.kind = 'unavailable';
        db.close();
        return done(state);
      }
      var tx = db.transaction(['prefs', 'aside'], 'readwrite');
      var prefs = tx.objectStore('prefs');
      var aside = tx.objectStore('aside');
      var found = new Date().toISOString();
      prefs.openCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (!cursor) return;
        if (isOurs(cursor.key, cursor.value)) {
          state.entries.push([cursor.key, cursor.value.type, cursor.value.value]);
        } else {
          var label = typeof cursor.key === 'string' ? cursor.key : String(cursor.key);
          state.setAside.push(label);
          aside.put({key: cursor.key, value: cursor.value, found: found}, label + ' @ ' + found);
          cursor.delete();
        }
        cursor.continue();
      };
      tx.oncomplete = function () {
        state.db = db;
        // Another tab of a newer game asking for a new version: let it have the store rather than block it.
        db.onversionchange = function () {
          db.close();
          state.db = null;
          state.failures.push('the store was closed for a newer version of the game in another tab');
        };
        done(state);
      };
      tx.onerror = tx.onabort = function () {
        state.error = describe(tx.error);
        state.kind = kindOf(tx.error);
        state.entries = [];
        state.setAside = [];
        db.close();
        done(state);
      };
    };
  }
  // One tab of the game at a time has the store, as one copy of the desktop game has its file: a second tab
  // would keep its own copy of the values and write over the first's purchases. The lock (Web Locks) is held for
  // as long as the page lives; a browser without Web Locks opens the store unguarded.
  return function (name, done) {
    if (typeof navigator === 'undefined' || !navigator.locks || !navigator.locks.request) return open(name, done);
    navigator.locks.request('checkpoint-prefs:' + name, {ifAvailable: true}, function (lock) {
      if (!lock) {
        done({name: name, db: null, entries: [], setAside: [], failures: [], kind: 'locked',
              error: 'the game is open in another tab or window, which holds the store'});
        return;
      }
      open(name, done);
      return new Promise(function () {});  // never released: the page's end releases it
    }).catch(function (e) {
      open(name, done);
    });
  };
})();

// The game keeps its preferences at /data/preferences.db (web_main.cpp's data directory); a page may name others.
// Run before main() as a pre-run step: only from there does a run dependency hold main() back.
Module['checkpointPrefs'] = Module['checkpointPrefs'] || {};
Module['checkpointPrefsDatabases'] = Module['checkpointPrefsDatabases'] || ['/data/preferences.db'];
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  Module['checkpointPrefsDatabases'].forEach(function (name) {
    var dependency = 'checkpoint-prefs:' + name;
    addRunDependency(dependency);
    checkpointPrefsOpen(name, function (state) {
      Module['checkpointPrefs'][name] = state;
      removeRunDependency(dependency);
    });
  });
});
