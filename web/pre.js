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

// The pack comes in two parts: the title's files before the game starts, the
// rest while the title is up. A part's files are written into /assets only
// once all of it has arrived, so the game never reads a file half there.
var sdPack = {restArrived: false};
Module['sdPack'] = sdPack;

sdPack.fetchPart = function (part, progress) {
  return fetch('pack-' + part + '.json').then(function (r) {
    if (!r.ok) throw new Error('pack-' + part + '.json: ' + r.status);
    return r.json();
  }).then(function (list) {
    return fetch('pack-' + part + '.bin').then(function (r) {
      if (!r.ok) throw new Error('pack-' + part + '.bin: ' + r.status);
      if (!r.body || !r.body.getReader) return r.arrayBuffer().then(function (b) { return new Uint8Array(b); });
      var bytes = new Uint8Array(list.size), got = 0, reader = r.body.getReader();
      var pump = function () {
        return reader.read().then(function (chunk) {
          if (chunk.done) return bytes;
          if (got + chunk.value.length > bytes.length) throw new Error('pack-' + part + '.bin is longer than its list');
          bytes.set(chunk.value, got);
          got += chunk.value.length;
          if (progress) progress(got, list.size);
          return pump();
        });
      };
      return pump();
    }).then(function (bytes) {
      if (bytes.length !== list.size) throw new Error('pack-' + part + '.bin is ' + bytes.length + ' bytes, not ' + list.size);
      list.files.forEach(function (f) {
        var slash = f.name.lastIndexOf('/');
        if (slash > 0) FS.mkdirTree('/assets/' + f.name.substring(0, slash));
        FS.writeFile('/assets/' + f.name, bytes.subarray(f.start, f.end));
      });
      return list.files.length;
    });
  });
};

// The rest, then the other languages; each part says when it is in.
sdPack.fetchLater = function (parts) {
  if (!parts.length) {
    if (Module['sdAfterRest']) Module['sdAfterRest']();
    return;
  }
  sdPack.fetchPart(parts[0]).then(function () {
    sdPack.arrived |= parts[0] === 'rest' ? 1 : 2;
    sdPack.restArrived = (sdPack.arrived & 1) !== 0;
    if (Module['_sd_web_pack_arrived']) Module['_sd_web_pack_arrived'](sdPack.arrived);
    sdPack.fetchLater(parts.slice(1));
  }, function (e) {
    // The loading screen waits; try again until the network is back.
    console.warn('School Day: the rest of the game is still on its way (' + e.message + ')');
    setTimeout(function () { sdPack.fetchLater(parts); }, 3000);
  });
};
sdPack.arrived = 0;
sdPack.fetchRest = function () { sdPack.fetchLater(['rest', 'voices']); };

Module['preRun'].push(function () {
  FS.mkdir('/assets');
  addRunDependency('sd-pack-shell');
  sdPack.fetchPart('shell', Module['sdShellProgress']).then(function () {
    removeRunDependency('sd-pack-shell');
  }, function (e) {
    abort('the game could not be downloaded: ' + e.message);
  });
});
