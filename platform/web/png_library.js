// PNG pictures through the browser's canvas, for the WebAssembly build's
// WriteIndexedPng: written into the game's file system, so that the next
// screenshot takes the next name, and offered to the player as a download.
mergeInto(LibraryManager.library, {
  web_write_png__deps: ['$FS'],
  web_write_png: function(name, width, height, rgba) {
    if (typeof document === 'undefined') return 1;
    try {
      var canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      var context = canvas.getContext('2d');
      var image = context.createImageData(width, height);
      image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
      context.putImageData(image, 0, 0);
      var url = canvas.toDataURL('image/png');
      var text = atob(url.slice(url.indexOf(',') + 1));
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      var path = UTF8ToString(name);
      FS.writeFile(path, bytes);
      var link = document.createElement('a');
      link.href = url;
      link.download = path.split('/').pop();
      link.click();
      return 0;
    } catch (e) {
      return 2;
    }
  }
});
