// The page around the engine: the progress of the game's files, the
// full-screen button, the screen shown when the game ends, the saved
// games, kept in the browser's storage under the game's own name, which
// the page asks the browser to keep, the touch controls, the player's own
// keys (the Controls dialog), and the screen kept awake while the game
// runs. The game is played in the first of the browser's languages that it
// has, and the page's words are those of that language (words.js, which
// make_site writes from the game's MESSAGES.TXT files).
'use strict';

// The engine's keys, by the names of the controls file, and the keyboard
// key (KeyboardEvent.code) that gives each by default.
var kGameKeys = {
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Ctrl: 'ControlLeft',
  Space: 'Space', Enter: 'Enter', Escape: 'Escape', F5: 'F5', F9: 'F9', F12: 'F12', M: 'KeyM', Tab: 'Tab'
};

// The player's keys: lines "KeyW = Up", each moving one keyboard key to one
// of the engine's keys; every other key keeps its default. Lines that name
// no engine key are left out.
var Controls = {
  parse: function (text) {
    var lines = [];
    String(text || '').split('\n').forEach(function (line) {
      var m = /^\s*(\w+)\s*=\s*(\w+)\s*$/.exec(line);
      if (m && Object.prototype.hasOwnProperty.call(kGameKeys, m[2])) lines.push({ key: m[1], target: m[2] });
    });
    return lines;
  },
  format: function (lines) {
    return lines.map(function (line) { return line.key + ' = ' + line.target + '\n'; }).join('');
  },
  // Each keyboard key moved, with the code of the key it now gives.
  mapping: function (lines) {
    var map = {};
    lines.forEach(function (line) { map[line.key] = kGameKeys[line.target]; });
    return map;
  },
  // The keyboard keys that give the engine's key `target`.
  keysOf: function (lines, target) {
    var moved = {};
    lines.forEach(function (line) { moved[line.key] = line.target; });
    var keys = [];
    if (!(kGameKeys[target] in moved)) keys.push({ key: kGameKeys[target], own: false });
    lines.forEach(function (line) { if (line.target === target) keys.push({ key: line.key, own: true }); });
    return keys;
  }
};

// The touch controls: shown on the first touch, hidden again on the first
// key of a keyboard or use of a gamepad. Each finger holds the control it
// lies on; one that slides from one direction to the next takes the new
// direction without being lifted. What they press reaches the game as the
// keyboard's keys do (Module.pressKey).
var Touch = {
  root: null,
  picture: null,
  fingers: {},  // pointer id: the control it holds

  attach: function (root, picture) {
    Touch.root = root;
    Touch.picture = picture;
    window.addEventListener('pointerdown', function (e) { if (e.pointerType === 'touch') Touch.show(true); }, true);
    window.addEventListener('touchstart', function () { Touch.show(true); }, { capture: true, passive: true });
    window.addEventListener('keydown', function () { Touch.show(false); }, true);
    root.addEventListener('pointerdown', Touch.down);
    root.addEventListener('pointermove', Touch.move);
    root.addEventListener('pointerup', Touch.up);
    root.addEventListener('pointercancel', Touch.up);
    root.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // The page's own long-press and double-tap actions stay off the controls.
    root.addEventListener('touchstart', function (e) { e.preventDefault(); }, { passive: false });
    if (window.ResizeObserver) new ResizeObserver(Touch.fit).observe(picture);
  },

  show: function (on) {
    if (on === !Touch.root.hidden) return;
    if (!on) Touch.letGo();
    // A page that listens for gamepads has the browser look at them many
    // times a second: it listens only while the controls show.
    (on ? window.addEventListener : window.removeEventListener).call(window, 'gamepadconnected', Touch.padUsed);
    Touch.root.hidden = !on;
    document.body.classList.toggle('touch', on);
    Touch.fit();
  },

  // The width left beside the picture on each side, for the controls that
  // lie over the sides.
  fit: function () {
    var canvas = Touch.picture.querySelector('canvas');
    var side = Math.max(0, (Touch.picture.clientWidth - canvas.getBoundingClientRect().width) / 2);
    Touch.root.style.setProperty('--side', Math.floor(side) + 'px');
  },

  controlAt: function (x, y, cluster) {
    var hit = document.elementFromPoint(x, y);
    var control = hit && hit.closest && hit.closest('#touch button[data-key]');
    return control && (!cluster || control.parentElement === cluster) ? control : null;
  },

  press: function (control, released) {
    control.classList.toggle('held', !released);
    if (Module.pressKey) Module.pressKey(control.dataset.key, released);
  },

  down: function (e) {
    var control = e.target.closest && e.target.closest('button[data-key]');
    if (!control) return;
    e.preventDefault();
    // The finger is followed wherever it slides, not held by the first button.
    if (control.hasPointerCapture && control.hasPointerCapture(e.pointerId)) control.releasePointerCapture(e.pointerId);
    Touch.fingers[e.pointerId] = control;
    Touch.press(control, false);
  },

  // A finger that slides onto another control of the same group (the pad's
  // directions, or A and B) takes it; off the controls it keeps its own.
  move: function (e) {
    var held = Touch.fingers[e.pointerId];
    if (!held) return;
    var control = Touch.controlAt(e.clientX, e.clientY, held.parentElement);
    if (!control || control === held) return;
    Touch.press(held, true);
    Touch.fingers[e.pointerId] = control;
    Touch.press(control, false);
  },

  up: function (e) {
    var held = Touch.fingers[e.pointerId];
    if (!held) return;
    delete Touch.fingers[e.pointerId];
    Touch.press(held, true);
  },

  padUsed: function () { Touch.show(false); },

  letGo: function () {
    Object.keys(Touch.fingers).forEach(function (id) { Touch.press(Touch.fingers[id], true); });
    Touch.fingers = {};
  }
};

