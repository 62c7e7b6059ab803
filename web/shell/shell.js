// The page around the show: loads the program (its .wasm) and its data with
// a progress bar, keeps the 4:3 picture centred at a whole-pixel scale,
// starts the show from a click (browsers give sound only after one), and
// offers fullscreen. With ?golden=SECONDS it starts at once, without sound,
// and writes the program's checksum lines into <pre id="golden">.
(function () {
  'use strict';

  var WIDTH = 640;
  var HEIGHT = 480;

  var body = document.body;
  var programName = body.getAttribute('data-program');
  var pakName = body.getAttribute('data-pak');
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('canvas');
  var card = document.getElementById('card');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var play = document.getElementById('play');
  var problem = document.getElementById('problem');
  var fullscreen = document.getElementById('fullscreen');
  var golden = document.getElementById('golden');

  var params = new URLSearchParams(location.search);
  var goldenSeconds = params.get('golden');
  var AudioContextType = window.AudioContext || window.webkitAudioContext;

  function showProblem(text) {
    problem.textContent = text;
    problem.hidden = false;
  }

  function fail(text) {
    loading.hidden = true;
    play.hidden = true;
    fullscreen.hidden = true;
    showProblem(text);
    if (goldenSeconds !== null) writeGolden('error ' + text);
  }

  function writeGolden(line) {
    golden.textContent += line + '\n';
  }

  // --- layout: the largest whole scale that fits, else a 4:3 fit ----------

  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }

  function layout() {
    var room = { w: window.innerWidth, h: window.innerHeight };
    var scale = Math.floor(Math.min(room.w / WIDTH, room.h / HEIGHT));
    var w, h;
    if (scale >= 1) {
      w = WIDTH * scale;
      h = HEIGHT * scale;
    } else {
      var fit = Math.min(room.w / WIDTH, room.h / HEIGHT);
      w = Math.max(1, Math.floor(WIDTH * fit));
      h = Math.max(1, Math.floor(HEIGHT * fit));
    }
    stage.style.width = w + 'px';
    stage.style.height = h + 'px';
    stage.setAttribute('data-scale', scale >= 1 ? String(scale) : 'fit');
  }

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  document.addEventListener('webkitfullscreenchange', layout);
  layout();

  // --- fullscreen ----------------------------------------------------------

  function enterFullscreen() {
    var request = document.documentElement.requestFullscreen || document.documentElement.webkitRequestFullscreen;
    if (!request) return;
    var done = request.call(document.documentElement);
    if (done && done.catch) done.catch(function () { /* refused: stay windowed */ });
  }

  function leaveFullscreen() {
    var exit = document.exitFullscreen || document.webkitExitFullscreen;
    if (exit && fullscreenElement()) exit.call(document);
  }

  fullscreen.addEventListener('click', function () {
    if (fullscreenElement()) leaveFullscreen(); else enterFullscreen();
    fullscreen.blur();
  });

  // Escape leaves fullscreen (the browser does so too; this also covers a
  // page whose keys the program listens to). Caught before the program's
  // own listeners see it.
  window.addEventListener('keydown', function (event) {
    if (event.key === 'Escape' && fullscreenElement()) leaveFullscreen();
  }, true);

  if (!document.documentElement.requestFullscreen && !document.documentElement.webkitRequestFullscreen)
    fullscreen.hidden = true;

  // --- what the browser lacks ------------------------------------------------

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which the show needs. ' +
         'A current Firefox, Chromium or Chrome can play it.');
    return;
  }
  if (!AudioContextType && goldenSeconds === null)
    showProblem('This browser has no Web Audio: the show will play without its music.');

  // --- download with progress ------------------------------------------------

  var files = [programName + '.wasm', pakName];
  var loaded = files.map(function () { return 0; });
  var expected = files.map(function () { return 0; });

  function showProgress() {
    var got = loaded.reduce(function (a, b) { return a + b; }, 0);
    var total = expected.reduce(function (a, b) { return a + b; }, 0);
    var known = expected.every(function (n) { return n > 0; });
    var share = known ? Math.min(1, got / total) : 0;
    fill.style.width = (share * 100).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', String(Math.round(share * 100)));
    var mb = function (n) { return (n / 1048576).toFixed(1); };
    statusLine.textContent = known ? 'Loading… ' + mb(got) + ' of ' + mb(total) + ' MB'
                                   : 'Loading… ' + mb(got) + ' MB';
  }

  function download(index) {
    return fetch(files[index]).then(function (response) {
      if (!response.ok) throw new Error(files[index] + ': ' + response.status + ' ' + response.statusText);
      expected[index] = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (buffer) {
          loaded[index] = buffer.byteLength;
          showProgress();
          return new Uint8Array(buffer);
        });
      }
      var reader = response.body.getReader();
      var parts = [];
      function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            var whole = new Uint8Array(loaded[index]);
            var at = 0;
            parts.forEach(function (part) { whole.set(part, at); at += part.length; });
            return whole;
          }
          parts.push(step.value);
          loaded[index] += step.value.length;
          showProgress();
          return next();
        });
      }
      return next();
    });
  }

  // --- the program -------------------------------------------------------------

  // A program that exports NAME_play prepares its pictures in main, called
  // as soon as it has loaded, and starts on Play through NAME_play; any
  // other program is started by Play calling main.
  var started = false;
  var stopped = false;   // the program reported a failure that ends the show

  function playFunction() {
    return window.Module['_' + programName + '_play'];
  }

  function start(args) {
    if (started) return;
    started = true;
    card.hidden = true;
    canvas.focus();
    var play = playFunction();
    if (play && goldenSeconds === null) play(); else window.Module.callMain(args);
  }

  // Browsers create an AudioContext suspended unless a click led to it; the
  // program opens its device inside the click, and anything still
  // suspended is resumed here.
  function resumeAudio() {
    var sdl = window.Module.SDL2;
    var worklet = window.Module.workletOutput;
    [sdl && sdl.audioContext, worklet && worklet.context].forEach(function (context) {
      if (context && context.state === 'suspended') context.resume();
    });
  }

  function offerPlay() {
    loading.hidden = true;
    play.disabled = false;
    play.focus();
  }

  function ready() {
    if (goldenSeconds !== null) {
      loading.hidden = true;
      start(['--golden', goldenSeconds]);
      return;
    }
    if (!playFunction()) {
      offerPlay();
      return;
    }
    // The pictures take a moment to prepare; the line says so before the
    // program holds the page.
    statusLine.textContent = 'Preparing the pictures…';
    setTimeout(function () {
      window.Module.callMain([]);
      if (!stopped) offerPlay();
    }, 30);
  }

  // The program reports a failure that ends the show here.
  function showStopped(text) {
    stopped = true;
    card.hidden = false;
    fail('The show stopped: ' + text);
  }

  play.addEventListener('click', function () {
    start([]);
    resumeAudio();
  });

  function launch(wasmBinary, pak) {
    window.Module = {
      canvas: canvas,
      wasmBinary: wasmBinary,
      noInitialRun: true,
      preRun: [function () { window.Module.FS.writeFile('/' + pakName, pak); }],
      print: function (text) {
        if (goldenSeconds !== null) writeGolden(text); else console.log(text);
      },
      printErr: function (text) { console.warn(text); },
      onAbort: function (what) { showStopped(what); },
      onShowStopped: showStopped,
      onRuntimeInitialized: ready
    };
    // A page read under a virtual time budget (the golden mode's readers)
    // would let that time run out while a compile goes on in the
    // background; compiled in the page's own task, it cannot.
    if (goldenSeconds !== null) {
      window.Module.instantiateWasm = function (imports, receive) {
        var module = new WebAssembly.Module(wasmBinary);
        var instance = new WebAssembly.Instance(module, imports);
        receive(instance, module);
        return instance.exports;
      };
    }
    var script = document.createElement('script');
    script.src = programName + '.js';
    script.onerror = function () { fail('Could not load ' + script.src + '.'); };
    document.body.appendChild(script);
  }

  // The golden mode's readers give the page a budget of virtual time, which
  // runs on while a fetched body streams in; a synchronous request holds
  // the page (and that time) until the bytes are here.
  function downloadNow(url) {
    var request = new XMLHttpRequest();
    request.open('GET', url, false);
    request.overrideMimeType('text/plain; charset=x-user-defined');
    request.send();
    if (request.status !== 200) throw new Error(url + ': ' + request.status + ' ' + request.statusText);
    var text = request.responseText;
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }

  if (goldenSeconds !== null) {
    golden.hidden = false;
    fullscreen.hidden = true;
    try {
      launch(downloadNow(files[0]), downloadNow(files[1]));
    } catch (error) {
      fail('Loading failed: ' + error.message);
    }
    return;
  }
  showProgress();
  Promise.all(files.map(function (_, i) { return download(i); }))
    .then(function (parts) { launch(parts[0], parts[1]); })
    .catch(function (error) { fail('Loading failed: ' + error.message); });
})();
