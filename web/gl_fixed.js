// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The browser build's OpenGL ES 1.x calls that WebGL lacks, merged as a --js-library in place of
// Emscripten's fixed-function emulation, and only what the program calls: the vertex and colour
// arrays of floats (glEnableClientState, glDisableClientState, glVertexPointer,
// glColorPointer), the current colour (glColor4f), glShadeModel and glDrawArrays; and glFlush,
// which the browser does for the page. The two matrix stacks are the WebAssembly's own
// (gl_matrices.cpp), so that the program's matrix calls and their arithmetic stay inside it: a
// draw reads their tops from its memory. The calls that WebGL has (glEnable, glStencilOp,
// glClear...) stay Emscripten's, straight to WebGL.
// One shader program draws every array: each vertex's position through the modelview matrix and
// then the projection, in that order as GL has it, coloured by the colour array or the current
// colour. Each client array is kept in a WebGL buffer of its own, by its address, and uploaded
// again only where the program's memory now differs from what was uploaded, since GL reads
// client arrays afresh at every draw. State goes to WebGL only when it changed since the last
// draw. A frame allocates nothing: the colour and the arrays' records are made once and changed
// in place, and the matrices are read through views made once. A lost context takes the
// program and the buffers with it, and a restored one starts from WebGL's defaults: the layer
// forgets what it made and set, and the next draw makes and sets it again.

