// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The browser build's OpenGL ES 1.x calls that WebGL lacks, merged as a --js-library in place of
// Emscripten's fixed-function emulation, and only what the program calls: the two matrix stacks
// (glMatrixMode, glLoadIdentity, glMultMatrixf, glTranslatef, glRotatef, glScalef, glPushMatrix,
// glPopMatrix), the vertex and colour arrays of floats (glEnableClientState,
// glDisableClientState, glVertexPointer, glColorPointer), the current colour (glColor4f),
// glShadeModel and glDrawArrays. The calls that WebGL has (glEnable, glStencilOp, glClear...)
// stay Emscripten's, straight to WebGL.
// One shader program draws every array: each vertex's position through the modelview matrix and
// then the projection, in that order as GL has it, coloured by the colour array or the current
// colour. Each client array is kept in a WebGL buffer of its own, by its address, and uploaded
// again only where the program's memory now differs from what was uploaded, since GL reads
// client arrays afresh at every draw. State goes to WebGL only when it changed since the last
// draw. A lost context takes the program and the buffers with it, and a restored one starts
// from WebGL's defaults: the layer forgets what it made and set, and the next draw makes and
// sets it again.

var LibraryQuillmereGl = {
  $QuillmereGl__deps: ['$GL'],
  $QuillmereGl__postset: 'QuillmereGl.modelview = [QuillmereGl.identity];' +
                         ' QuillmereGl.projection = [QuillmereGl.identity];' +
                         ' QuillmereGl.current = QuillmereGl.modelview;' +
                         " Module['canvas'].addEventListener('webglcontextlost'," +
                         " QuillmereGl.forget);",
  $QuillmereGl: {
    // The identity matrix, which both stacks start from and glLoadIdentity puts on top.
    identity: [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
    // The two matrix stacks, each matrix 16 floats in columns and never changed in place (a
    // change puts a new array on top), so that a draw knows what it uploaded by identity; the
    // current one's stack, the modelview's until glMatrixMode.
    modelview: null,
    projection: null,
    current: null,
    // The matrices that the last draw uploaded.
    uploadedModelview: null,
    uploadedProjection: null,
    // The client arrays, as the program set them ({size, stride, pointer}) and whether each is
    // enabled; the current colour, a new array only when it changes, so that a draw knows what
    // it set by identity.
    vertexArray: null,
    colourArray: null,
    vertexArrayOn: false,
    colourArrayOn: false,
    colour: [1, 1, 1, 1],
    // WebGL's side: the program, its matrices' locations, each client array's buffer by its
    // address ({buffer, words}), and what the last draw left set.
    program: null,
    modelviewLocation: null,
    projectionLocation: null,
    buffers: {},
    boundVertices: null,
    boundColours: null,
    colourAttributeOn: false,
    attributeColour: null,

    // Forgets WebGL's side, as it was before the first draw.
    forget: function() {
      QuillmereGl.program = null;
      QuillmereGl.modelviewLocation = null;
      QuillmereGl.projectionLocation = null;
      QuillmereGl.buffers = {};
      QuillmereGl.boundVertices = null;
      QuillmereGl.boundColours = null;
      QuillmereGl.colourAttributeOn = false;
      QuillmereGl.attributeColour = null;
      QuillmereGl.uploadedModelview = null;
      QuillmereGl.uploadedProjection = null;
    },

    // The one program, made at the first draw; position is attribute 0, colour 1.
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

    // The current matrix, replaced by its product with another (the other on the right), each
    // element rounded to a float as GL keeps it: a new array, so that a draw sees the change.
    multiply: function(other) {
      var stack = QuillmereGl.current;
      var m = stack[stack.length - 1];
      var product = new Float32Array(16);
      for (var column = 0; column < 4; column++) {
        for (var row = 0; row < 4; row++) {
          var sum = 0;
          for (var k = 0; k < 4; k++) sum += m[k * 4 + row] * other[column * 4 + k];
          product[column * 4 + row] = sum;
        }
      }
      stack[stack.length - 1] = product;
    },

    // A client array's vertices up to `first` + `count` as attribute `index`: its buffer
    // uploaded again, whole, where the program's memory of the `count` vertices drawn from
    // `first` differs from the last upload (those before are compared when a draw uses them),
    // the attribute set again unless the last draw (`bound`, what it set) left it so. What it
    // sets now. The array is compared as 32-bit words: floats are aligned to 4 bytes, and so
    // are strides that hold them.
    setAttribute: function(index, array, first, count, bound) {
      var step = (array.stride || array.size * 4) >> 2;
      var words = (first + count - 1) * step + array.size;
      var memory = HEAPU32.subarray(array.pointer >> 2, (array.pointer >> 2) + words);
      var kept = QuillmereGl.buffers[array.pointer];
      if (!kept) {
        kept = QuillmereGl.buffers[array.pointer] = {buffer: GLctx.createBuffer(), words: new Uint32Array(0)};
      }
      var same = bound !== null && bound.pointer === array.pointer && bound.size === array.size &&
                 bound.stride === array.stride;
      if (kept.words.length < words) {
        kept.words = memory.slice();
        GLctx.bindBuffer(GLctx.ARRAY_BUFFER, kept.buffer);
        GLctx.bufferData(GLctx.ARRAY_BUFFER, kept.words, GLctx.STATIC_DRAW);
      } else {
        for (var i = first * step; i < words; i++) {
          if (kept.words[i] !== memory[i]) {
            kept.words.set(memory);
            GLctx.bindBuffer(GLctx.ARRAY_BUFFER, kept.buffer);
            GLctx.bufferSubData(GLctx.ARRAY_BUFFER, 0, memory);
            break;
          }
        }
      }
      if (!same) {
        GLctx.bindBuffer(GLctx.ARRAY_BUFFER, kept.buffer);
        GLctx.vertexAttribPointer(index, array.size, GLctx.FLOAT, false, array.stride, 0);
      }
      return array;
    }
  },

  glMatrixMode__deps: ['$QuillmereGl'],
  glMatrixMode__sig: 'vi',
  glMatrixMode: function(mode) {
    // GL_PROJECTION is 0x1701; GL_MODELVIEW, 0x1700, is the other that the program uses.
    QuillmereGl.current = mode === 0x1701 ? QuillmereGl.projection : QuillmereGl.modelview;
  },

  glLoadIdentity__deps: ['$QuillmereGl'],
  glLoadIdentity__sig: 'v',
  glLoadIdentity: function() {
    var stack = QuillmereGl.current;
    stack[stack.length - 1] = QuillmereGl.identity;
  },

  glMultMatrixf__deps: ['$QuillmereGl'],
  glMultMatrixf__sig: 'vi',
  glMultMatrixf: function(matrix) {
    QuillmereGl.multiply(HEAPF32.subarray(matrix >> 2, (matrix >> 2) + 16));
  },

  glTranslatef__deps: ['$QuillmereGl'],
  glTranslatef__sig: 'vfff',
  glTranslatef: function(x, y, z) {
    QuillmereGl.multiply([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]);
  },

  glScalef__deps: ['$QuillmereGl'],
  glScalef__sig: 'vfff',
  glScalef: function(x, y, z) {
    QuillmereGl.multiply([x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1]);
  },

  // A rotation by `angle` degrees about the axis (x, y, z), as GL defines it.
  glRotatef__deps: ['$QuillmereGl'],
  glRotatef__sig: 'vffff',
  glRotatef: function(angle, x, y, z) {
    var length = Math.hypot(x, y, z);
    if (length === 0) return;
    x /= length;
    y /= length;
    z /= length;
    var radians = angle * Math.PI / 180;
    var c = Math.cos(radians);
    var s = Math.sin(radians);
    var t = 1 - c;
    QuillmereGl.multiply([x * x * t + c, y * x * t + z * s, x * z * t - y * s, 0,
                          x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0,
                          x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0,
                          0, 0, 0, 1]);
  },

  glPushMatrix__deps: ['$QuillmereGl'],
  glPushMatrix__sig: 'v',
  glPushMatrix: function() {
    var stack = QuillmereGl.current;
    stack.push(stack[stack.length - 1]);
  },

  glPopMatrix__deps: ['$QuillmereGl'],
  glPopMatrix__sig: 'v',
  glPopMatrix: function() {
    var stack = QuillmereGl.current;
    if (stack.length > 1) stack.pop();
  },

  // GL_VERTEX_ARRAY is 0x8074, GL_COLOR_ARRAY 0x8076.
  glEnableClientState__deps: ['$QuillmereGl'],
  glEnableClientState__sig: 'vi',
  glEnableClientState: function(array) {
    if (array === 0x8074) QuillmereGl.vertexArrayOn = true;
    if (array === 0x8076) QuillmereGl.colourArrayOn = true;
  },

  glDisableClientState__deps: ['$QuillmereGl'],
  glDisableClientState__sig: 'vi',
  glDisableClientState: function(array) {
    if (array === 0x8074) QuillmereGl.vertexArrayOn = false;
    if (array === 0x8076) QuillmereGl.colourArrayOn = false;
  },

  // Arrays of floats (GL_FLOAT, 0x1406) only: the program's.
  glVertexPointer__deps: ['$QuillmereGl'],
  glVertexPointer__sig: 'viiii',
  glVertexPointer: function(size, type, stride, pointer) {
    if (type !== 0x1406) abort('glVertexPointer: only arrays of floats are drawn here');
    QuillmereGl.vertexArray = {size: size, stride: stride, pointer: pointer};
  },

  glColorPointer__deps: ['$QuillmereGl'],
  glColorPointer__sig: 'viiii',
  glColorPointer: function(size, type, stride, pointer) {
    if (type !== 0x1406) abort('glColorPointer: only arrays of floats are drawn here');
    QuillmereGl.colourArray = {size: size, stride: stride, pointer: pointer};
  },

  glColor4f__deps: ['$QuillmereGl'],
  glColor4f__sig: 'vffff',
  glColor4f: function(red, green, blue, alpha) {
    var colour = QuillmereGl.colour;
    if (colour[0] === Math.fround(red) && colour[1] === Math.fround(green) &&
        colour[2] === Math.fround(blue) && colour[3] === Math.fround(alpha)) return;
    QuillmereGl.colour = new Float32Array([red, green, blue, alpha]);
  },

  // Shading is smooth in WebGL, GL_SMOOTH (0x1D01) what the program asks for.
  glShadeModel__sig: 'vi',
  glShadeModel: function(mode) {
    if (mode !== 0x1D01) warnOnce('glShadeModel: only smooth shading is drawn');
  },

  glDrawArrays__deps: ['$QuillmereGl'],
  glDrawArrays__sig: 'viii',
  glDrawArrays: function(mode, first, count) {
    var gl = QuillmereGl;
    if (!gl.vertexArrayOn || !gl.vertexArray || count <= 0) return;
    if (!gl.program) gl.makeProgram();
    gl.boundVertices = gl.setAttribute(0, gl.vertexArray, first, count, gl.boundVertices);
    var colours = gl.colourArrayOn && gl.colourArray;
    if (colours) {
      if (!gl.colourAttributeOn) GLctx.enableVertexAttribArray(1);
      gl.boundColours = gl.setAttribute(1, gl.colourArray, first, count, gl.boundColours);
    } else {
      if (gl.colourAttributeOn) GLctx.disableVertexAttribArray(1);
      if (gl.attributeColour !== gl.colour) GLctx.vertexAttrib4fv(1, gl.colour);
      gl.attributeColour = gl.colour;
    }
    gl.colourAttributeOn = !!colours;
    var modelview = gl.modelview[gl.modelview.length - 1];
    var projection = gl.projection[gl.projection.length - 1];
    if (modelview !== gl.uploadedModelview) GLctx.uniformMatrix4fv(gl.modelviewLocation, false, modelview);
    if (projection !== gl.uploadedProjection) GLctx.uniformMatrix4fv(gl.projectionLocation, false, projection);
    gl.uploadedModelview = modelview;
    gl.uploadedProjection = projection;
    GLctx.drawArrays(mode, first, count);
  }
};

mergeInto(LibraryManager.library, LibraryQuillmereGl);
