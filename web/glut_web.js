// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The browser build's GLUT, merged as a --js-library in place of Emscripten's, and only what the
// program calls, so that the page loads neither Emscripten's GLUT nor the browser support it
// pulls in:
// - glutInit, glutInitDisplayMode and glutInitDisplayString (the capability words read into the
//   same mode bits), and glutCreateWindow, which makes the canvas's WebGL context with what the
//   mode asks for (no multisampling, whose smoothed outlines the other platforms do not have,
//   unless asked);
// - glutCreateMenu, glutAddMenuEntry and glutAttachMenu, as a pop-up element in the page,
//   opened at the pointer by a click of the attached button on the canvas, or a tap of one
//   finger there (a press and a release close together: never a swipe, a pinch or a scroll),
//   except while the drawing context is lost; choosing an entry closes it and then calls the
//   menu's callback with the entry's value; a press anywhere else closes it. A touch on the
//   canvas is kept from the browser, so that it sends no mouse events as well. The pop-up is
//   kept inside the visible area, flipped to the pointer's other side where needed;
// - the keys: only the up key, the one the program reacts to, reaches glutSpecialFunc's
//   callback, with the pointer's last place on the canvas; every other key keeps its meaning in
//   the browser (F5, F11, Ctrl+R...);
// - the main loop: one pass per animation frame of the browser draws the window if it is marked
//   for redisplay (glutPostRedisplay) and then calls idle once, as a GLUT main loop does; the
//   loop waits while the menu is open. glutSwapBuffers does nothing: the browser shows the
//   drawing buffer once the pass returns;
// - exit: the C library's exit would only throw, so the page would go on animating from its
//   events. Here it stops the loop, keeps the last frame and tells the page (Module.onProgramEnd);
//   abort (the program's, the GL layer's or the runtime's) stops it too, and the page says why
//   (Module.onAbort);
// - the drawing context: the main loop reshapes to the drawing buffer's size, which the page
//   sets in device pixels, at the start and whenever the page gives a new size
//   (Module.setBufferSize): the next pass resizes the buffer, reshapes and draws in one go, so
//   no cleared buffer shows between (a loop that waits, paused or stopped, draws its frame again
//   at once).
//   A lost context is kept from being given up for good (the browser restores only a context
//   whose loss was cancelled): the loop waits, and the page hears of it (Module.onContextLost).
//   Once restored, the program's GL set-up runs again (its init, which the build exports, then
//   reshape), and the loop goes on from the pose it had, a paused frame or the last frame drawn
//   again (Module.onContextRestored).
// The page hears of the first frame (Module.onFirstFrame) and of an error thrown by one of the
// program's callbacks, which stops the loop (Module.onProgramError).
// The page may ask for a still picture (Module.stillAfter = N): N idle steps right after the
// first reshape, then one display, and the loop pauses there.
// The lesson: the page may draw the frame as it stands after its first passes (Module.passes =
// K before the run, Module.setPasses(K) after it, K from 1 to 4; 4, the whole frame, is the
// program's display), pause the loop at its pose (Module.pause), show another frame while
// paused (Module.showFrame(N), the pose replayed from the program's start where N lies behind
// it) and play on from there (Module.play), one step per pass as before. Module.onFrameShown
// hears of each frame that a pause or a step shows.
// window.quillmere holds read-only counters for a test to read: frames (display calls), steps
// (idle calls), ended (exit was called), menuOpen, paused, and frame (the steps from the
// program's start to the pose last drawn).

