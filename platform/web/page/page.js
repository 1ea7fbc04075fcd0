// The page around the engine: the progress of the game's files, the
// full-screen button, the screen shown when the game ends, and the saved
// games, kept in the browser's storage under the game's own name, which
// the page asks the browser to keep. The game is played in the first of the
// browser's languages that it has, and the page's words are those of that
// language (words.js, which make_site writes from the game's MESSAGES.TXT
// files).
'use strict';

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
  var gameWords = typeof GameWords === 'object' ? GameWords : { languages: [], words: {} };

  // The first of the browser's languages that the game has, named as the
  // engine names them ("de-AT" is "de"); empty for the game's own files.
  var language = (navigator.languages || [navigator.language]).map(function (name) {
    return String(name).split(/[-_.@]/)[0].toLowerCase();
  }).filter(function (code) { return gameWords.languages.indexOf(code) >= 0; })[0] || '';
  var texts = gameWords.words[language] || {};

  // The page's word of the key, with {file} replaced; the page's own
  // English text stands where the game gives none.
  function word(key, fallback, file) {
    var text = texts[key] || fallback;
    return file === undefined ? text : text.split('{file}').join(file);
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
    if (changed) FS.syncfs(false, function (err) { if (err) say('The saved games could not be kept: ' + err); });
  }

  // The stored saves into the game's folder, before the game starts.
  function restoreSaves(done) {
    FS.mkdirTree(storeDir);
    FS.mount(IDBFS, {}, storeDir);
    FS.syncfs(true, function (err) {
      if (err) say('The saved games could not be read: ' + err);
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
    if (!Module.calledRun) { say('The game is still loading.'); return; }
    Array.prototype.forEach.call(files, function (file) {
      var slot = uploadPattern.exec(file.name);
      if (!slot) {
        note(word('PageNotASave', '{file} is not a saved game (SAVE0.SAV to SAVE9.SAV).', file.name));
        return;
      }
      var name = slot[1].toUpperCase() + '.SAV';
      file.arrayBuffer().then(function (buffer) {
        var bytes = new Uint8Array(buffer);
        var fault = saveFault(bytes);
        if (fault) { note(file.name + ' was not loaded: ' + fault); return; }
        FS.writeFile(gameDir + '/' + name, bytes);
        keepSaves();
        var shown = name === file.name ? file.name : file.name + ' as ' + name;
        note(word('PageSavesLoaded', 'Loaded {file}.', shown));
      });
    });
  }

  // Browsers may clear a site's storage when the disk runs short, unless
  // asked to keep it; a refusal is said once, quietly.
  function askToKeepSaves() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then(function (kept) {
      if (!kept && !element('message').textContent) {
        say('This browser may clear saved games when space runs short: download them to keep them.');
      }
    });
  }

  function ended(status, reason) {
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

  element('fullscreen').addEventListener('click', function () {
    var stage = element('stage');
    if (document.fullscreenElement) document.exitFullscreen(); else stage.requestFullscreen();
  });
  element('again').addEventListener('click', function () { location.reload(); });
  element('download').addEventListener('click', download);
  element('upload').addEventListener('change', function (event) { upload(event.target.files); });
  window.addEventListener('pagehide', function () { if (Module.calledRun) keepSaves(); });

  return {
    canvas: element('screen'),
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
      askToKeepSaves();
    },
    onExit: function (status) { ended(status); },
    onAbort: function (reason) { ended(1, reason); }
  };
})();