var LibraryQuillmereGl = {
  $QuillmereGl__deps: ['$GL'],
  // The library's own values go into the script as source text: its typed arrays are made here,
  // as the script starts.
  $QuillmereGl__postset: 'QuillmereGl.setUp();',
  $QuillmereGl: {
    // The stacks' tops in the program's memory, as views of 16 floats (gl_matrices.cpp keeps
    // each in one place, and the memory never grows), and the indices in HEAP32 of their flags
    // of change, which a draw clears once it has uploaded the top; found at the first draw.
    modelviewTop: null,
    projectionTop: null,
    modelviewChanged: 0,
    projectionChanged: 0,
    // The client arrays ({on, size, stride, pointer} as the program set them, and the pointer,
    // size and stride that WebGL's attribute was last set to, pointer 0 for none): positions
    // (attribute 0) and colours (attribute 1). A null pointer draws nothing.
    vertexArray: null,
    colourArray: null,
    // The current colour (4 floats), and whether attribute 1 holds it since it last changed.
    colour: null,
    colourSent: false,
    // WebGL's side: the program, its matrices' locations, each client array's buffer by its
    // address ({buffer, words}: the 32-bit words it holds), and whether the colour attribute
    // reads its array.
    program: null,
    modelviewLocation: null,
    projectionLocation: null,
    buffers: {},
    colourAttributeOn: false,

    // Makes the arrays and the colour, and watches the context.
    setUp: function() {
      QuillmereGl.vertexArray = QuillmereGl.makeArray();
      QuillmereGl.colourArray = QuillmereGl.makeArray();
      QuillmereGl.colour = new Float32Array([1, 1, 1, 1]);
      Module['canvas'].addEventListener('webglcontextlost', QuillmereGl.forget);
    },

    // A client array as GL starts it: off, 4 components, packed, no pointer, no attribute set.
    makeArray: function() {
      return {on: false, size: 4, stride: 0, pointer: 0, setPointer: 0, setSize: 0, setStride: 0};
    },

    // Forgets WebGL's side, as it was before the first draw.
    forget: function() {
      QuillmereGl.program = null;
      QuillmereGl.modelviewLocation = null;
      QuillmereGl.projectionLocation = null;
      QuillmereGl.buffers = {};
      QuillmereGl.vertexArray.setPointer = 0;
      QuillmereGl.colourArray.setPointer = 0;
      QuillmereGl.colourAttributeOn = false;
      QuillmereGl.colourSent = false;
      if (QuillmereGl.modelviewTop) {
        HEAP32[QuillmereGl.modelviewChanged] = 1;
        HEAP32[QuillmereGl.projectionChanged] = 1;
      }
    },

    // The one program, made with the window (glutCreateWindow), and at the first draw after the
    // context was lost; position is attribute 0, colour 1.
    makeProgram: function() {
      var program = GLctx.createProgram();
      [[GLctx.VERTEX_SHADER,
        'attribute vec4 position; attribute vec4 colour; uniform mat4 modelview, projection;' +
        ' varying vec4 shade;' +
        ' void main() { gl_Position = projection * (modelview * position); shade = colour; }'],
       [GLctx.FRAGMENT_SHADER,
        'precision mediump float; varying vec4 shade; void main() { gl_FragColor = shade; }']
      ].forEach(function(source) {
        var shader = GLctx.createShader(source[0]);
        GLctx.shaderSource(shader, source[1]);
        GLctx.compileShader(shader);
        GLctx.attachShader(program, shader);
      });
      GLctx.bindAttribLocation(program, 0, 'position');
      GLctx.bindAttribLocation(program, 1, 'colour');
      GLctx.linkProgram(program);
      GLctx.useProgram(program);
      GLctx.enableVertexAttribArray(0);
      QuillmereGl.program = program;
      QuillmereGl.modelviewLocation = GLctx.getUniformLocation(program, 'modelview');
      QuillmereGl.projectionLocation = GLctx.getUniformLocation(program, 'projection');
    },

    // Whether any of the program's words from `from` to `to` of a client array at `start` (a
    // word's index in memory) differ from what its buffer holds.
    differs: function(words, start, from, to) {
      var memory = HEAPU32;
      for (var i = from; i < to; i++) {
        if (words[i] !== memory[start + i]) return true;
      }
      return false;
    },

    // A client array's vertices up to `first` + `count` as attribute `index`: its buffer
    // uploaded again, whole, where the program's memory of the `count` vertices drawn from
    // `first` differs from the last upload (those before are compared when a draw uses them),
    // and the attribute set again unless it is set so already. The array is compared as 32-bit
    // words: floats are aligned to 4 bytes, and so are strides that hold them.
    setAttribute: function(index, array, first, count) {
      var step = (array.stride || array.size * 4) >> 2;
      var words = (first + count - 1) * step + array.size;
      var start = array.pointer >> 2;
      var kept = QuillmereGl.buffers[array.pointer];
      if (!kept) {
        kept = QuillmereGl.buffers[array.pointer] = {buffer: GLctx.createBuffer(), words: new Uint32Array(0)};
      }
      if (kept.words.length < words) {
        kept.words = HEAPU32.slice(start, start + words);
        GLctx.bindBuffer(GLctx.ARRAY_BUFFER, kept.buffer);
        GLctx.bufferData(GLctx.ARRAY_BUFFER, kept.words, GLctx.STATIC_DRAW);
      } else if (QuillmereGl.differs(kept.words, start, first * step, words)) {
        var memory = HEAPU32.subarray(start, start + words);
        kept.words.set(memory);
        GLctx.bindBuffer(GLctx.ARRAY_BUFFER, kept.buffer);
        GLctx.bufferSubData(GLctx.ARRAY_BUFFER, 0, memory);
      }
      if (array.setPointer !== array.pointer || array.setSize !== array.size ||
          array.setStride !== array.stride) {
        GLctx.bindBuffer(GLctx.ARRAY_BUFFER, kept.buffer);
        GLctx.vertexAttribPointer(index, array.size, GLctx.FLOAT, false, array.stride, 0);
        array.setPointer = array.pointer;
        array.setSize = array.size;
        array.setStride = array.stride;
      }
    },

    // Finds the stacks' tops and their flags (the record: the modelview's 16 floats, the
    // projection's, then the two flags).
    findMatrices: function() {
      var record = _quillmereGlMatrices() >> 2;
      QuillmereGl.modelviewTop = HEAPF32.subarray(record, record + 16);
      QuillmereGl.projectionTop = HEAPF32.subarray(record + 16, record + 32);
      QuillmereGl.modelviewChanged = record + 32;
      QuillmereGl.projectionChanged = record + 33;
    },

    // A stack's top as a uniform of the program, if it changed since it was last uploaded.
    upload: function(top, changed, location) {
      if (!HEAP32[changed]) return;
      GLctx.uniformMatrix4fv(location, false, top);
      HEAP32[changed] = 0;
    }
  },

  // GL_VERTEX_ARRAY is 0x8074, GL_COLOR_ARRAY 0x8076.
  glEnableClientState__deps: ['$QuillmereGl'],
  glEnableClientState__sig: 'vi',
  glEnableClientState: function(array) {
    if (array === 0x8074) QuillmereGl.vertexArray.on = true;
    if (array === 0x8076) QuillmereGl.colourArray.on = true;
  },

  glDisableClientState__deps: ['$QuillmereGl'],
  glDisableClientState__sig: 'vi',
  glDisableClientState: function(array) {
    if (array === 0x8074) QuillmereGl.vertexArray.on = false;
    if (array === 0x8076) QuillmereGl.colourArray.on = false;
  },

  // Arrays of floats (GL_FLOAT, 0x1406) only: the program's.
  glVertexPointer__deps: ['$QuillmereGl'],
  glVertexPointer__sig: 'viiii',
  glVertexPointer: function(size, type, stride, pointer) {
    if (type !== 0x1406) abort('glVertexPointer: only arrays of floats are drawn here');
    var array = QuillmereGl.vertexArray;
    array.size = size;
    array.stride = stride;
    array.pointer = pointer;
  },

  glColorPointer__deps: ['$QuillmereGl'],
  glColorPointer__sig: 'viiii',
  glColorPointer: function(size, type, stride, pointer) {
    if (type !== 0x1406) abort('glColorPointer: only arrays of floats are drawn here');
    var array = QuillmereGl.colourArray;
    array.size = size;
    array.stride = stride;
    array.pointer = pointer;
  },

  glColor4f__deps: ['$QuillmereGl'],
  glColor4f__sig: 'vffff',
  glColor4f: function(red, green, blue, alpha) {
    var colour = QuillmereGl.colour;
    if (colour[0] === red && colour[1] === green && colour[2] === blue && colour[3] === alpha) {
      return;
    }
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
    colour[3] = alpha;
    QuillmereGl.colourSent = false;
  },

  // Shading is smooth in WebGL, GL_SMOOTH (0x1D01) what the program asks for.
  glShadeModel__sig: 'vi',
  glShadeModel: function(mode) {
    if (mode !== 0x1D01) warnOnce('glShadeModel: only smooth shading is drawn');
  },

  // The browser sends a pass's commands on by itself once the pass returns, to show its frame: a
  // flush inside the pass would only send them in two parts, at the cost of a round trip to the
  // GPU's process. GL asks of a flush only that the commands complete in finite time.
  glFlush__sig: 'v',
  glFlush: function() {},

  glDrawArrays__deps: ['$QuillmereGl'],
  glDrawArrays__sig: 'viii',
  glDrawArrays: function(mode, first, count) {
    var gl = QuillmereGl;
    if (!gl.vertexArray.on || !gl.vertexArray.pointer || count <= 0) return;
    if (!gl.program) gl.makeProgram();
    gl.setAttribute(0, gl.vertexArray, first, count);
    var colours = gl.colourArray.on && gl.colourArray.pointer !== 0;
    if (colours) {
      if (!gl.colourAttributeOn) GLctx.enableVertexAttribArray(1);
      gl.setAttribute(1, gl.colourArray, first, count);
    } else {
      if (gl.colourAttributeOn) GLctx.disableVertexAttribArray(1);
      var colour = gl.colour;
      if (!gl.colourSent) GLctx.vertexAttrib4f(1, colour[0], colour[1], colour[2], colour[3]);
      gl.colourSent = true;
    }
    gl.colourAttributeOn = colours;
    if (!gl.modelviewTop) gl.findMatrices();
    gl.upload(gl.modelviewTop, gl.modelviewChanged, gl.modelviewLocation);
    gl.upload(gl.projectionTop, gl.projectionChanged, gl.projectionLocation);
    GLctx.drawArrays(mode, first, count);
  }
};

mergeInto(LibraryManager.library, LibraryQuillmereGl);
