// Runs inside the game's module before main: the saves live in the browser's IndexedDB, mounted
// at /documents and read in before the game opens its files, and written back after every save.
// Where the browser has no IndexedDB, refuses it, runs out of room or never answers, the game
// plays on from memory and the page says once that this visit's progress will not be kept
// (Module.grimtrailStorageLost, set by the page).
// A page served beside a leaderboard server names it in its address:
// index.html?leaderboardServer=http://HOST:PORT. Only a plain http address on the host that
// served the page is taken, so that a link can point the game at no one else's server; the game
// checks it again and logs it.
(function () {
  var wanted = null;
  try {
    wanted = new URLSearchParams(location.search).get('leaderboardServer');
  } catch (e) {
    return;
  }
  if (wanted === null) return;
  var url = null;
  try {
    url = new URL(wanted);
  } catch (e) {
    url = null;
  }
  var plain = url && url.protocol === 'http:' && !url.username && !url.password &&
      url.pathname === '/' && !url.search && !url.hash && /^http:\/\/[^/?#@]+\/?$/.test(wanted);
  if (!plain || url.hostname !== location.hostname) {
    (Module['printErr'] || console.log)('web: leaderboardServer ' + JSON.stringify(String(wanted).slice(0, 200)) +
        ' is not used: only http://' + location.hostname + ':PORT, on the host that served this page');
    return;
  }
  var args = Module['arguments'] || [];
  Module['arguments'] = args.concat(['--leaderboard-server', url.origin]);
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/documents';
  // How long a read or a write of the browser's storage may take before it counts as lost: a
  // full store has been seen never to answer at all.
  var patienceMs = Module['grimtrailStoragePatienceMs'] || 8000;
  FS.mkdir(dir);
  // kept: the saves reach the browser's storage; writes: how many write-backs it took;
  // problem: why they do not, once they do not.
  var storage = { kept: false, writes: 0, problem: '' };
  Module['grimtrailStorage'] = storage;

  function lost(problem, detail) {
    if (storage.problem) return;
    storage.kept = false;
    storage.problem = problem;
    err('web: the saves cannot be kept in this browser: ' + problem + (detail ? ' (' + detail + ')' : '') +
        '; the game plays on, and this visit\'s progress lasts until the page closes');
    if (Module['grimtrailStorageLost']) Module['grimtrailStorageLost'](problem);
  }

  // Runs FS.syncfs and calls back once, with an error text or null: a call that has not answered
  // within the patience counts as failed, and a late answer is dropped.
  function sync(populate, done) {
    var answered = false;
    var timer = setTimeout(function () {
      if (answered) return;
      answered = true;
      done('no answer within ' + patienceMs / 1000 + ' s');
    }, patienceMs);
    function finish(e) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      done(e ? String(e && e.message ? e.message : e) : null);
    }
    try {
      FS.syncfs(populate, finish);
    } catch (e) {
      finish(e || 'refused');
    }
  }

  var db = null;
  try {
    db = typeof indexedDB !== 'undefined' ? indexedDB : window.indexedDB;
  } catch (e) {
    db = null;  // some embedded browsers throw on the very name
  }
  if (!db) {
    lost('this browser has no IndexedDB');
    return;
  }
  // IDBFS hands a failed write on as `this.error` of an arrow function, which is nothing: a write
  // refused (a full store among them) would count as done. Its writes report the request's own
  // error instead.
  IDBFS.storeRemoteEntry = function (store, path, entry, callback) {
    var req;
    try {
      req = store.put(entry, path);
    } catch (e) {
      callback(e);
      return;
    }
    req.onsuccess = function () { callback(null); };
    req.onerror = function (e) {
      e.preventDefault();
      callback(req.error || new Error('the write was refused'));
    };
  };
  IDBFS.removeRemoteEntry = function (store, path, callback) {
    var req;
    try {
      req = store['delete'](path);
    } catch (e) {
      callback(e);
      return;
    }
    req.onsuccess = function () { callback(null); };
    req.onerror = function (e) {
      e.preventDefault();
      callback(req.error || new Error('the removal was refused'));
    };
  };
  FS.mount(IDBFS, {}, dir);
  addRunDependency('grimtrail-saves');
  // The store is tried on its own first: a browser that refuses it may answer the opening with
  // an error that IDBFS takes for success.
  var probe = false;
  function probed(problem) {
    if (probe) return;
    probe = true;
    if (problem) {
      lost(problem);
      removeRunDependency('grimtrail-saves');
      return;
    }
    sync(true, function (e) {
      if (e) lost('its storage could not be read', e);
      else storage.kept = true;
      removeRunDependency('grimtrail-saves');
    });
  }
  setTimeout(function () { probed('its storage did not answer'); }, patienceMs);
  try {
    var req = db.open('grimtrail-storage-check', 1);
    req.onsuccess = function () {
      req.result.close();
      probed(null);
    };
    req.onerror = function (e) {
      e.preventDefault();
      probed('it refused storage to this page');
    };
    req.onblocked = function () { probed('its storage is held by another page'); };
  } catch (e) {
    probed('it refused storage to this page');
  }

  // A save is written to a temporary file and renamed over the old one; a corrupt file is
  // renamed aside and a finished game's save removed. Each of those ends with the files in a
  // state worth keeping, so each is written back at once, in the caller's event handler (the
  // page's suspend among them). Writes that come while one is on its way are gathered into the
  // next.
  var busy = false, again = false;
  function writeBack() {
    if (!storage.kept) return;
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    sync(false, function (e) {
      busy = false;
      if (e) {
        lost(/^no answer/.test(e) ? 'its storage does not answer' :
             /quota|space|full/i.test(e) ? 'its storage is full' : 'its storage refused the saves', e);
        return;
      }
      storage.writes++;
      if (again) {
        again = false;
        writeBack();
      }
    });
  }
  Module['grimtrailWriteBack'] = writeBack;
  function watching(name) {
    var original = FS[name];
    FS[name] = function (a, b) {
      var result = original.apply(FS, arguments);
      if (String(b || a).indexOf(dir + '/') === 0) writeBack();
      return result;
    };
  }
  watching('rename');
  watching('unlink');
});