var LibraryQuillmereWeb = {
  $QuillmereWeb__deps: ['$GL'],
  // The runtime's abort only throws: here it ends the run as a failure that the page explains
  // (Module.onAbort), whether the program, the GL layer or the runtime calls it. The runtime
  // keeps it inside its function (runQuillmere), so it goes on Module too, where Emscripten's
  // usual runtime has it, for a script of the page.
  $QuillmereWeb__postset: 'QuillmereWeb.install(); abort = Module["abort"] = QuillmereWeb.abort;',
  $QuillmereWeb: {
    // Mode bits of the display-string capabilities; the other capabilities have no bit here.
    // A comparison asks for the capability: WebGL gives 8 bits of a buffer or none.
    modeBits: {rgba: 0, rgb: 0, alpha: 0x0008, double: 0x0002, single: 0, depth: 0x0010,
               stencil: 0x0020, samples: 0x0080},
    // The display mode that glutCreateWindow makes its context for (GLUT_RGBA, GLUT_SINGLE).
    mode: 0,
    // The program's callbacks, as table indices, 0 for none.
    displayFunc: 0,
    reshapeFunc: 0,
    specialFunc: 0,
    idleFunc: 0,
    // The pointer's last place on the canvas, in the drawing buffer's pixels, for the keys'
    // callback.
    pointerX: 0,
    pointerY: 0,
    // The menus in the order of their creation, identifier 1 first: each its callback and its
    // entries ({label, value}).
    menus: [],
    // Identifier of the current menu, 0 for none.
    currentMenu: 0,
    // Identifier of the menu attached to each mouse button, by button number.
    attachedMenus: {},
    // The open pop-up element, or null.
    popup: null,
    // The press on the canvas that a release may make a tap of: its button and its point in
    // CSS pixels; null when there is none, or it has moved too far or become a pinch.
    tap: null,
    // The farthest that a tap's pointer may move from its press, in CSS pixels: a fingertip's
    // wobble, where a swipe or a scroll goes on.
    tapSlop: 10,
    // Whether the window is marked for redisplay.
    redisplay: false,
    // Whether the main loop has started, and whether a pass is requested from the browser.
    started: false,
    passRequested: false,
    // Whether the loop has stopped for good, after exit or a failure; or waits, paused, on the
    // frame that it shows.
    stopped: false,
    paused: false,
    // The frame's passes to draw, 1 to 4; the steps from the program's start to the pose, and
    // to the pose of the frame last drawn.
    passes: 4,
    pose: 0,
    shown: 0,
    // Counters of display and idle calls, and whether exit was called.
    frames: 0,
    steps: 0,
    ended: false,
    // Whether the program cannot go on: a callback failed.
    failed: false,
    // Whether the drawing context is lost, until the browser restores it.
    lost: false,
    // The drawing buffer's size that the page last gave, in device pixels, or null, and whether
    // the buffer does not have it yet (known when the page gives it, so that a pass reads no
    // size of the canvas).
    bufferSize: null,
    resizePending: false,

    // GLUT's code of each key passed to the program, by the browser's key code: the up key's
    // (GLUT_KEY_UP).
    specialKeys: {38: 101},
    // What exit and abort throw so that the program's code goes no further; each caller of the
    // program's callbacks takes it.
    haltSignal: {},

    // Watches the drawing context, and puts the counters on window, read-only.
    install: function() {
      Module['canvas'].addEventListener('webglcontextlost', QuillmereWeb.lose);
      Module['canvas'].addEventListener('webglcontextrestored', QuillmereWeb.restore);
      var counters = {};
      ['frames', 'steps', 'ended', 'paused'].forEach(function(name) {
        Object.defineProperty(counters, name, {get: function() { return QuillmereWeb[name]; }});
      });
      Object.defineProperty(counters, 'frame', {get: function() { return QuillmereWeb.shown; }});
      Module['setBufferSize'] = QuillmereWeb.setBufferSize;
      if (Module['passes']) QuillmereWeb.passes = Module['passes'];
      Module['setPasses'] = QuillmereWeb.setPasses;
      Module['pause'] = QuillmereWeb.pause;
      Module['showFrame'] = QuillmereWeb.showFrame;
      Module['play'] = QuillmereWeb.play;
      Object.defineProperty(counters, 'menuOpen', {get: function() { return QuillmereWeb.popup !== null; }});
      window['quillmere'] = Object.freeze(counters);
    },

    // Calls a callback of the program; an exit inside it has already stopped everything, any
    // other error stops the loop here.
    call: function(callback) {
      try {
        callback();
      } catch (e) {
        if (e === QuillmereWeb.haltSignal) return;
        QuillmereWeb.fail();
        if (Module['onProgramError']) Module['onProgramError'](e);
      }
    },

    // Asks the browser for the next pass, once.
    requestPass: function() {
      if (!QuillmereWeb.started || QuillmereWeb.passRequested || QuillmereWeb.stopped ||
          QuillmereWeb.paused || QuillmereWeb.popup || QuillmereWeb.lost) return;
      QuillmereWeb.passRequested = true;
      requestAnimationFrame(QuillmereWeb.pass);
    },

    // One pass of the main loop: the redisplay, then one idle step; a still's pass pauses on
    // its frame.
    pass: function() {
      QuillmereWeb.passRequested = false;
      if (QuillmereWeb.stopped || QuillmereWeb.paused || QuillmereWeb.popup || QuillmereWeb.lost) return;
      if (QuillmereWeb.resizePending) QuillmereWeb.reshape();
      if (QuillmereWeb.redisplay && QuillmereWeb.displayFunc) {
        QuillmereWeb.redisplay = false;
        QuillmereWeb.draw();
        if (QuillmereWeb.stopped) return;
        if (++QuillmereWeb.frames === 1 && Module['onFirstFrame']) Module['onFirstFrame']();
      }
      if (Module['stillAfter'] !== undefined) {
        delete Module['stillAfter'];
        QuillmereWeb.pause();
        return;
      }
      QuillmereWeb.step();
      QuillmereWeb.requestPass();
    },

    // The frame at the pose, after the passes chosen: all of them are the program's display.
    draw: function() {
      var passes = QuillmereWeb.passes;
      QuillmereWeb.shown = QuillmereWeb.pose;
      if (passes === 4) QuillmereWeb.call({{{ makeDynCall('v', 'QuillmereWeb.displayFunc') }}});
      else QuillmereWeb.call(function() { __Z15drawFirstPassesi(passes); });
    },

    // One call of idle, unless the loop has stopped.
    step: function() {
      if (QuillmereWeb.stopped || !QuillmereWeb.idleFunc) return;
      QuillmereWeb.call({{{ makeDynCall('v', 'QuillmereWeb.idleFunc') }}});
      QuillmereWeb.steps++;
      QuillmereWeb.pose++;
    },

    // Whether the loop can draw a frame at once, outside its passes: it waits, paused or
    // stopped, and can still draw.
    canRedraw: function() {
      return (QuillmereWeb.paused || QuillmereWeb.stopped) && !QuillmereWeb.lost && !QuillmereWeb.failed;
    },

    // The frame after the first count passes from now on; a paused loop draws its frame again.
    setPasses: function(count) {
      QuillmereWeb.passes = count;
      if (QuillmereWeb.paused && QuillmereWeb.canRedraw()) QuillmereWeb.redraw();
    },

    // The loop waits at the pose where it is, until play: a pass has stepped past the frame
    // that it drew, so that frame, one step on, is drawn now.
    pause: function() {
      if (QuillmereWeb.stopped) return;
      QuillmereWeb.paused = true;
      if (QuillmereWeb.shown !== QuillmereWeb.pose) {
        QuillmereWeb.shown = QuillmereWeb.pose;
        if (QuillmereWeb.canRedraw()) QuillmereWeb.redraw();
      }
      if (Module['onFrameShown']) Module['onFrameShown'](QuillmereWeb.shown);
    },

    // The frame at the pose after a number of steps from the program's start, drawn at once by
    // a paused loop: the pose goes on from where it is, or, for an earlier frame, from the
    // program's start again (its motion is made of rounded additions, which do not run back).
    showFrame: function(frame) {
      if (!QuillmereWeb.paused || QuillmereWeb.stopped) return;
      if (frame < QuillmereWeb.pose) {
        __Z9resetPosev();
        QuillmereWeb.pose = 0;
      }
      while (QuillmereWeb.pose < frame && !QuillmereWeb.stopped) QuillmereWeb.step();
      QuillmereWeb.shown = frame;
      if (QuillmereWeb.canRedraw()) QuillmereWeb.redraw();
      if (Module['onFrameShown']) Module['onFrameShown'](frame);
    },

    // The loop goes on from the frame shown, at one step per pass.
    play: function() {
      if (!QuillmereWeb.paused || QuillmereWeb.stopped) return;
      QuillmereWeb.paused = false;
      QuillmereWeb.step();
      QuillmereWeb.redisplay = true;
      QuillmereWeb.requestPass();
    },

    // Opens the pop-up of a menu with its top left corner at a point of the page, or another
    // corner where that keeps it inside the visible area, or else against that area's edge.
    openMenu: function(menu, x, y) {
      var popup = document.createElement('div');
      popup.className = 'glut-menu';
      popup.setAttribute('role', 'menu');
      popup.style.position = 'fixed';
      menu.entries.forEach(function(entry) {
        var item = document.createElement('div');
        item.setAttribute('role', 'menuitem');
        item.textContent = entry.label;
        item.addEventListener('click', function() {
          QuillmereWeb.closeMenu();
          QuillmereWeb.call(function() { {{{ makeDynCall('vi', 'menu.callback') }}}(entry.value); });
        });
        popup.appendChild(item);
      });
      document.body.appendChild(popup);
      var area = document.documentElement;
      popup.style.left = QuillmereWeb.placeMenu(x, popup.offsetWidth, area.clientWidth) + 'px';
      popup.style.top = QuillmereWeb.placeMenu(y, popup.offsetHeight, area.clientHeight) + 'px';
      QuillmereWeb.popup = popup;
    },

    // The pop-up's start along one axis: at the pointer, else ending there, else at the end.
    placeMenu: function(pointer, extent, visible) {
      if (pointer + extent <= visible) return pointer;
      if (pointer - extent >= 0) return pointer - extent;
      return Math.max(0, visible - extent);
    },

    // Closes the open pop-up and lets the loop go on.
    closeMenu: function() {
      QuillmereWeb.popup.remove();
      QuillmereWeb.popup = null;
      QuillmereWeb.requestPass();
    },

    // Whether a press or a release of a button may open its menu now.
    menuFor: function(event, button) {
      var id = QuillmereWeb.attachedMenus[button];
      if (QuillmereWeb.ended || QuillmereWeb.failed || QuillmereWeb.lost || !id ||
          event.target !== Module['canvas']) return null;
      return QuillmereWeb.menus[id - 1];
    },

    // A press of a button, or a touch as the left one, at a point of the page: closes the open
    // pop-up when outside it (the press does nothing else), or on the canvas, where the button
    // has a menu, begins what may be a tap.
    press: function(event, button, x, y) {
      QuillmereWeb.tap = null;
      if (QuillmereWeb.popup) {
        if (QuillmereWeb.popup.contains(event.target)) return;
        event.stopPropagation();
        event.preventDefault();
        QuillmereWeb.closeMenu();
        return;
      }
      if (!QuillmereWeb.menuFor(event, button)) return;
      event.stopPropagation();
      event.preventDefault();
      QuillmereWeb.tap = {button: button, x: x, y: y};
    },

    // The pointer of a press at a new point: too far from where it began, no tap.
    moveTap: function(x, y) {
      var tap = QuillmereWeb.tap;
      if (tap && Math.max(Math.abs(x - tap.x), Math.abs(y - tap.y)) > QuillmereWeb.tapSlop)
        QuillmereWeb.tap = null;
    },

    // The release of a button, or of the last finger: a tap opens the button's menu there.
    release: function(event, button, x, y) {
      QuillmereWeb.moveTap(x, y);
      var tap = QuillmereWeb.tap;
      QuillmereWeb.tap = null;
      if (!tap || tap.button !== button) return;
      var menu = QuillmereWeb.menuFor(event, button);
      if (!menu) return;
      event.stopPropagation();
      event.preventDefault();
      QuillmereWeb.openMenu(menu, x, y);
    },

    // A mouse button's press.
    onMouseDown: function(event) {
      QuillmereWeb.press(event, event.button, event.clientX, event.clientY);
    },

    // A mouse button's release.
    onMouseUp: function(event) {
      QuillmereWeb.release(event, event.button, event.clientX, event.clientY);
    },

    // The start of a touch, as a press of the left button (GLUT_LEFT_BUTTON, 0); kept from the
    // browser, so that it sends no mouse events as well. A second finger makes it no tap.
    onTouchStart: function(event) {
      if (event.touches.length > 1) {
        QuillmereWeb.tap = null;
        return;
      }
      var touch = event.changedTouches[0];
      QuillmereWeb.press(event, 0, touch.clientX, touch.clientY);
    },

    // A finger's move.
    onTouchMove: function(event) {
      var touch = event.changedTouches[0];
      QuillmereWeb.moveTap(touch.clientX, touch.clientY);
    },

    // The end of a touch: a tap once the last finger lifts; a touch that the browser took over
    // (touchcancel) is none.
    onTouchEnd: function(event) {
      var touch = event.changedTouches[0];
      if (event.type === 'touchcancel') QuillmereWeb.tap = null;
      else if (event.touches.length === 0) QuillmereWeb.release(event, 0, touch.clientX, touch.clientY);
    },

    // A key's press: the keys passed to the program go to its special callback, and not to the
    // browser.
    onKeyDown: function(event) {
      var key = QuillmereWeb.specialKeys[event.keyCode];
      if (key === undefined || !QuillmereWeb.specialFunc || QuillmereWeb.ended) return;
      event.preventDefault();
      QuillmereWeb.call(function() {
        {{{ makeDynCall('viii', 'QuillmereWeb.specialFunc') }}}(key, QuillmereWeb.pointerX, QuillmereWeb.pointerY);
      });
    },

    // The pointer's move: its place on the canvas, scaled from CSS pixels to the buffer's; a
    // press that moves too far is no click.
    onMouseMove: function(event) {
      QuillmereWeb.moveTap(event.clientX, event.clientY);
      var canvas = Module['canvas'];
      var box = canvas.getBoundingClientRect();
      if (!box.width || !box.height) return;
      QuillmereWeb.pointerX = Math.floor((event.clientX - box.left) * canvas.width / box.width);
      QuillmereWeb.pointerY = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    },

    // A new size for the drawing buffer: taken by the next pass, or at once by a loop that has
    // stopped, which draws its frame again.
    setBufferSize: function(width, height) {
      QuillmereWeb.bufferSize = [width, height];
      QuillmereWeb.resizePending = QuillmereWeb.resized();
      if (!QuillmereWeb.canRedraw()) {
        QuillmereWeb.requestPass();
      } else if (QuillmereWeb.resizePending) {
        QuillmereWeb.reshape();
        QuillmereWeb.redraw();
      }
    },

    // Whether the page's size differs from the drawing buffer's.
    resized: function() {
      var size = QuillmereWeb.bufferSize;
      var canvas = Module['canvas'];
      return size !== null && (size[0] !== canvas.width || size[1] !== canvas.height);
    },

    // The drawing buffer at the page's size, and the program's reshape to it; a new frame is
    // due.
    reshape: function() {
      if (QuillmereWeb.bufferSize) {
        Module['canvas'].width = QuillmereWeb.bufferSize[0];
        Module['canvas'].height = QuillmereWeb.bufferSize[1];
      }
      QuillmereWeb.resizePending = false;
      QuillmereWeb.redisplay = true;
      if (!QuillmereWeb.reshapeFunc) return;
      QuillmereWeb.call(function() {
        var context = Module.ctx;
        {{{ makeDynCall('vii', 'QuillmereWeb.reshapeFunc') }}}(context.drawingBufferWidth, context.drawingBufferHeight);
      });
    },

    // The context's loss, cancelled so that the browser may give it back; the loop waits.
    lose: function(event) {
      event.preventDefault();
      QuillmereWeb.lost = true;
      if (QuillmereWeb.popup) QuillmereWeb.closeMenu();
      if (QuillmereWeb.failed || QuillmereWeb.ended) return;
      if (Module['onContextLost']) Module['onContextLost']();
    },

    // The restored context, empty: the program's set-up again, then the pose it had, drawn by
    // the next pass, or at once where the loop has stopped (a still, the last frame).
    restore: function() {
      QuillmereWeb.lost = false;
      if (QuillmereWeb.failed) return;
      QuillmereWeb.call(__Z4initv);
      QuillmereWeb.reshape();
      if (QuillmereWeb.failed) return;
      if (!QuillmereWeb.ended && Module['onContextRestored']) Module['onContextRestored']();
      if (QuillmereWeb.paused || QuillmereWeb.stopped) QuillmereWeb.redraw();
      QuillmereWeb.requestPass();
    },

    // The frame of a loop that waits (a still, a paused frame, the last frame), drawn again at
    // its pose.
    redraw: function() {
      if (QuillmereWeb.displayFunc) QuillmereWeb.draw();
    },

    // Stops the loop for good, and closes the pop-up, when the program cannot go on.
    fail: function() {
      QuillmereWeb.failed = true;
      QuillmereWeb.stopped = true;
      if (QuillmereWeb.popup) QuillmereWeb.closeMenu();
    },

    // Ends the program's run on a failure of its own or the runtime's: the loop stops, the page
    // says why.
    abort: function(what) {
      QuillmereWeb.fail();
      if (Module['onAbort']) Module['onAbort'](what);
      throw QuillmereWeb.haltSignal;
    },

    // Ends the program's run: the last frame stays, nothing runs any more.
    end: function(status) {
      QuillmereWeb.ended = true;
      QuillmereWeb.stopped = true;
      if (QuillmereWeb.popup) {
        QuillmereWeb.popup.remove();
        QuillmereWeb.popup = null;
      }
      if (Module['onProgramEnd']) Module['onProgramEnd'](status);
    }
  },

  // The display request as capability words, each optionally with a comparison ("depth>=16").
  glutInitDisplayString__deps: ['$QuillmereWeb'],
  glutInitDisplayString__sig: 'vi',
  glutInitDisplayString: function(string) {
    var mode = 0;
    UTF8ToString(string).split(/\s+/).forEach(function(word) {
      var name = word.match(/^[a-z]*/)[0];
      if (QuillmereWeb.modeBits.hasOwnProperty(name)) mode |= QuillmereWeb.modeBits[name];
    });
    QuillmereWeb.mode = mode;
  },

  // A new menu, made current; its identifier.
  glutCreateMenu__deps: ['$QuillmereWeb'],
  glutCreateMenu__sig: 'ii',
  glutCreateMenu: function(callback) {
    QuillmereWeb.menus.push({callback: callback, entries: []});
    QuillmereWeb.currentMenu = QuillmereWeb.menus.length;
    return QuillmereWeb.currentMenu;
  },

  // An entry at the end of the current menu.
  glutAddMenuEntry__deps: ['$QuillmereWeb'],
  glutAddMenuEntry__sig: 'vii',
  glutAddMenuEntry: function(label, value) {
    if (!QuillmereWeb.currentMenu) return;
    QuillmereWeb.menus[QuillmereWeb.currentMenu - 1].entries.push({label: UTF8ToString(label), value: value});
  },

  // The current menu on a mouse button of the canvas.
  glutAttachMenu__deps: ['$QuillmereWeb'],
  glutAttachMenu__sig: 'vi',
  glutAttachMenu: function(button) {
    if (!QuillmereWeb.currentMenu) return;
    QuillmereWeb.attachedMenus[button] = QuillmereWeb.currentMenu;
    window.removeEventListener('mousedown', QuillmereWeb.onMouseDown, true);
    window.addEventListener('mousedown', QuillmereWeb.onMouseDown, true);
    window.removeEventListener('mouseup', QuillmereWeb.onMouseUp, true);
    window.addEventListener('mouseup', QuillmereWeb.onMouseUp, true);
    window.removeEventListener('touchstart', QuillmereWeb.onTouchStart, {capture: true});
    window.addEventListener('touchstart', QuillmereWeb.onTouchStart, {capture: true, passive: false});
    window.removeEventListener('touchmove', QuillmereWeb.onTouchMove, {capture: true});
    window.addEventListener('touchmove', QuillmereWeb.onTouchMove, {capture: true, passive: true});
    ['touchend', 'touchcancel'].forEach(function(type) {
      window.removeEventListener(type, QuillmereWeb.onTouchEnd, {capture: true});
      window.addEventListener(type, QuillmereWeb.onTouchEnd, {capture: true, passive: false});
    });
  },

  // The idle callback, called by the passes only.
  glutIdleFunc__deps: ['$QuillmereWeb'],
  glutIdleFunc__sig: 'vi',
  glutIdleFunc: function(func) {
    QuillmereWeb.idleFunc = func;
  },

  // Marks the window for the next pass's display.
  glutPostRedisplay__deps: ['$QuillmereWeb'],
  glutPostRedisplay__sig: 'v',
  glutPostRedisplay: function() {
    QuillmereWeb.redisplay = true;
  },

  // The first reshape with the drawing buffer's size, then the passes; a still's steps come
  // first. It returns, and so does main: the runtime stays (EXIT_RUNTIME is off), and the
  // passes go on from the browser's animation frames.
  glutMainLoop__deps: ['$QuillmereWeb'],
  glutMainLoop__sig: 'v',
  glutMainLoop: function() {
    QuillmereWeb.reshape();
    QuillmereWeb.started = true;
    for (var i = 0; i < (Module['stillAfter'] || 0); i++) QuillmereWeb.step();
    QuillmereWeb.requestPass();
  },

  // GLUT's start: the keys and the pointer's place; the program's arguments mean nothing here.
  glutInit__deps: ['$QuillmereWeb'],
  glutInit__sig: 'vii',
  glutInit: function(argcp, argv) {
    window.addEventListener('keydown', QuillmereWeb.onKeyDown, true);
    window.addEventListener('mousemove', QuillmereWeb.onMouseMove, true);
  },

  // The display mode as GLUT's bits.
  glutInitDisplayMode__deps: ['$QuillmereWeb'],
  glutInitDisplayMode__sig: 'vi',
  glutInitDisplayMode: function(mode) {
    QuillmereWeb.mode = mode;
  },

  // The window: the canvas's WebGL 1 context, made current, with the buffers that the mode asks
  // for; its identifier, 1, or 0 where WebGL gives no such context. The page's canvas has its
  // title already. The page makes the context before the program runs, with the same buffers,
  // and the canvas gives that one again.
  glutCreateWindow__deps: ['$QuillmereWeb', '$QuillmereGl'],
  glutCreateWindow__sig: 'ii',
  glutCreateWindow: function(title) {
    var mode = QuillmereWeb.mode;
    var handle = GL.createContext(Module['canvas'], {
      majorVersion: 1, antialias: (mode & 0x0080) !== 0, alpha: (mode & 0x0008) !== 0,
      depth: (mode & 0x0010) !== 0, stencil: (mode & 0x0020) !== 0});
    if (!handle) return 0;
    GL.makeContextCurrent(handle);
    Module.ctx = GLctx;
    // The GL layer's shader program now, not in the first frame, which it held back by the
    // time that WebGL takes to link it.
    QuillmereGl.makeProgram();
    return 1;
  },

  // The program's callbacks.
  glutDisplayFunc__deps: ['$QuillmereWeb'],
  glutDisplayFunc__sig: 'vi',
  glutDisplayFunc: function(func) {
    QuillmereWeb.displayFunc = func;
  },

  glutReshapeFunc__deps: ['$QuillmereWeb'],
  glutReshapeFunc__sig: 'vi',
  glutReshapeFunc: function(func) {
    QuillmereWeb.reshapeFunc = func;
  },

  glutSpecialFunc__deps: ['$QuillmereWeb'],
  glutSpecialFunc__sig: 'vi',
  glutSpecialFunc: function(func) {
    QuillmereWeb.specialFunc = func;
  },

  // The browser shows the drawing buffer once the pass has returned.
  glutSwapBuffers__deps: [],
  glutSwapBuffers__sig: 'v',
  glutSwapBuffers: function() {},

  // The C library's exit: the end of the run, then a throw that each caller of the program's
  // callbacks takes, so that the program's code goes no further.
  exit__deps: ['$QuillmereWeb'],
  exit__sig: 'vi',
  exit: function(status) {
    QuillmereWeb.end(status);
    throw QuillmereWeb.haltSignal;
  }
};

mergeInto(LibraryManager.library, LibraryQuillmereWeb);