var Module = (function () {
  var game = document.documentElement.dataset.game;
  var gameDir = '/game';
  // One IndexedDB database per mount point: a folder of the game's own
  // name keeps two games of one host apart.
  var storeDir = '/saves/' + game;
  var savePattern = /^SAVE.*\.SAV$/i;
  // A slot's file, and the names browsers give a second download of it:
  // SAVE3.SAV, "SAVE3 (1).SAV", "SAVE3(1).SAV".
  var uploadPattern = /^(SAVE\d)(?: ?\(\d+\))?\.SAV$/i;
  var errors = [];
  var stored = {};  // the bytes of each save as the storage holds them
  var watch = 0;    // the timer that looks for new saves while the game runs
  var element = function (id) { return document.getElementById(id); };
  var controlsStore = 'engine-controls/' + game;
  var controls = [];  // the player's lines
  var awake = null;   // the screen wake lock, while held
  var running = false;
  var gameWords = typeof GameWords === 'object' ? GameWords : { languages: [], words: {} };

  // The first of the browser's languages that the game has, named as the
  // engine names them ("de-AT" is "de"); empty for the game's own files.
  var language = (navigator.languages || [navigator.language]).map(function (name) {
    return String(name).split(/[-_.@]/)[0].toLowerCase();
  }).filter(function (code) { return gameWords.languages.indexOf(code) >= 0; })[0] || '';
  var texts = gameWords.words[language] || {};

  // The page's word of the key, with each {name} of `fills` replaced; the
  // page's own English text stands where the game gives none.
  function word(key, fallback, fills) {
    var text = texts[key] || fallback;
    Object.keys(fills || {}).forEach(function (name) { text = text.split('{' + name + '}').join(fills[name]); });
    return text;
  }

  function say(text) { element('message').textContent = text; }

  Array.prototype.forEach.call(document.querySelectorAll('[data-word]'), function (node) {
    node.textContent = word(node.dataset.word, node.textContent);
  });
  if (language) document.documentElement.lang = language;

  function saveNames(dir) {
    return FS.readdir(dir).filter(function (name) { return savePattern.test(name); });
  }

  function sameBytes(a, b) {
    if (!a || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Copies every save of the game's folder that changed into the storage.
  function keepSaves() {
    var changed = false;
    saveNames(gameDir).forEach(function (name) {
      var bytes = FS.readFile(gameDir + '/' + name);
      if (sameBytes(stored[name], bytes)) return;
      FS.writeFile(storeDir + '/' + name, bytes);
      stored[name] = bytes;
      changed = true;
    });
    if (changed) FS.syncfs(false, function (err) { if (err) say(word('PageSavesNotKept', 'The saved games could not be kept:') + ' ' + err); });
  }

  // The stored saves into the game's folder, before the game starts.
  function restoreSaves(done) {
    FS.mkdirTree(storeDir);
    FS.mount(IDBFS, {}, storeDir);
    FS.syncfs(true, function (err) {
      if (err) say(word('PageSavesNotRead', 'The saved games could not be read:') + ' ' + err);
      saveNames(storeDir).forEach(function (name) {
        stored[name] = FS.readFile(storeDir + '/' + name);
        FS.writeFile(gameDir + '/' + name, stored[name]);
      });
      done();
    });
  }

  function download() {
    var names = saveNames(gameDir);
    if (names.length === 0) { say(word('PageNoSaves', 'No saved games yet.')); return; }
    names.forEach(function (name) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([FS.readFile(gameDir + '/' + name)]));
      link.download = name;
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
    });
  }

  // The engine's save reader on the bytes, in a file of their own: the
  // reason it refuses them, or ''. The call is made straight, as ccall
  // would wait for the engine's own sleep to end.
  function saveFault(bytes) {
    var file = '/tmp/offered.SAV';
    var size = lengthBytesUTF8(file) + 1;
    var name = Module._malloc(size);
    stringToUTF8(file, name, size);
    FS.writeFile(file, bytes);
    try {
      return UTF8ToString(Module._engine_save_fault(name));
    } finally {
      FS.unlink(file);
      Module._free(name);
    }
  }

  // Files chosen on the page become saves of the game (and are kept) when
  // their names stand for a slot and the engine reads them as saves of this
  // game; a refused one changes nothing.
  function upload(files) {
    var notes = [];
    var note = function (text) { notes.push(text); say(notes.join(' ')); };
    if (!Module.calledRun) { say(word('PageStillLoading', 'The game is still loading.')); return; }
    Array.prototype.forEach.call(files, function (file) {
      var slot = uploadPattern.exec(file.name);
      if (!slot) {
        note(word('PageNotASave', '{file} is not a saved game (SAVE0.SAV to SAVE9.SAV).', { file: file.name }));
        return;
      }
      var name = slot[1].toUpperCase() + '.SAV';
      file.arrayBuffer().then(function (buffer) {
        var bytes = new Uint8Array(buffer);
        var fault = saveFault(bytes);
        if (fault) { note(word('PageNotLoaded', '{file} was not loaded:', { file: file.name }) + ' ' + fault); return; }
        FS.writeFile(gameDir + '/' + name, bytes);
        keepSaves();
        note(name === file.name ? word('PageSavesLoaded', 'Loaded {file}.', { file: name })
          : word('PageSavesLoadedAs', 'Loaded {file} as {slot}.', { file: file.name, slot: name }));
      });
    });
  }

  // The player's keys, read from the browser's storage and kept there.
  function readControls() {
    try { controls = Controls.parse(localStorage.getItem(controlsStore)); } catch (e) { controls = []; }
  }

  function useControls(lines) {
    controls = lines;
    try {
      if (lines.length) localStorage.setItem(controlsStore, Controls.format(lines));
      else localStorage.removeItem(controlsStore);
    } catch (e) {
      say(word('PageControlsNotKept', 'The controls could not be kept:') + ' ' + e);
    }
    Module.controls = Controls.mapping(lines);
    showControls();
  }

  function setKey(target, key) {
    useControls(controls.filter(function (line) { return line.key !== key; })
      .concat(kGameKeys[target] === key ? [] : [{ key: key, target: target }]));
  }

  var waiting = null;  // the engine's key whose keyboard key the dialog waits for

  function showControls() {
    var table = element('controls-table');
    table.textContent = '';
    Object.keys(kGameKeys).forEach(function (target) {
      var row = table.insertRow();
      row.dataset.target = target;
      row.classList.toggle('waiting', waiting === target);
      row.insertCell().textContent = target;
      var keys = row.insertCell();
      keys.className = 'keys';
      keys.dataset.prompt = word('PagePressKey', 'press a key...');
      Controls.keysOf(controls, target).forEach(function (k) {
        if (!k.own) { keys.appendChild(document.createTextNode(k.key + ' ')); return; }
        var chip = document.createElement('button');
        chip.type = 'button';
        chip.textContent = k.key + ' \u00d7';
        chip.setAttribute('aria-label', word('PageRemoveKey', 'Remove {key}', { key: k.key }));
        chip.addEventListener('click', function () {
          useControls(controls.filter(function (line) { return line.key !== k.key; }));
        });
        keys.appendChild(chip);
      });
      var set = document.createElement('button');
      set.type = 'button';
      set.textContent = waiting === target ? word('PageCancel', 'Cancel') : word('PageSetKey', 'Set key');
      set.setAttribute('aria-label', waiting === target ? word('PageCancelKey', 'Cancel {key}', { key: target })
        : word('PageSetKeyFor', 'Set key for {key}', { key: target }));
      set.addEventListener('click', function () {
        waiting = waiting === target ? null : target;
        showControls();
      });
      row.insertCell().appendChild(set);
    });
  }

  // The key pressed while the dialog waits is the player's new key.
  function dialogKey(event) {
    if (!waiting || !element('controls-dialog').open) return;
    event.preventDefault();
    event.stopPropagation();
    var target = waiting;
    waiting = null;
    setKey(target, event.code);
  }

  // The screen stays on while the game runs, where the browser can keep it
  // so; the browser lets go of it whenever the page is hidden.
  function keepAwake() {
    if (!running || awake || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    awake = 'asking';
    navigator.wakeLock.request('screen').then(function (lock) {
      awake = lock;
      lock.addEventListener('release', function () { if (awake === lock) awake = null; });
      if (!running) lock.release();
    }, function () { awake = null; });
  }

  function letScreenSleep() {
    if (awake && awake.release) awake.release();
    awake = null;
  }

  // Browsers may clear a site's storage when the disk runs short, unless
  // asked to keep it; a refusal is said once, quietly.
  function askToKeepSaves() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then(function (kept) {
      if (!kept && !element('message').textContent) {
        say(word('PageMayClear', 'This browser may clear saved games when space runs short: download them to keep them.'));
      }
    });
  }

  function ended(status, reason) {
    running = false;
    letScreenSleep();
    clearInterval(watch);
    if (Module.calledRun) keepSaves();
    element('screen').hidden = true;
    element('loading').hidden = true;
    element('ended').hidden = false;
    if (status === 0) return;
    var text = errors.length ? errors.join('\n') : String(reason || 'status ' + status);
    element('ended-title').textContent = word('PageStopped', 'The game stopped with an error.');
    element('ended-error').textContent = text;
    element('ended-error').hidden = false;
  }

  // Phones' browsers may name full screen in their own way, or not have it.
  var stage = element('stage');
  var fullscreenOf = function () { return document.fullscreenElement || document.webkitFullscreenElement; };
  if (!(stage.requestFullscreen || stage.webkitRequestFullscreen)) element('fullscreen').hidden = true;
  element('fullscreen').addEventListener('click', function () {
    if (fullscreenOf()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen({ navigationUI: 'hide' }).catch(function (e) { say(word('PageNoFullScreen', 'No full screen:') + ' ' + e.message); });
    } else {
      stage.webkitRequestFullscreen();
    }
  });
  element('controls').addEventListener('click', function () {
    waiting = null;
    showControls();
    element('controls-dialog').showModal();
  });
  element('controls-close').addEventListener('click', function () { element('controls-dialog').close(); });
  element('controls-defaults').addEventListener('click', function () { useControls([]); });
  element('controls-dialog').addEventListener('close', function () { waiting = null; });
  window.addEventListener('keydown', dialogKey, true);
  document.addEventListener('visibilitychange', keepAwake);
  window.addEventListener('pointerdown', keepAwake, true);
  window.addEventListener('keydown', keepAwake, true);
  Touch.attach(element('touch'), element('picture'));
  readControls();
  element('again').addEventListener('click', function () { location.reload(); });
  element('download').addEventListener('click', download);
  element('upload').addEventListener('change', function (event) { upload(event.target.files); });
  window.addEventListener('pagehide', function () { if (Module.calledRun) keepSaves(); });

  return {
    canvas: element('screen'),
    controls: Controls.mapping(controls),
    arguments: language ? ['--lang', language] : [],
    // The packer reports its progress as "... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text);
      if (m) { element('progress').max = +m[2]; element('progress').value = +m[1]; }
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { errors.push(text); console.error(text); },
    stdin: function () { return null; },
    preRun: [function () {
      FS.mkdirTree(gameDir);
      FS.chdir(gameDir);
      addRunDependency('saves');
      restoreSaves(function () { removeRunDependency('saves'); });
    }],
    onRuntimeInitialized: function () {
      element('loading').hidden = true;
      element('screen').hidden = false;
      watch = setInterval(keepSaves, 1000);
      running = true;
      keepAwake();
      askToKeepSaves();
    },
    onExit: function (status) { ended(status); },
    onAbort: function (reason) { ended(1, reason); }
  };
})();
