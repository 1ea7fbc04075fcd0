// The browser's side of the web backend: the canvas that shows the frame
// and the key events of the page, queued for the engine's next wait.
// The page gives the canvas as Module.canvas.
mergeInto(LibraryManager.library, {
  $WebScreen: {
    frame: null,      // a 320x200 canvas of its own that holds the frame
    image: null,      // the frame's pixels for putImageData
    keys: [],         // queued events: USB usage, plus 0x10000 for a release
    held: null,       // the set of usages down, let go when the page loses the focus
    onKey: null,
    onBlur: null,
    onResize: null,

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

    // The game's keys are the game's alone: the browser does not also act
    // on them (F5 would reload the page, Space scroll it).
    key: function(event, released) {
      var usage = WebScreen.usageOf(event.code);
      if (usage === undefined) return;
      event.preventDefault();
      if (released) WebScreen.held.delete(usage); else WebScreen.held.add(usage);
      WebScreen.keys.push(usage | (released ? 0x10000 : 0));
    },

    letGo: function() {
      WebScreen.held.forEach(function(usage) { WebScreen.keys.push(usage | 0x10000); });
      WebScreen.held.clear();
    },

    // The picture as the window shows it: the largest 4:3 area of the
    // canvas's box, the frame enlarged by whole steps in each direction
    // to at least that many device pixels, and the browser filtering it
    // down to the area.
    fit: function() {
      var canvas = Module['canvas'], box = canvas.parentElement;
      var w = box.clientWidth, h = box.clientHeight;
      if (w * 3 >= h * 4) w = Math.floor(h * 4 / 3); else h = Math.floor(w * 3 / 4);
      w = Math.max(w, 1); h = Math.max(h, 1);
      var ratio = window.devicePixelRatio || 1;
      canvas.width = 320 * Math.max(1, Math.ceil(w * ratio / 320));
      canvas.height = 200 * Math.max(1, Math.ceil(h * ratio / 200));
      canvas.style.width = w + 'px';
      canvas.style.height = h + 'px';
      WebScreen.show();
    },

    show: function() {
      var canvas = Module['canvas'], context = canvas.getContext('2d');
      context.imageSmoothingEnabled = false;
      context.drawImage(WebScreen.frame, 0, 0, canvas.width, canvas.height);
    }
  },

  web_open_canvas__deps: ['$WebScreen'],
  web_open_canvas: function() {
    var s = WebScreen;
    s.frame = document.createElement('canvas');
    s.frame.width = 320;
    s.frame.height = 200;
    s.image = s.frame.getContext('2d').createImageData(320, 200);
    Module['frameCanvas'] = s.frame;
    s.keys = [];
    s.held = new Set();
    s.onKey = function(event) { s.key(event, event.type === 'keyup'); };
    s.onBlur = s.letGo;
    s.onResize = s.fit;
    window.addEventListener('keydown', s.onKey);
    window.addEventListener('keyup', s.onKey);
    window.addEventListener('blur', s.onBlur);
    window.addEventListener('resize', s.onResize);
    document.addEventListener('fullscreenchange', s.onResize);
    s.fit();
  },

  web_close_canvas__deps: ['$WebScreen'],
  web_close_canvas: function() {
    var s = WebScreen;
    window.removeEventListener('keydown', s.onKey);
    window.removeEventListener('keyup', s.onKey);
    window.removeEventListener('blur', s.onBlur);
    window.removeEventListener('resize', s.onResize);
    document.removeEventListener('fullscreenchange', s.onResize);
    s.keys = [];
    s.held.clear();
  },

  web_draw_frame__deps: ['$WebScreen'],
  web_draw_frame: function(rgba) {
    var s = WebScreen;
    s.image.data.set(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
    s.frame.getContext('2d').putImageData(s.image, 0, 0);
    s.show();
  },

  web_take_key__deps: ['$WebScreen'],
  web_take_key: function() {
    return WebScreen.keys.length ? WebScreen.keys.shift() : -1;
  }
});
