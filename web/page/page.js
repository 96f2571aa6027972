// The page around the game: layout at the design aspect ratio, loading bar,
// turn-the-device picture, fullscreen, sound unlock, pause when hidden, the
// service worker and, with ?automation=1, the automation function.
(function () {
  'use strict';
  var DESIGN_W = 1136, DESIGN_H = 640;
  var params = new URLSearchParams(location.search);
  var automation = params.get('automation') === '1';
  var canvas = document.getElementById('game');
  var loading = document.getElementById('loading');
  var bar = document.querySelector('#bar div');
  var turn = document.getElementById('turn');
  var started = false;

  var args = [];
  if (automation) args.push('--automation');
  var seed = params.get('seed');
  if (seed !== null && /^[0-9]{1,10}$/.test(seed)) args.push('--seed', seed);

  function layout() {
    var w = window.innerWidth, h = window.innerHeight;
    // Whole device pixels, so the stretched picture is not blurred by a half pixel.
    var dpr = window.devicePixelRatio || 1;
    var scale = Math.min(w / DESIGN_W, h / DESIGN_H);
    var cw = Math.max(1, Math.floor(DESIGN_W * scale * dpr) / dpr);
    var ch = Math.max(1, Math.floor(DESIGN_H * scale * dpr) / dpr);
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = Math.floor((w - cw) / 2 * dpr) / dpr + 'px';
    canvas.style.top = Math.floor((h - ch) / 2 * dpr) / dpr + 'px';
    updateVisible();
  }

  // Phones and tablets held upright get the picture, and the game waits.
  function upright() {
    return window.matchMedia('(pointer: coarse)').matches && window.innerHeight > window.innerWidth;
  }

  var shownVisible = null;
  function updateVisible() {
    var up = upright();
    turn.style.display = up ? 'flex' : 'none';
    var visible = !document.hidden && !up;
    if (!started || visible === shownVisible) return;
    shownVisible = visible;
    Module._sd_web_set_visible(visible ? 1 : 0);
    var ctx = audioContext();
    if (ctx) {
      if (visible) ctx.resume(); else ctx.suspend();
    }
    // Leaving the page is the last chance to copy what was stored.
    if (!visible && Module.sdStorage) Module.sdStorage.sync();
  }

  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext : null;
  }

  // Browsers start sound only from a user's gesture; the first one unlocks it.
  function unlockSound() {
    var ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'].forEach(function (type) {
    document.addEventListener(type, unlockSound, true);
  });

  // Phones and tablets go fullscreen, held sideways, on the first tap (a
  // browser allows it only from a gesture); on a computer F11 is the browser's.
  var wentFull = false;
  function goFullscreen() {
    if (wentFull || automation || !started || !window.matchMedia('(pointer: coarse)').matches) return;
    wentFull = true;
    var el = document.documentElement;
    var req = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!req) return;
    var p = req.call(el, {navigationUI: 'hide'});
    if (p && p.then) p.then(function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    }).catch(function () {});
  }
  document.addEventListener('touchend', goFullscreen, true);

  function setProgress(done, total) {
    if (total > 0) bar.style.width = Math.min(100, Math.round(100 * done / total)) + '%';
  }

  window.Module = {
    arguments: args,
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    sdShellProgress: setProgress,
    sdReady: function () {
      started = true;
      bar.style.width = '100%';
      loading.style.display = 'none';
      updateVisible();
      canvas.focus();
    },
    onAbort: function (what) {
      var failed = document.getElementById('failed');
      failed.textContent = 'The game could not start in this browser.';
      failed.style.display = 'flex';
      loading.style.display = 'none';
      console.error('School Day stopped: ' + what);
    }
  };

  if (automation) {
    // One command line in, its one JSON line out: the headless host's protocol.
    window.schoolDay = {
      automation: function (line) {
        if (!started) return '{"ok":false,"error":"the game has not started"}';
        return Module.ccall('sd_web_automation', 'string', ['string'], [String(line)]);
      },
      ready: function () { return started; },
      flushed: function () { return Module.sdStorage ? Module.sdStorage.flushed() : Promise.resolve(); }
    };
  } else {
    window.schoolDay = {
      ready: function () { return started; },
      restArrived: function () { return !!(Module.sdPack && Module.sdPack.restArrived); },
      flushed: function () { return Module.sdStorage ? Module.sdStorage.flushed() : Promise.resolve(); },
      audioState: function () { var c = audioContext(); return c ? c.state : 'none'; },
      scene: function () { return started ? Module.ccall('sd_web_scene', 'string', [], []) : ''; },
      // The game's own frames so far: how many, their total and worst cost in ms.
      frames: function () {
        if (!started) return {count: 0, ms: 0, worst: 0};
        return {count: Module._sd_web_tick_count(), ms: Module._sd_web_tick_ms(), worst: Module._sd_web_worst_tick_ms()};
      }
    };
    // With ?inspect=1 tests that play by real touches read what is on screen
    // (the automation protocol's looking commands only: nothing moves the game).
    if (params.get('inspect') === '1') {
      window.schoolDay.look = function (line) {
        if (!started) return '{"ok":false,"error":"the game has not started"}';
        return Module.ccall('sd_web_inspect', 'string', ['string'], [String(line)]);
      };
    }
  }

  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  document.addEventListener('visibilitychange', updateVisible);
  window.addEventListener('pagehide', function () { if (Module.sdStorage) Module.sdStorage.sync(); });
  layout();

  // The offline copy is made once the whole game is here, so that it comes
  // from the browser's cache instead of a second download competing with the first.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext || params.get('sw') === '0') return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('School Day: no offline copy (' + e + ')');
    });
  }
  Module.sdAfterRest = keepOffline;
})();
