// The browser's side of the web backend's sound: Web Audio. The browser
// decodes WAV and Ogg Vorbis itself (decodeAudioData) from the game's files
// in the module's file system; each file is decoded once. Browsers start
// audio only after a gesture, so the context, made on the first sound,
// is resumed on the page's first key or click; what plays before then
// waits in the suspended context. All sound passes one gain, which mutes.
// While the page is hidden the game stands still, and so does its sound:
// the context is suspended, and resumed when the page is shown again.
mergeInto(LibraryManager.library, {
  $WebSound: {
    context: null,
    gain: null,
    muted: false,
    buffers: {},     // file name: the promise of its decoded buffer
    tune: null,      // the looped source playing, or none
    tuneToken: 0,    // counts the tunes asked for, so a late decode of an old one is dropped
    onGesture: null,
    onVisibility: null,
    hiddenWhileRunning: false,  // the context was running when the page was hidden

    decoded: function(file) {
      var s = WebSound;
      if (!(file in s.buffers)) {
        var bytes = FS.readFile(file);
        s.buffers[file] = s.context.decodeAudioData(bytes.buffer.slice(0)).catch(function() { return null; });
      }
      return s.buffers[file];
    },

    source: function(buffer, loop) {
      var source = WebSound.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(WebSound.gain);
      source.start();
      return source;
    },

    stopTune: function() {
      var s = WebSound;
      ++s.tuneToken;
      if (s.tune) s.tune.stop();
      s.tune = null;
    },
  },

  web_open_sound__deps: ['$WebSound'],
  web_open_sound: function() {
    var s = WebSound, Context = window.AudioContext || window.webkitAudioContext;
    if (s.context || !Context) return s.context ? 1 : 0;
    // Sound is buffered as long as in the window (1,024 frames at 44.1 kHz,
    // about 23 ms): the browser's smallest buffers wake its audio thread and
    // its audio service several hundred times a second.
    s.context = new Context({ latencyHint: 1024 / 44100 });
    s.gain = s.context.createGain();
    s.gain.gain.value = s.muted ? 0 : 1;
    s.gain.connect(s.context.destination);
    Module['sound'] = s;  // for the page's tests: the context and the tune
    s.onGesture = function() { if (s.context) s.context.resume(); };
    document.addEventListener('keydown', s.onGesture, true);
    document.addEventListener('pointerdown', s.onGesture, true);
    s.onVisibility = function() {
      if (!s.context) return;
      if (document.visibilityState === 'hidden') {
        s.hiddenWhileRunning = s.context.state === 'running';
        if (s.hiddenWhileRunning) s.context.suspend();
      } else if (s.hiddenWhileRunning) {
        s.hiddenWhileRunning = false;
        s.context.resume();
      }
    };
    document.addEventListener('visibilitychange', s.onVisibility);
    return 1;
  },

  web_close_sound__deps: ['$WebSound'],
  web_close_sound: function() {
    var s = WebSound;
    if (!s.context) return;
    s.stopTune();
    document.removeEventListener('keydown', s.onGesture, true);
    document.removeEventListener('pointerdown', s.onGesture, true);
    document.removeEventListener('visibilitychange', s.onVisibility);
    s.context.close();
    s.context = null;
    s.buffers = {};
  },

  web_play_effect__deps: ['$WebSound'],
  web_play_effect: function(name) {
    var s = WebSound, file = UTF8ToString(name);
    if (!s.context) return;
    s.decoded(file).then(function(buffer) { if (buffer && s.context) s.source(buffer, false); });
  },

  web_start_tune__deps: ['$WebSound'],
  web_start_tune: function(name) {
    var s = WebSound, file = UTF8ToString(name);
    if (!s.context) return;
    s.stopTune();
    var token = s.tuneToken;
    s.decoded(file).then(function(buffer) {
      if (buffer && s.context && token === s.tuneToken) s.tune = s.source(buffer, true);
    });
  },

  web_stop_tune__deps: ['$WebSound'],
  web_stop_tune: function() { if (WebSound.context) WebSound.stopTune(); },

  web_set_muted__deps: ['$WebSound'],
  web_set_muted: function(muted) {
    WebSound.muted = !!muted;
    if (WebSound.gain) WebSound.gain.gain.value = muted ? 0 : 1;
  },
});
