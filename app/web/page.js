// The page's side of the game (put in front of emscripten's code with --pre-js): the flags from
// the URL query, saves kept in the browser's storage, the trace on the console, and the first
// touch that unlocks sound and goes full-screen.

// "?autostart&seed=7&trace" is "--autostart --seed 7 --trace /dev/trace"; a key without a value
// is a plain flag.
Module['arguments'] = (function () {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (key === 'trace') {
      args.push('--trace', '/dev/trace');
      return;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

// Saved values live in /save/stampede (XDG_DATA_HOME): IndexedDB through emscripten's file
// system, read in before the game starts. The game saves as on the desktop (a temporary file
// renamed to the next checksummed generation, the older ones removed after); after each save
// the files are copied to IndexedDB in one transaction, one copy at a time.
var stampedeSaves = { busy: false, again: false };
Module['stampedeSaved'] = function () {
  if (stampedeSaves.busy) {
    stampedeSaves.again = true;
    return;
  }
  stampedeSaves.busy = true;
  FS.syncfs(false, function (err) {
    stampedeSaves.busy = false;
    if (err) console.error('stampede: the saved values could not be stored in the browser: ' + err);
    if (stampedeSaves.again) {
      stampedeSaves.again = false;
      Module['stampedeSaved']();
    } else if (Module['onSavesStored']) {
      Module['onSavesStored']();
    }
  });
};

// The status the game ended with (the page's test driver reads it), shown on the page.
Module['stampedeEnded'] = function (status) {
  Module['stampedeStatus'] = status;
  console.log('stampede: ended with status ' + status);
  if (Module['stampedeSay'])
    Module['stampedeSay'](status === 0 ? 'The game has ended.'
        : status === 1 ? 'Stampede is already open in another tab.'
        : 'The game stopped (status ' + status + ').');
};

Module['preRun'] = (Module['preRun'] || []).concat(function () {
  // One copy of the game at a time uses the saves, as on the desktop: a second tab of the same
  // site is told so and starts nothing (the lock is the browser's; it goes with the page).
  if (navigator.locks) {
    addRunDependency('stampede-lock');
    navigator.locks.request('stampede-saves', { ifAvailable: true }, function (lock) {
      if (!lock) {
        console.error('stampede: the game is already open in another tab or window of this ' +
                      'browser; only one at a time can use its saved values');
        Module['stampedeEnded'](1);
        return undefined;
      }
      removeRunDependency('stampede-lock');
      return new Promise(function () {});
    });
  } else {
    console.warn('stampede: this browser has no locks (a page not served from localhost or ' +
                 'https); a second tab of the game would not be noticed');
  }
  ENV['STAMPEDE_CONTENT'] = '/content';
  ENV['STAMPEDE_GENERATED'] = '/generated';
  ENV['XDG_DATA_HOME'] = '/save';
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('stampede-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('stampede: the saved values could not be read from the browser: ' + err);
    removeRunDependency('stampede-saves');
  });

  // The trace: each row on the console as "TRACE,<row>", the header first.
  var row = [];
  FS.createDevice('/dev', 'trace', null, function (byte) {
    if (byte === 10) {
      console.log('TRACE,' + new TextDecoder().decode(new Uint8Array(row)));
      row = [];
    } else {
      row.push(byte);
    }
  });
});

Module['onRuntimeInitialized'] = function () {
  Module['stampedeButton'] = Module['cwrap']('stampede_button', 'string', ['string']);
};

// Browsers start sound only after a gesture and go full-screen only inside one: the first touch
// (or key, or click) does both.
(function () {
  function resumeSound() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
    }
  }
  function fullScreen() {
    var el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock('portrait').catch(function () {});
    }).catch(function () {});
  }
  var soundUnlocked = false, screenFilled = false;
  function gesture(event) {
    if (!soundUnlocked) {
      resumeSound();
      soundUnlocked = typeof AL !== 'undefined' && AL.contexts && Object.keys(AL.contexts).length > 0;
    }
    if (!screenFilled && event.type === 'touchend') {
      screenFilled = true;
      fullScreen();
    }
  }
  ['touchend', 'pointerup', 'keydown', 'mousedown'].forEach(function (type) {
    document.addEventListener(type, gesture, true);
  });
})();
