// The page's side inside the module: the browser's database mounted at /data
// before the game starts, and written through whenever the game stores a file.
var sdStorage = {ok: false, busy: false, again: false, warned: false, waiters: []};
Module['sdStorage'] = sdStorage;

sdStorage.warn = function (why) {
  if (sdStorage.warned) return;
  sdStorage.warned = true;
  console.warn('School Day: this browser keeps nothing between visits (' + why + '); the game plays on');
};

sdStorage.settle = function () {
  if (sdStorage.busy || sdStorage.again) return;
  var w = sdStorage.waiters;
  sdStorage.waiters = [];
  w.forEach(function (f) { f(); });
};

// One copy at a time; a store during a copy gets one more copy after it.
sdStorage.sync = function () {
  if (!sdStorage.ok) return;
  if (sdStorage.busy) { sdStorage.again = true; return; }
  sdStorage.busy = true;
  FS.syncfs(false, function (err) {
    sdStorage.busy = false;
    if (err) sdStorage.warn('cannot write: ' + err);
    if (sdStorage.again) { sdStorage.again = false; sdStorage.sync(); return; }
    sdStorage.settle();
  });
};

// Resolves once everything stored so far is in the database.
sdStorage.flushed = function () {
  return new Promise(function (resolve) {
    sdStorage.waiters.push(resolve);
    sdStorage.settle();
  });
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    sdStorage.warn(e);
    return;
  }
  addRunDependency('sd-storage');
  var done = false;
  var finish = function (err) {
    if (done) return;
    done = true;
    if (err) sdStorage.warn(err && err.message ? err.message : err);
    else sdStorage.ok = true;
    removeRunDependency('sd-storage');
  };
  try {
    FS.syncfs(true, finish);
  } catch (e) {
    finish(e);
  }
});
