// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The page's parameters, each given at most once:
// - size=WxH, the canvas's size in CSS pixels, each a whole number from 48 (room for a finger
//   to open the menu) to 4096 or the browser's WebGL limit if smaller; 240x320, the device's
//   screen, unless given;
// - frame=N, the still picture after N steps instead of the animation, N a whole number from 0
//   to 1000000.
// Anything else is refused with a message, and nothing runs. The drawing buffer has the
// screen's pixels, and follows devicePixelRatio when it changes.
var Module = (function() {
  // The least and the most CSS pixels of a side, and the most drawing-buffer pixels.
  var leastSide = 48;
  var mostSide = 4096;
  // The largest frame parameter: more steps than that only keep the page busy.
  var lastFrame = 1000000;

  var canvas = document.getElementById('canvas');
  var statusLine = document.getElementById('status');

  // Shows a state of the page and its line of text.
  function show(state, text) {
    statusLine.dataset.state = state;
    statusLine.textContent = text;
  }

  // Shows why the program cannot run or go on, unless a failure shows already (what follows
  // one is its consequence); a button reloads the page if asked.
  function fail(text, offerReload) {
    if (statusLine.dataset.state === 'failed') return;
    show('failed', text);
    if (offerReload) {
      var reload = document.createElement('button');
      reload.textContent = 'Reload';
      reload.addEventListener('click', function() { location.reload(); });
      statusLine.appendChild(reload);
    }
  }

  // The most pixels of a side that WebGL draws here, at most mostSide; 0 without WebGL.
  function webGlSide() {
    var context = document.createElement('canvas').getContext('webgl');
    if (!context) return 0;
    var viewport = context.getParameter(context.MAX_VIEWPORT_DIMS);
    var side = Math.min(mostSide, viewport[0], viewport[1],
                        context.getParameter(context.MAX_RENDERBUFFER_SIZE));
    var loser = context.getExtension('WEBGL_lose_context');
    if (loser) loser.loseContext();
    return side;
  }

  // The parameters as {width, height, frame}, or the first refusal as {refusal}.
  function readParameters(most) {
    var parameters = new URLSearchParams(location.search);
    var values = {width: 240, height: 320, frame: null};
    var names = Array.from(new Set(Array.from(parameters.keys())));
    for (var i = 0; i < names.length; i++) {
      var name = names[i];
      var given = parameters.getAll(name);
      var value = given[0];
      if (name !== 'size' && name !== 'frame')
        return {refusal: 'The page has no parameter "' + name + '": it takes size and frame.'};
      if (given.length > 1)
        return {refusal: 'The parameter ' + name + ' is given ' + given.length + ' times: give it once.'};
      if (name === 'size') {
        var size = /^([0-9]{1,5})x([0-9]{1,5})$/.exec(value);
        var width = size ? Number(size[1]) : 0;
        var height = size ? Number(size[2]) : 0;
        if (Math.min(width, height) < leastSide || Math.max(width, height) > most)
          return {refusal: 'The size "' + value + '" is refused: size takes WxH, whole numbers of ' +
                           'pixels from ' + leastSide + ' to ' + most + ' each, as in size=240x320.'};
        values.width = width;
        values.height = height;
      } else {
        if (!/^[0-9]{1,7}$/.test(value) || Number(value) > lastFrame)
          return {refusal: 'The frame "' + value + '" is refused: frame takes a whole number of ' +
                           'steps from 0 to ' + lastFrame + ', as in frame=51.'};
        values.frame = Number(value);
      }
    }
    return values;
  }

  var webGl = webGlSide();
  var most = webGl || mostSide;
  var parameters = readParameters(most);
  if (parameters.refusal !== undefined) {
    canvas.hidden = true;
    fail(parameters.refusal);
    return null;
  }
  if (location.protocol === 'file:') {
    canvas.hidden = true;
    fail('Opened as a file, the page cannot load its program: browsers refuse that. ' +
         'Run bash scripts/web.sh, or serve this folder with any web server, and open its address.');
    return null;
  }
  if (!webGl) {
    canvas.hidden = true;
    fail('This browser cannot draw the picture: WebGL is turned off or not supported here.');
    return null;
  }
  if (typeof WebAssembly !== 'object') {
    canvas.hidden = true;
    fail('This browser cannot run the program: WebAssembly is turned off or not supported here.');
    return null;
  }

  // The drawing buffer for the screen's pixels now: the canvas's CSS size times
  // devicePixelRatio, rounded to the nearest pixel, less where that would pass the limit. Once
  // the program runs, its layer takes the size (Module.setBufferSize) and resizes the buffer
  // in its next pass, just before the frame that it reshapes and draws for it.
  function fitBuffer() {
    var scale = Math.min(window.devicePixelRatio || 1, most / parameters.width, most / parameters.height);
    var width = Math.round(parameters.width * scale);
    var height = Math.round(parameters.height * scale);
    if (module.setBufferSize) {
      module.setBufferSize(width, height);
    } else {
      canvas.width = width;
      canvas.height = height;
    }
  }

  // Fits the buffer again whenever devicePixelRatio changes (zoom, another monitor): a query
  // matches one ratio only, so each change arms a new one for the new ratio.
  function watchPixelRatio() {
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function() {
      fitBuffer();
      watchPixelRatio();
    }, {once: true});
  }

  canvas.style.width = parameters.width + 'px';
  canvas.style.height = parameters.height + 'px';

  // Errors that nothing caught: in a script, or in a promise's callback (as the start-up's).
  // The page shows them, so the browser does not report them again in the console.
  window.addEventListener('error', function(event) {
    event.preventDefault();
    fail('The program stopped on an error: ' + event.message, true);
  });
  window.addEventListener('unhandledrejection', function(event) {
    event.preventDefault();
    fail('The program stopped on an error: ' + event.reason, true);
  });
  // Says what the canvas shows: the animation, or the still.
  function showPicture() {
    if (parameters.frame === null)
      show('running', 'Tap or click the picture for the menu; the up key quits.');
    else
      show('still', 'The picture after ' + parameters.frame + ' steps.');
  }

  var module = {
    canvas: canvas,
    // The runtime's notes on the way to an abort (a failed fetch, the fallback it tried) lead
    // to the one message that onAbort shows; the program itself prints nothing.
    print: function() {},
    printErr: function() {},
    onFirstFrame: showPicture,
    onContextRestored: showPicture,
    onProgramEnd: function(status) {
      show('ended', 'The program has ended (exit status ' + status + ').');
    },
    onContextLost: function() {
      show('lost', 'The browser took the drawing context away (the graphics were reset); ' +
           'the picture goes on once it gives it back.');
    },
    onProgramError: function(error) {
      fail('The program stopped on an error: ' + error, true);
    },
    onAbort: function(what) {
      fail('The program could not run: ' + what + '. If its files (quillmere.js, quillmere.wasm) ' +
           'are missing, build and serve them with bash scripts/web.sh.', true);
    }
  };
  if (parameters.frame !== null) module.stillAfter = parameters.frame;
  fitBuffer();
  watchPixelRatio();
  var script = document.createElement('script');
  script.src = 'quillmere.js';
  script.addEventListener('error', function() {
    fail('The program\'s script, quillmere.js, did not load. Build and serve the page with ' +
         'bash scripts/web.sh.', true);
  });
  document.body.appendChild(script);
  return module;
})();
