// The browser's side of the web backend: the canvas that shows the frame,
// the key events of the page (from the keyboard, the player's own keys and
// the touch controls), queued with their time for the engine's next wait,
// the engine's sleeps, which a key or the page being shown again ends
// early, and the page's visibility. The page gives the canvas as
// Module.canvas, and may give Module.controls: keys of the keyboard
// (KeyboardEvent.code) that give another key's code ({KeyW: 'ArrowUp'}).
mergeInto(LibraryManager.library, {
  $WebScreen: {
    screen: null,     // the 320x200 frame: the page's canvas, or the OffscreenCanvas it hands on
    context: null,    // its 2D context
    image: null,      // the frame's pixels for putImageData
    keys: [],         // queued events: {event: USB usage, plus 0x10000 for a release; time}
    held: null,       // the set of usages down, let go when the page loses the focus
    given: {},        // each keyboard key down: the key code it gives
    wake: null,       // ends the engine's sleep early, while it sleeps
    onKey: null,
    onBlur: null,
    onResize: null,
    resizes: null,    // watches the canvas's box, which the page's layout may change
    onVisibility: null,

    // KeyboardEvent.code names the key by its place, as USB usages do.
    usageOf: function(code) {
      var named = {
        Enter: 0x28, Escape: 0x29, Backspace: 0x2A, Tab: 0x2B, Space: 0x2C, Minus: 0x2D,
        Equal: 0x2E, BracketLeft: 0x2F, BracketRight: 0x30, Backslash: 0x31, Semicolon: 0x33,
        Quote: 0x34, Backquote: 0x35, Comma: 0x36, Period: 0x37, Slash: 0x38, CapsLock: 0x39,
        Insert: 0x49, Home: 0x4A, PageUp: 0x4B, Delete: 0x4C, End: 0x4D, PageDown: 0x4E,
        ArrowRight: 0x4F, ArrowLeft: 0x50, ArrowDown: 0x51, ArrowUp: 0x52,
        NumpadDivide: 0x54, NumpadMultiply: 0x55, NumpadSubtract: 0x56, NumpadAdd: 0x57,
        NumpadEnter: 0x58, Numpad0: 0x62, NumpadDecimal: 0x63, F12: 0x45,
        ControlLeft: 0xE0, ShiftLeft: 0xE1, AltLeft: 0xE2, ControlRight: 0xE4, ShiftRight: 0xE5,
        AltRight: 0xE6
      };
      if (code in named) return named[code];
      var m;
      if ((m = /^Key([A-Z])$/.exec(code))) return 0x04 + m[1].charCodeAt(0) - 65;
      if ((m = /^Digit([0-9])$/.exec(code))) return m[1] === '0' ? 0x27 : 0x1E + (+m[1]) - 1;
      if ((m = /^Numpad([1-9])$/.exec(code))) return 0x59 + (+m[1]) - 1;
      if ((m = /^F([0-9]+)$/.exec(code)) && +m[1] >= 1 && +m[1] <= 10) return 0x3A + (+m[1]) - 1;
      return undefined;
    },

    // A key of the page goes down or up: the one input path of the
    // keyboard and the touch controls. Returns whether the game has it.
    press: function(code, released, time) {
      var s = WebScreen, usage = s.usageOf(code);
      if (usage === undefined || !s.held) return false;
      if (released) s.held.delete(usage); else s.held.add(usage);
      s.keys.push({ event: usage | (released ? 0x10000 : 0), time: time });
      if (s.wake) s.wake();
      return true;
    },

    // The game's keys are the game's alone: the browser does not also act
    // on them (F5 would reload the page, Space scroll it). Keys pressed in
    // the page's own dialogs are theirs. A key goes up as the key it went
    // down as, though the player's keys changed meanwhile.
    key: function(event, released) {
      var s = WebScreen, controls = Module['controls'] || {}, code = s.given[event.code];
      if (released) {
        delete s.given[event.code];
      } else {
        if (event.target && event.target.closest && event.target.closest('dialog')) return;
        code = Object.prototype.hasOwnProperty.call(controls, event.code) ? controls[event.code] : event.code;
        s.given[event.code] = code;
      }
      if (code !== undefined && s.press(code, released, event.timeStamp)) event.preventDefault();
    },

    letGo: function() {
      var s = WebScreen, now = performance.now();
      s.held.forEach(function(usage) { s.keys.push({ event: usage | 0x10000, time: now }); });
      s.held.clear();
      s.given = {};
      if (s.wake) s.wake();
    },

    // The picture fills the largest 4:3 area of the canvas's box; the
    // browser enlarges the frame's pixels to it without blurring them.
    fit: function() {
      var canvas = Module['canvas'], box = canvas.parentElement;
      var w = box.clientWidth, h = box.clientHeight;
      if (w * 3 >= h * 4) w = Math.floor(h * 4 / 3); else h = Math.floor(w * 3 / 4);
      canvas.style.width = Math.max(w, 1) + 'px';
      canvas.style.height = Math.max(h, 1) + 'px';
    },

    // The page's canvas hands its pixels to an OffscreenCanvas where the
    // browser has them: its frames reach the screen without a pass through
    // the page's own rendering, the most of what an idle page costs. The
    // canvas holds the frame as it is, 320x200, and the browser enlarges it.
    screenOf: function(canvas) {
      canvas.style.imageRendering = 'pixelated';
      var screen = canvas.transferControlToOffscreen ? canvas.transferControlToOffscreen() : canvas;
      screen.width = 320;
      screen.height = 200;
      return screen;
    }
  },

  web_open_canvas__deps: ['$WebScreen'],
  web_open_canvas: function() {
    var s = WebScreen;
    // The canvas is handed on once: a game that opens the display again
    // draws where it drew before.
    if (!s.screen) s.screen = s.screenOf(Module['canvas']);
    s.context = s.screen.getContext('2d');
    s.image = s.context.createImageData(320, 200);
    Module['frameCanvas'] = s.screen;
    Module['pressKey'] = function(code, released) { return s.press(code, released, performance.now()); };
    s.keys = [];
    s.held = new Set();
    s.given = {};
    s.onKey = function(event) { s.key(event, event.type === 'keyup'); };
    s.onBlur = s.letGo;
    s.onResize = s.fit;
    s.onVisibility = function() { if (s.wake) s.wake(); };
    window.addEventListener('keydown', s.onKey);
    window.addEventListener('keyup', s.onKey);
    window.addEventListener('blur', s.onBlur);
    if (window.ResizeObserver) {
      s.resizes = new ResizeObserver(s.onResize);
      s.resizes.observe(Module['canvas'].parentElement);
    } else {
      window.addEventListener('resize', s.onResize);
      document.addEventListener('fullscreenchange', s.onResize);
    }
    document.addEventListener('visibilitychange', s.onVisibility);
    s.fit();
  },

  web_close_canvas__deps: ['$WebScreen'],
  web_close_canvas: function() {
    var s = WebScreen;
    window.removeEventListener('keydown', s.onKey);
    window.removeEventListener('keyup', s.onKey);
    window.removeEventListener('blur', s.onBlur);
    if (s.resizes) s.resizes.disconnect();
    window.removeEventListener('resize', s.onResize);
    document.removeEventListener('fullscreenchange', s.onResize);
    document.removeEventListener('visibilitychange', s.onVisibility);
    delete Module['pressKey'];
    s.keys = [];
    s.held.clear();
  },

  web_draw_frame__deps: ['$WebScreen'],
  // Only the rectangle given reaches the canvas, so the browser composes
  // again only that part of the page; only its rows are copied.
  web_draw_frame: function(rgba, x, y, width, height) {
    var s = WebScreen, row = 320 * 4;
    s.image.data.set(HEAPU8.subarray(rgba + y * row, rgba + (y + height) * row), y * row);
    s.context.putImageData(s.image, 0, 0, x, y, width, height);
  },

  web_take_key__deps: ['$WebScreen'],
  web_take_key: function(until) {
    var keys = WebScreen.keys;
    return keys.length && keys[0].time <= until ? keys.shift().event : -1;
  },

  web_page_hidden: function() {
    return document.visibilityState === 'hidden' ? 1 : 0;
  },

  // Sleeps for ms milliseconds, or until a key goes down or up or the
  // page's visibility changes; returns 1 when woken early so.
  web_sleep__deps: ['$WebScreen', '$runtimeKeepalivePush', '$runtimeKeepalivePop', '$callUserCallback'],
  web_sleep: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var s = WebScreen, early = 0, timer;
      var end = function() {
        s.wake = null;
        runtimeKeepalivePop();
        callUserCallback(function() { wakeUp(early); });
      };
      runtimeKeepalivePush();
      timer = setTimeout(end, ms);
      // Woken from an event handler: the engine goes on in a task of its own.
      s.wake = function() {
        s.wake = null;
        early = 1;
        clearTimeout(timer);
        timer = setTimeout(end, 0);
      };
    });
  }
});
